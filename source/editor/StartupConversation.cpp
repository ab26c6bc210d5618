/*
 * Paces the first exchanges with the instrument by counting timer ticks, then keeps the same timer
 * running as the poll for page refreshes. start() resets the count, so the sequence can be run
 * again from its beginning. What is due at a tick goes to the processor or out through the owner's
 * callbacks, and a callback left unset is skipped.
 */
#include "StartupConversation.h"
#include "PluginProcessor.h"

namespace
{
    // The instrument gets time to answer one request before the next; once settled the
    // poll is quick so that a page follows the model at once.
    constexpr int openingMilliseconds = 500, conversationMilliseconds = 200, pollMilliseconds = 50;
    constexpr int askMappingTick = 3, settleTick = StartupConversation::checkConnectionTick + 1;
}

StartupConversation::StartupConversation (PluginAudioProcessor& processorToAsk)
    : processor (processorToAsk)
{
}

void StartupConversation::start()
{
    ticks = 0;
    startTimer (openingMilliseconds);
}

void StartupConversation::stop()
{
    stopTimer();
}

void StartupConversation::call (const std::function<void()>& callback)
{
    if (callback != nullptr)
        callback();
}

bool StartupConversation::instrumentUnreachable() const
{
    const auto& route = processor.getMidiRoute();
    const bool portMissing = ! route.isInputOpen (MidiRoute::Input::instrument) || ! route.isOutputOpen();
    return portMissing && processor.settingsFile->getBoolValue ("MidiPortWarnings", true) && ! processor.hardwareAnswered;
}

void StartupConversation::step()
{
    // Ticks 1 to 3 come 500 ms apart and the next ones 200 ms: tick 3 falls at 1.5 s, tick 7 at
    // 2.3 s, tick 8 at 2.5 s.
    switch (++ticks)
    {
        case 1:
            processor.requestCurrentNrpn();
            break;

        case askMappingTick:
            processor.requestMapping();
            startTimer (conversationMilliseconds);
            call (onSelectorsDue);
            break;

        case checkConnectionTick:
            if (instrumentUnreachable())
                call (onNoConnection);
            break;

        case settleTick:
            startTimer (pollMilliseconds);
            call (onSettled);
            break;

        default:
            // The order of the tests matters: a flag raised before settling stays up until the
            // first poll, as exchange would clear it.
            if (ticks > settleTick && processor.editorNeedsRefresh.exchange (false))
                call (onPagesNeedRefresh);
            break;
    }
}
