#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The first byte of a message between the plug-in and its port handler. MidiAlias is
    read like Midi and never written. */
enum class PipeMessageKind : juce::uint8 { text = 0, midi = 1, midiAlias = 2 };

/** Builds and reads the payloads that travel over the port handler's pipe: a kind byte
    followed by UTF-8 text (no terminating zero) or by the raw bytes of one MIDI message. */
struct PipeMessage
{
    static juce::MemoryBlock text (const juce::String& text);
    static juce::MemoryBlock midi (const void* data, size_t size);

    static bool hasKind (const juce::MemoryBlock& payload, PipeMessageKind kind) noexcept;
    /** True for Midi and MidiAlias payloads whose bytes are one whole message. */
    static bool carriesMidi (const juce::MemoryBlock& payload) noexcept;

    /** Everything after the kind byte, read as UTF-8. */
    static juce::String textOf (const juce::MemoryBlock& payload);
    /** Everything after the kind byte as one message; call only when carriesMidi(). */
    static juce::MidiMessage midiOf (const juce::MemoryBlock& payload);
};
