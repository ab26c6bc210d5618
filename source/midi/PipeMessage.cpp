#include "PipeMessage.h"
#include "Utf8Text.h"
#include "WholeMidiMessage.h"

namespace
{
    juce::MemoryBlock kindFollowedBy (PipeMessageKind kind, const void* data, size_t size)
    {
        juce::MemoryBlock payload;
        payload.append (&kind, 1);
        payload.append (data, size);
        return payload;
    }
}

juce::MemoryBlock PipeMessage::text (const juce::String& text)
{
    return kindFollowedBy (PipeMessageKind::text, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::MemoryBlock PipeMessage::midi (const void* data, size_t size)
{
    return kindFollowedBy (PipeMessageKind::midi, data, size);
}

bool PipeMessage::hasKind (const juce::MemoryBlock& payload, PipeMessageKind kind) noexcept
{
    return payload.getSize() > 0 && payload[0] == (char) kind;
}

bool PipeMessage::carriesMidi (const juce::MemoryBlock& payload) noexcept
{
    // A message begins with a status byte and holds all the bytes it needs; anything else is
    // no MIDI message at all.
    return (hasKind (payload, PipeMessageKind::midi) || hasKind (payload, PipeMessageKind::midiAlias))
        && WholeMidiMessage::isWhole (static_cast<const juce::uint8*> (payload.getData()) + 1, (int) payload.getSize() - 1);
}

juce::String PipeMessage::textOf (const juce::MemoryBlock& payload)
{
    if (payload.getSize() < 2)
        return {};

    // Text that is not UTF-8 is no reply: decoding it would read past the payload.
    const auto* text = static_cast<const char*> (payload.getData()) + 1;
    const auto size = payload.getSize() - 1;
    return Utf8Text::isWellFormed (text, size) ? juce::String::fromUTF8 (text, (int) size) : juce::String();
}

juce::MidiMessage PipeMessage::midiOf (const juce::MemoryBlock& payload)
{
    return juce::MidiMessage (static_cast<const juce::uint8*> (payload.getData()) + 1, (int) payload.getSize() - 1);
}
