#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <deque>
#include <functional>
#include <memory>
#include "FileJobSteps.h"

class PendingNotices;
class ProgressWindow;

/** Runs a librarian page's file work (copies, moves, drops, trash runs) off the message thread,
    so that thousands of files never hold up the window. Every page of every instance in the
    process hands its jobs to one thread, which runs them one after another, so no two jobs
    ever work in a folder at once. While a job of this page runs, a progress window over the
    page shows how far it has come; its Cancel stops the job between two files, so what was
    done stays done and the rest is left as it was. Each job's end is told on the message
    thread, in the order the jobs were given, while the page is there. */
class FileJobRunner : private juce::Timer
{
public:
    /** Runs on the job thread and touches no component (its page may close meanwhile); gives
        the names of what it refused, each with why where that is not plain. */
    using Work = std::function<juce::StringArray (FileJobSteps&)>;
    /** On the message thread once the work has returned, cancelled or not, if the page is
        still there. */
    using Ended = std::function<void (const juce::StringArray& refused)>;

    /** The progress window lies over `page`. What the page's jobs leave undone when it closes
        is told to `leftToTell`, and what it holds is shown while this page is there. */
    explicit FileJobRunner (juce::Component& page, std::shared_ptr<PendingNotices> leftToTell = nullptr);
    /** Returns at once, never waiting for the job thread: the page's jobs that have not begun
        never will, the one in hand stops between two files, and what they did not do is told
        to `leftToTell` once the one in hand has stopped. No end is told any more. */
    ~FileJobRunner() override;

    /** Queues the work; `message` is what the progress window says while it runs. */
    void start (const juce::String& message, Work work, Ended ended);

    /** A job of this page is queued, running, or its end not told yet. */
    bool isBusy() const noexcept   { return ! jobs.empty(); }
    /** What the progress window's Cancel does: the job in hand and those queued stop. */
    void cancel();

    /** On any thread but the message thread: waits while a job of any page is queued or
        running, or until `abandoned` gives true; true when no job is left. */
    static bool waitWhileWorking (const std::function<bool()>& abandoned);

    /** Shown once a job outlasts the first look at it, so a small job does not flash it. */
    ProgressWindow* progressWindow() const noexcept   { return window.get(); }
    static constexpr int progressLookMs = 50;

    /** What the progress window says while presets are copied or moved into a folder. */
    static constexpr const char* copyingMessage = "Copying presets\nPlease wait";
    static constexpr const char* movingMessage = "Moving presets\nPlease wait";

    /** Told each count of files a job has reached, on the job thread: a test holds a job
        part-way with it. */
    std::function<void (int stepsDone)> afterStep;

private:
    struct Job;
    struct LeftUndone;

    static void run (std::shared_ptr<Job>);
    static void tellEnd (const std::shared_ptr<Job>&);
    void jobEnded (const std::shared_ptr<Job>&);
    void timerCallback() override;
    void showProgress (const Job&);
    void hideProgress();
    void showLeftUndone (const juce::String& title, const juce::String& text);

    juce::Component& page;
    const std::shared_ptr<PendingNotices> leftToTell;
    int listenToken = 0;
    std::unique_ptr<ProgressWindow> window;
    /** This page's jobs whose end is not told yet, in the order given; message thread only. */
    std::deque<std::shared_ptr<Job>> jobs;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FileJobRunner)
};
