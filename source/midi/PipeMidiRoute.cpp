/*
 * Reaches the ports through a separate handler program: text requests and MIDI travel over one
 * pipe, while port names are listed in this process. An open request waits on the caller's thread
 * until the reading thread has counted its reply, the connection drops or the time runs out. The
 * counters and the reply text are shared under replyMutex. Indexes refer to the names last
 * returned by getInputNames() or getOutputNames(), so those must be called before a port is
 * opened.
 */
#include "PipeMidiRoute.h"
#include "JuceMidiRoute.h"
#include "PipeMessage.h"
#include "PortNames.h"
#include "PortHandlerProgram.h"

namespace
{
    constexpr int probeAttempts = 101, probeIntervalMilliseconds = 10;
}

PipeMidiRoute::PortLists PipeMidiRoute::PortLists::system()
{
    return { [] { return JuceMidiRoute::systemInputNames(); }, [] { return JuceMidiRoute::systemOutputNames(); },
             [] { return MidiSystemCheck::forThisProcess().isAvailable(); } };
}

std::unique_ptr<PipeMidiRoute> PipeMidiRoute::startHandler (const juce::File& program, juce::Result& outcome)
{
    auto handler = PortHandlerProcess::start (program, PortHandlerProgram::embedded(), outcome);

    if (handler == nullptr)
        return nullptr;

    // Read out first, because the handler is moved away in the same call that needs the path.
    const auto pipePath = handler->getPipePath();
    // The route is returned even when no connection came about; isConnected() tells.
    return std::make_unique<PipeMidiRoute> (pipePath, PortLists::system(), std::move (handler));
}

PipeMidiRoute::PipeMidiRoute (const juce::File& pipePath, PortLists portLists, std::unique_ptr<PortHandlerProcess> h,
                              std::chrono::milliseconds timeout)
    : handler (std::move (h)), lists (std::move (portLists)), replyTimeout (timeout)
{
    probe (pipePath);
}

PipeMidiRoute::~PipeMidiRoute()
{
    sendText ("quit");
    // Joins the reading thread, which calls back into this object, before anything it uses is
    // destroyed.
    connection.reset();
    handler.reset();
}

// Succeeds once an init text has been written, without waiting for an answer. A handler still
// starting up gets about a second: 101 attempts, each failure followed by a 10 ms sleep.
bool PipeMidiRoute::probe (const juce::File& pipePath)
{
    for (int attempt = 0; attempt < probeAttempts; ++attempt)
    {
        if (connection == nullptr)
            connection = PipeConnection::connectTo (pipePath, *this);

        if (sendText ("init"))
            return true;

        connection.reset();
        juce::Thread::sleep (probeIntervalMilliseconds);
    }

    return false;
}

bool PipeMidiRoute::isConnected() const
{
    return connection != nullptr && connection->isConnected();
}

bool PipeMidiRoute::sendText (const juce::String& text)
{
    return connection != nullptr && connection->send (PipeMessage::text (text));
}

//==============================================================================
juce::StringArray PipeMidiRoute::getInputNames()
{
    inputNames = lists.inputs();
    return inputNames;
}

juce::StringArray PipeMidiRoute::getOutputNames()
{
    outputNames = lists.outputs();
    return outputNames;
}

bool PipeMidiRoute::hasMidiSystem()
{
    return lists.midiSystem == nullptr || lists.midiSystem();
}

bool PipeMidiRoute::openInput (Input input, int portIndex)
{
    closeInput (input);

    if (! juce::isPositiveAndBelow (portIndex, inputNames.size()))
        return false;

    // The processor knows repeated names by their numbered form; that is the name asked for.
    const auto name = PortNames::numberRepeated (inputNames)[portIndex];
    const bool opened = request ("openMidiIn::" + name + "::" + juce::String ((int) input), "openMidiIn-");
    (input == Input::instrument ? instrumentInputOpen : keyboardInputOpen) = opened;
    return opened;
}

void PipeMidiRoute::closeInput (Input input)
{
    // The handler has no close request: its next open request for the role closes the old
    // port, and "None" is the one way to leave the keyboard controller's input closed.
    if (input == Input::keyboardController && keyboardInputOpen.exchange (false))
        request ("openMidiIn::None::2", "openMidiIn-");

    // No request goes out for the instrument; messageReceived() drops its MIDI while the flag is
    // false.
    if (input == Input::instrument)
        instrumentInputOpen = false;
}

bool PipeMidiRoute::isInputOpen (Input input) const
{
    return input == Input::instrument ? instrumentInputOpen : keyboardInputOpen;
}

bool PipeMidiRoute::isOutputOpen() const   { return outputOpen; }

bool PipeMidiRoute::replaceOutput (int portIndex)
{
    // An index outside the list sends no request and leaves the output marked closed. A valid one
    // holds the send lock until the reply comes or the wait ends.
    outputOpen = juce::isPositiveAndBelow (portIndex, outputNames.size())
              && request ("openMidiOut::" + PortNames::numberRepeated (outputNames)[portIndex], "openMidiOut-");
    return outputOpen;
}

void PipeMidiRoute::releaseOutput()   { outputOpen = false; }

bool PipeMidiRoute::sendNow (const juce::MidiMessage& message)
{
    return connection != nullptr
        && connection->send (PipeMessage::midi (message.getRawData(), (size_t) message.getRawDataSize()));
}

bool PipeMidiRoute::request (const juce::String& text, const juce::String& replyPrefix)
{
    std::unique_lock<std::mutex> lock (replyMutex);
    // Counted before it leaves, so that its reply is known for its own however soon it comes.
    const auto number = ++requestsSent;
    // Drops the text of a late reply to an earlier request that timed out.
    awaitedReply.clear();
    // The write can block, and the reading thread needs this mutex to count a reply.
    lock.unlock();

    const bool sent = sendText (text);
    lock.lock();

    if (! sent)
    {
        // Taken back so the counts still match: an unsent request gets no reply.
        --requestsSent;
        return false;
    }

    // The second test catches a wait that ended because the connection was lost before this reply
    // came.
    if (! replyArrived.wait_for (lock, replyTimeout, [this, number] { return repliesReceived >= number || ! isConnected(); })
        || repliesReceived < number)
        return false;

    return awaitedReply == replyPrefix + "OK";
}

//==============================================================================
void PipeMidiRoute::messageReceived (const juce::MemoryBlock& payload)
{
    if (PipeMessage::hasKind (payload, PipeMessageKind::text))
        handleText (PipeMessage::textOf (payload));
    else if (PipeMessage::hasKind (payload, PipeMessageKind::midi) && PipeMessage::carriesMidi (payload) && instrumentInputOpen)
        deliver (Input::instrument, PipeMessage::midiOf (payload));

    // Anything else (the handler's keep-alive among it) carries nothing for the processor.
}

void PipeMidiRoute::handleText (const juce::String& text)
{
    static const juce::String progressPrefix ("numBytesSoFar::");

    // For example, numBytesSoFar::1024 reaches the listener as a null pointer with size 1024.
    if (text.startsWith (progressPrefix))
    {
        // Only the count travels: a listener gets no bytes with it.
        deliverPartialSysex (Input::instrument, nullptr, text.substring (progressPrefix.length()).getIntValue(), 0.0);
    }
    else if (text.startsWith ("openMidiIn-") || text.startsWith ("openMidiOut-"))
    {
        replyArrivedFromHandler (text);
    }
}

void PipeMidiRoute::replyArrivedFromHandler (const juce::String& text)
{
    const std::lock_guard<std::mutex> lock (replyMutex);

    // A reply beyond the requests sent answers none of them.
    if (repliesReceived == requestsSent)
        return;

    // Replies are matched by count: if request 1 timed out and request 2 is out, the first reply
    // makes 1 of 2 and its text is ignored, the second makes 2 and is kept.
    if (++repliesReceived == requestsSent)
        awaitedReply = text;

    replyArrived.notify_all();
}

void PipeMidiRoute::connectionLost()
{
    // Taken so the notice cannot fall between the waiter's look at the connection and its going to
    // sleep.
    const std::lock_guard<std::mutex> lock (replyMutex);
    replyArrived.notify_all();
}
