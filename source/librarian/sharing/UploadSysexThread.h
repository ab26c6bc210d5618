#pragma once

#include <functional>
#include <memory>
#include <juce_events/juce_events.h>
#include "ShareCopies.h"
#include "ShareServiceConfig.h"

/** Uploads the copies of one SEND one by one, then asks the sharing service to mail them,
    on a thread of its own so neither the page nor the host waits for the network. The first
    upload the service does not store ends the sharing and no mail is asked for. Cancel only
    asks the worker to stop; every request checks that at least once a second, so the
    worker ends by itself. Progress and the outcome reach the listener on the message
    thread. The copies' folder is removed before the outcome is told. */
class UploadSysexThread : private juce::Thread
{
public:
    enum class Outcome { shared, failed, cancelled };

    struct Listener
    {
        virtual ~Listener() = default;
        /** The share of the copies uploaded so far, (i + 1) / n after the i-th. */
        virtual void uploadProgressed (double proportion) = 0;
        virtual void sharingEnded (Outcome) = 0;
    };

    UploadSysexThread (ShareServiceConfig, std::unique_ptr<ShareCopies>, juce::String mailQuery, Listener&);
    /** Asks the worker to stop and waits for it to end, which it does within about a second;
        nothing more reaches the listener afterwards. */
    ~UploadSysexThread() override;

    /** False when no thread could be started; the listener then hears nothing. */
    bool start();
    void cancel()                   { signalThreadShouldExit(); }
    bool isWorking() const          { return isThreadRunning(); }

private:
    void run() override;
    Outcome share();
    void tellListener (std::function<void (Listener&)> message);

    const ShareServiceConfig config;
    std::unique_ptr<ShareCopies> copies;
    const juce::String mailQuery;
    Listener& listener;
    /** Read and cleared on the message thread only, so a message still queued when this
        object goes finds it false. */
    const std::shared_ptr<bool> listenerReachable = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (UploadSysexThread)
};
