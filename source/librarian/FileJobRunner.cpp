#include "FileJobRunner.h"
#include <algorithm>
#include "Dialogs.h"
#include "DiskWriter.h"
#include "PendingNotices.h"
#include "ProgressWindow.h"

namespace
{
    /** The process's one thread for file jobs (the loaded module's, for a plug-in): at the
        module's end it waits for the file in hand, and never kills the job. */
    DiskWriter& jobThread()
    {
        static DiskWriter thread;
        return thread;
    }

    constexpr const char* leftUndoneTitle = "Warning";
    constexpr const char* leftUndoneIntro = "The librarian was closed before its work on files was over. What was done stays done.\n\n";
}

struct FileJobRunner::Job
{
    Job (const juce::String& text, Work toDo, Ended whenEnded, std::function<void (int)> afterStep)
        : message (text), work (std::move (toDo)), ended (std::move (whenEnded)), steps (std::move (afterStep)) {}

    const juce::String message;
    const Work work;
    const Ended ended;
    FileJobSteps steps;
    // Written on the job thread before its end is posted, read on the message thread after.
    bool begun = false;
    juce::StringArray refused;
    // Message thread only.
    juce::WeakReference<FileJobRunner> runner;
    std::shared_ptr<LeftUndone> leftUndone;
};

/** What the jobs of a closed page did not do, gathered as each ends and told in one box once
    the last has. */
struct FileJobRunner::LeftUndone
{
    std::weak_ptr<PendingNotices> to;
    size_t unended = 0;
    juce::StringArray lines;

    void add (const Job& job)
    {
        const auto what = job.message.upToFirstOccurrenceOf ("\n", false, false);
        const int done = job.steps.stepsDone(), total = job.steps.stepsTotal();

        if (! job.begun)
            lines.add (what + ": not begun, nothing was changed.");
        else if (done < total)
            lines.add (what + ": stopped after " + juce::String (done) + " of " + juce::String (total) + ", the other "
                       + juce::String (total - done) + " were left as they were.");

        if (! job.refused.isEmpty())
            lines.add (what + ", not done:\n" + job.refused.joinIntoString ("\n"));
    }

    void ended (const Job& job)
    {
        add (job);

        if (--unended > 0 || lines.isEmpty())
            return;

        if (const auto notices = to.lock())
            notices->tell (leftUndoneTitle, leftUndoneIntro + lines.joinIntoString ("\n\n"));
    }
};

FileJobRunner::FileJobRunner (juce::Component& pageToCover, std::shared_ptr<PendingNotices> notices)
    : page (pageToCover), leftToTell (std::move (notices))
{
    if (leftToTell != nullptr)
        listenToken = leftToTell->listen ([this] (const juce::String& title, const juce::String& text) { showLeftUndone (title, text); });
}

FileJobRunner::~FileJobRunner()
{
    if (leftToTell != nullptr)
        leftToTell->stopListening (listenToken);

    if (! jobs.empty())
    {
        const auto leftUndone = std::make_shared<LeftUndone>();
        leftUndone->to = leftToTell;
        leftUndone->unended = jobs.size();

        for (auto& job : jobs)
            job->leftUndone = leftUndone;
    }

    cancel();
    stopTimer();
}

void FileJobRunner::start (const juce::String& message, Work work, Ended whenEnded)
{
    auto job = std::make_shared<Job> (message, std::move (work), std::move (whenEnded), afterStep);
    job->runner = this;
    jobs.push_back (job);
    jobThread().post ([job]() mutable { run (std::move (job)); });

    if (! isTimerRunning())
        startTimer (progressLookMs);
}

void FileJobRunner::cancel()
{
    for (auto& job : jobs)
        job->steps.cancel();
}

bool FileJobRunner::waitWhileWorking (const std::function<bool()>& abandoned)
{
    return jobThread().waitWhileOwed (abandoned);
}

void FileJobRunner::run (std::shared_ptr<Job> job)
{
    // A job cancelled before it began (its page closed, or Cancel) leaves everything as it is.
    if (! job->steps.isCancelled())
    {
        job->begun = true;
        job->refused = job->work (job->steps);
    }

    // The job thread keeps no hold on the job, so its end's captures go on the message thread.
    juce::MessageManager::callAsync ([job = std::move (job)] { tellEnd (job); });
}

void FileJobRunner::tellEnd (const std::shared_ptr<Job>& job)
{
    if (auto* runner = job->runner.get())
        runner->jobEnded (job);
    else if (job->leftUndone != nullptr)
        job->leftUndone->ended (*job);
}

void FileJobRunner::jobEnded (const std::shared_ptr<Job>& job)
{
    if (const auto it = std::find (jobs.begin(), jobs.end(), job); it != jobs.end())
        jobs.erase (it);

    // The page is free again before an end shows what was refused.
    if (jobs.empty())
        hideProgress();

    if (job->ended != nullptr)
        job->ended (job->refused);
}

void FileJobRunner::timerCallback()
{
    // A cancelled job only finishes the file in hand.
    if (! jobs.empty() && ! jobs.front()->steps.isCancelled())
        showProgress (*jobs.front());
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

void FileJobRunner::showLeftUndone (const juce::String& title, const juce::String& text)
{
    // Told from the message loop, not from within the page's making; a page closed before
    // then leaves it to the next one.
    juce::MessageManager::callAsync ([self = juce::WeakReference<FileJobRunner> (this), notices = std::weak_ptr<PendingNotices> (leftToTell),
                                      title, text]
    {
        if (self != nullptr)
            Dialogs::showMessage (title, text);
        else if (const auto kept = notices.lock())
            kept->tell (title, text);
    });
}
