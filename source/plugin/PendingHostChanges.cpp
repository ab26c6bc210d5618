/*
 * Holds the latest value per field and bound, so repeated changes between two rounds collapse into
 * one write.
 */
#include "PendingHostChanges.h"

// `none` lies above every 16-bit value, so even a stored 65535 counts as a change.
PendingHostChanges::PendingHostChanges() noexcept
{
    for (auto& value : fields)
        value.store (none);

    for (auto& value : steps)
        value.store (none);
}

void PendingHostChanges::setField (int field, juce::uint16 value) noexcept
{
    fields[(size_t) field].store (value);
    // Raised after the value: applyTo() lowers the flag before it reads, so a change arriving
    // meanwhile is found in that round or the next.
    anyPending = true;
}

void PendingHostChanges::setStep (bool firstStep, juce::uint16 step, bool sendSequence) noexcept
{
    steps[firstStep ? 0 : 1].store (step);

    if (sendSequence)
        sequenceToSend = true;

    anyPending = true;
}

void PendingHostChanges::discardField (int field) noexcept
{
    // anyPending may stay raised; the next round then simply finds `none` here.
    fields[(size_t) field].store (none);
}

void PendingHostChanges::discardStep (bool firstStep) noexcept
{
    steps[firstStep ? 0 : 1].store (none);
}

void PendingHostChanges::applyTo (SysexReader& preset, bool& sendSequence) noexcept
{
    sendSequence = false;

    if (! anyPending.exchange (false))
        return;

    for (int field = 0; field < SysexReader::numFields; ++field)
        if (const auto value = fields[(size_t) field].exchange (none); value != none)
            preset.preset[field] = (juce::uint16) value;

    if (const auto first = steps[0].exchange (none); first != none)
        preset.sequence.firstStep = (juce::uint16) first;

    if (const auto last = steps[1].exchange (none); last != none)
        preset.sequence.lastStep = (juce::uint16) last;

    sendSequence = sequenceToSend.exchange (false);
}
