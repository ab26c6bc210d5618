#pragma once

#include <juce_core/juce_core.h>
#include <atomic>
#include <cstdint>

/** The messages sent to the instrument in the last moments, so that one it sends back
    unchanged (its echo of what arrives at its input) can be told from what it says itself.

    One sender at a time remembers what it sends; any thread may ask whether what arrived is
    the echo of one of them, the MIDI input thread and the audio thread included: asking never
    waits, never allocates and touches only what was sent within the window. Each message is
    kept as a 64-bit fingerprint of its bytes and size, so two different messages pass for one
    another only by a chance of one in 2^64. Times are the caller's milliseconds. */
class SentMessageLog
{
public:
    static constexpr int capacity = 2048;
    /** How long after it left a message's echo is looked for: far longer than the instrument's
        echo takes over USB, or over DIN for anything but a whole bank. */
    static constexpr std::uint32_t echoWindowMilliseconds = 2000;

    SentMessageLog();
    ~SentMessageLog();

    /** Keeps the message as just sent; its number is for forget(). One caller at a time. */
    std::uint64_t remember (const juce::uint8* data, int size, std::uint32_t nowMilliseconds) noexcept;
    /** The message with this number never left after all: no echo of it will come. Only the
        caller that remembered it, before it remembers another. */
    void forget (std::uint64_t number) noexcept;

    /** True when these bytes equal a message sent within the window whose echo has not come
        yet: the oldest such message counts as echoed, so each send has one echo. */
    bool takeEcho (const juce::uint8* data, int size, std::uint32_t nowMilliseconds) noexcept;

private:
    static std::uint64_t fingerprintOf (const juce::uint8* data, int size) noexcept;
    std::uint64_t* fingerprintAt (std::uint64_t number) const noexcept;
    std::uint64_t* sentAtAt (std::uint64_t number) const noexcept;
    bool isWithinWindow (std::uint64_t number, std::uint32_t nowMilliseconds) const noexcept;

    // Two words an entry, fingerprint then time, in zero pages from the system: most
    // processors never send anything, and a fingerprint of 0 stands for no message.
    std::uint64_t* words;
    // Messages remembered since the start; entry n lives at n % capacity.
    std::atomic<std::uint64_t> remembered { 0 };

    JUCE_DECLARE_NON_COPYABLE (SentMessageLog)
};
