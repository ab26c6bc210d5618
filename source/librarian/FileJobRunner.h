#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include "FileJobSteps.h"

class ProgressWindow;

/** Runs the librarian's file work (copies, moves, drops, trash runs) on a thread of its own,
    one job after another, so that thousands of files never hold up the window and no two
    jobs ever work in a folder at once. While a job runs, a progress window over the page
    shows how far it has come; its Cancel stops the job between two files, so what was done
    stays done and the rest is left as it was. Each job's end is told on the message thread,
    in the order the jobs were given. */
class FileJobRunner : private juce::Thread,
                      private juce::AsyncUpdater,
                      private juce::Timer
{
public:
    /** Runs on the runner's thread and touches no component; gives the names of what it
        refused, each with why where that is not plain. */
    using Work = std::function<juce::StringArray (FileJobSteps&)>;
    /** On the message thread once the work has returned, cancelled or not. */
    using Ended = std::function<void (const juce::StringArray& refused)>;

    /** The progress window lies over `page`. */
    explicit FileJobRunner (juce::Component& page);
    /** Cancels what is left and waits for the file in hand; no end is told any more. */
    ~FileJobRunner() override;

    /** Queues the work; `message` is what the progress window says while it runs. */
    void start (const juce::String& message, Work work, Ended ended);

    /** A job is queued, running, or its end not told yet. */
    bool isBusy() const;
    /** What the progress window's Cancel does: the job in hand and those queued stop. */
    void cancel();

    /** On any thread but the message thread: waits while a job is queued or running, or
        until `abandoned` gives true; true when no job is left. */
    bool waitWhileWorking (const std::function<bool()>& abandoned) const;

    /** Shown once a job outlasts the first look at it, so a small job does not flash it. */
    ProgressWindow* progressWindow() const noexcept   { return window.get(); }
    static constexpr int progressLookMs = 50;

    /** What the progress window says while presets are copied or moved into a folder. */
    static constexpr const char* copyingMessage = "Copying presets\nPlease wait";
    static constexpr const char* movingMessage = "Moving presets\nPlease wait";

    /** Told each count of files a job has reached, on the runner's thread: a test holds a job
        part-way with it. */
    std::function<void (int stepsDone)> afterStep;

private:
    struct Job;

    void run() override;
    void handleAsyncUpdate() override;
    void timerCallback() override;
    std::shared_ptr<Job> nextJob();
    void showProgress (const Job&);
    void hideProgress();

    juce::Component& page;
    std::unique_ptr<ProgressWindow> window;

    mutable std::mutex lock;
    mutable std::condition_variable workEnded;
    std::deque<std::shared_ptr<Job>> queued, ended;
    std::shared_ptr<Job> running;
    juce::WaitableEvent jobArrived;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FileJobRunner)
};
