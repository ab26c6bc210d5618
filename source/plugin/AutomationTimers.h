#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <array>

/** Brackets parameter changes that do not come from the host (the instrument's panel, the
    editor's controls) in host change gestures: a gesture opens with the first change and
    ends 750 ms after its parameter's last change. */
class AutomationTimers : private juce::MultiTimer
{
public:
    static constexpr int numSlots = 200;
    static constexpr int gestureMilliseconds = 750;

    explicit AutomationTimers (juce::AudioProcessor* processor);
    ~AutomationTimers() override;

    void startAutomation (int index);
    bool isGestureOpen (int index) const noexcept;

    /** The end of a gesture: its timer's tick, which a caller may also step itself. */
    void timerCallback (int index) override;
    using juce::MultiTimer::isTimerRunning;

private:

    std::array<bool, numSlots> gestureOpen {};
    juce::AudioProcessor* processor;
    int lastGestureIndex = -1;

    JUCE_DECLARE_NON_COPYABLE (AutomationTimers)
};
