#include "FileJobRunner.h"
#include "ProgressWindow.h"

namespace
{
    // A job stops between two files; one file of ours is written well within this.
    constexpr int stopTimeoutMs = 10000;
}

struct FileJobRunner::Job
{
    Job (const juce::String& text, Work toDo, Ended whenEnded, std::function<void (int)> afterStep)
        : message (text), work (std::move (toDo)), ended (std::move (whenEnded)), steps (std::move (afterStep)) {}

    const juce::String message;
    const Work work;
    const Ended ended;
    FileJobSteps steps;
    juce::StringArray refused;
};

FileJobRunner::FileJobRunner (juce::Component& pageToCover)
    : juce::Thread ("librarian file jobs"), page (pageToCover)
{
}

FileJobRunner::~FileJobRunner()
{
    cancel();
    signalThreadShouldExit();
    jobArrived.signal();
    stopThread (stopTimeoutMs);
    cancelPendingUpdate();
    stopTimer();
}

void FileJobRunner::start (const juce::String& message, Work work, Ended whenEnded)
{
    {
        const std::lock_guard<std::mutex> held (lock);
        queued.push_back (std::make_shared<Job> (message, std::move (work), std::move (whenEnded), afterStep));
    }

    if (! isThreadRunning())
        startThread (juce::Thread::Priority::normal);

    jobArrived.signal();

    if (! isTimerRunning())
        startTimer (progressLookMs);
}

bool FileJobRunner::isBusy() const
{
    const std::lock_guard<std::mutex> held (lock);
    return running != nullptr || ! queued.empty() || ! ended.empty();
}

void FileJobRunner::cancel()
{
    const std::lock_guard<std::mutex> held (lock);

    if (running != nullptr)
        running->steps.cancel();

    for (auto& job : queued)
        job->steps.cancel();
}

bool FileJobRunner::waitWhileWorking (const std::function<bool()>& abandoned) const
{
    // Looks at `abandoned` now and then: what it reads is not told through this lock.
    constexpr auto lookAgain = std::chrono::milliseconds (20);
    std::unique_lock<std::mutex> held (lock);

    while (running != nullptr || ! queued.empty())
    {
        if (abandoned())
            return false;

        workEnded.wait_for (held, lookAgain);
    }

    return true;
}

void FileJobRunner::run()
{
    while (! threadShouldExit())
    {
        const auto job = nextJob();

        if (job == nullptr)
        {
            jobArrived.wait (-1);
            continue;
        }

        job->refused = job->work (job->steps);

        {
            const std::lock_guard<std::mutex> held (lock);
            ended.push_back (job);
            running.reset();
        }

        workEnded.notify_all();
        triggerAsyncUpdate();
    }
}

std::shared_ptr<FileJobRunner::Job> FileJobRunner::nextJob()
{
    const std::lock_guard<std::mutex> held (lock);

    if (queued.empty())
        return nullptr;

    running = queued.front();
    queued.pop_front();
    return running;
}

void FileJobRunner::handleAsyncUpdate()
{
    std::deque<std::shared_ptr<Job>> told;
    {
        const std::lock_guard<std::mutex> held (lock);
        told.swap (ended);
    }

    // The page is free again before an end shows what was refused.
    if (! isBusy())
        hideProgress();

    for (const auto& job : told)
        if (job->ended != nullptr)
            job->ended (job->refused);
}

void FileJobRunner::timerCallback()
{
    std::shared_ptr<Job> shown;
    {
        const std::lock_guard<std::mutex> held (lock);
        shown = running != nullptr ? running : (queued.empty() ? nullptr : queued.front());
    }

    // A cancelled job only finishes the file in hand.
    if (shown != nullptr && ! shown->steps.isCancelled())
        showProgress (*shown);
}

void FileJobRunner::showProgress (const Job& job)
{
    if (window == nullptr)
    {
        window = std::make_unique<ProgressWindow> (nullptr);
        window->setVisible (false);
        window->onCancel = [this] { cancel(); };
        window->progressBar.setPercentageDisplay (true);
        page.addChildComponent (*window);
    }

    window->setBounds (page.getLocalBounds());
    window->messageLabel.setText (job.message, juce::dontSendNotification);
    window->progress = job.steps.fraction();

    if (! window->isVisible())
    {
        window->setVisible (true);
        window->toFront (true);
    }
}

void FileJobRunner::hideProgress()
{
    stopTimer();

    if (window != nullptr)
        window->setVisible (false);
}
