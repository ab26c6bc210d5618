#pragma once

#include <array>
#include <atomic>
#include "SysexReader.h"

/** Preset fields and sequence bounds that the host changed on a thread other than the
    message thread (automation on its audio thread), kept in atomics until the message
    thread, which owns the current preset, writes them in. */
class PendingHostChanges
{
public:
    PendingHostChanges() noexcept;

    void setField (int field, juce::uint16 value) noexcept;
    void setStep (bool firstStep, juce::uint16 step, bool sendSequence) noexcept;

    /** Message thread only: forgets what waits for a field or bound that is being written now,
        since what waits is the older change. */
    void discardField (int field) noexcept;
    void discardStep (bool firstStep) noexcept;

    /** Message thread only. sendSequence is set when a changed bound must go to the instrument. */
    void applyTo (SysexReader& preset, bool& sendSequence) noexcept;

private:
    static constexpr juce::uint32 none = 0xffffffff;

    std::array<std::atomic<juce::uint32>, SysexReader::numFields> fields;
    std::array<std::atomic<juce::uint32>, 2> steps;
    std::atomic<bool> anyPending { false }, sequenceToSend { false };
};
