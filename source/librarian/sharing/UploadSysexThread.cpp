/*
 * Uploads each copy in turn on a worker thread, then requests the mail, and posts progress and
 * outcome to the message thread. share decides the outcome; run drops the copies and reports it. A
 * second start would find no copies and end as failed.
 */
#include "UploadSysexThread.h"
#include "ShareService.h"

UploadSysexThread::UploadSysexThread (ShareServiceConfig configToUse, std::unique_ptr<ShareCopies> copiesToUpload,
                                      juce::String query, Listener& listenerToTell)
    : juce::Thread ("Sharing presets"),
      config (std::move (configToUse)),
      copies (std::move (copiesToUpload)),
      mailQuery (std::move (query)),
      listener (listenerToTell)
{
}

// Belongs on the message thread, where the flag is read: once it is cleared here, messages still
// queued do nothing.
UploadSysexThread::~UploadSysexThread()
{
    *listenerReachable = false;
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

bool UploadSysexThread::start()
{
    return startThread (juce::Thread::Priority::normal);
}

void UploadSysexThread::run()
{
    const auto outcome = share();
    copies.reset();
    tellListener ([outcome] (Listener& l) { l.sharingEnded (outcome); });
}

UploadSysexThread::Outcome UploadSysexThread::share()
{
    if (copies == nullptr)
        return Outcome::failed;

    const ShareService service (config, [this] { return threadShouldExit(); });
    const auto& files = copies->getCopies();

    for (int i = 0; i < files.size(); ++i)
    {
        if (threadShouldExit())
            return Outcome::cancelled;

        const auto reply = service.upload (files[i], files[i].getFileName());

        // Checked before the reply, or an upload cut short by Cancel would count as failed.
        if (threadShouldExit())
            return Outcome::cancelled;

        if (! ShareService::isStoredUpload (reply))
            return Outcome::failed;

        files[i].deleteFile();
        // With four files the first reports 0.25; 1.0 comes before the mail request.
        const auto proportion = (double) (i + 1) / (double) files.size();
        tellListener ([proportion] (Listener& l) { l.uploadProgressed (proportion); });
    }

    // A Cancel that comes after the service has taken the mail request is too late to count.
    if (service.requestMail (mailQuery).isSuccessStatus())
        return Outcome::shared;

    return threadShouldExit() ? Outcome::cancelled : Outcome::failed;
}

void UploadSysexThread::tellListener (std::function<void (Listener&)> message)
{
    // Captures the shared flag and the listener, not this object, which may be gone when the
    // message runs.
    juce::MessageManager::callAsync ([reachable = listenerReachable, &target = listener, message = std::move (message)]
    {
        if (*reachable)
            message (target);
    });
}
