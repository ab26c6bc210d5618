#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <atomic>

/** Marks parameters the instrument has just changed, for 333 ms, so that the host's echo of
    such a change is not sent back to the instrument. */
class AbletonVSTAutomationLoopFixer : private juce::MultiTimer
{
public:
    static constexpr int numSlots = 200;
    static constexpr int guardMilliseconds = 333;

    explicit AbletonVSTAutomationLoopFixer (juce::AudioProcessor* processor);
    ~AbletonVSTAutomationLoopFixer() override;

    void flagHasJustBeenChanged (int index);
    bool hasJustBeenChanged (int index) const noexcept;

private:
    void timerCallback (int index) override;

    std::array<std::atomic<bool>, numSlots> justChanged {};
    juce::AudioProcessor* processor;

    JUCE_DECLARE_NON_COPYABLE (AbletonVSTAutomationLoopFixer)
};
