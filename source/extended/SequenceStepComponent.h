#pragma once

#include "KeySlider.h"
#include "Qln52_NumSlider.h"
#include "SysexReader.h"
#include <optional>

class PluginAudioProcessor;

/** One column of the sequencer page: one step of the current preset's sequence, its two
    notes, velocity, modulation (0..255 read as -128..127) and four flags. Every edit made in
    the column writes that one field of step `stepID` and sends the whole sequence once;
    showing a step sends nothing. */
class SequenceStepComponent : public juce::Component,
                              private juce::ChangeListener,
                              private juce::Button::Listener,
                              private juce::Slider::Listener
{
public:
    explicit SequenceStepComponent (PluginAudioProcessor* processor);
    ~SequenceStepComponent() override;

    /** Which of the 64 steps (0..63) the column edits; nothing is shown. A value still being
        typed into the column goes to the step it was typed for first. */
    void setStepID (int step);
    int getStepID() const noexcept      { return stepID; }

    /** Shows step `stepID` of the sequence and its 1-based number, without notifying; a
        control still being dragged keeps what the drag reached. */
    void showStep (const SysexReader::CArpeg& sequence);

    /** The normal look for a played step, a dimmed one for a step outside first..last. */
    void setEnabledColours (bool inRange);

    /** A child of the column by member name, at proportions of the column's size. */
    struct Place
    {
        const char* name;
        float x, y, width, height;
    };
    static const std::vector<Place>& layout();
    static constexpr int designWidth = 79, designHeight = 213;

    void paint (juce::Graphics&) override {}
    void resized() override;

private:
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** Writes into step `stepID` under the processor's lock, then sends the sequence. */
    void editStep (const std::function<void (SysexReader::CArpeg&, SequenceStep&)>& edit);
    /** Writes one value of step `stepID` and sends the sequence, unless the step holds it already. */
    void editStepValue (juce::uint16 SequenceStep::* field, juce::uint16 value);
    void commitOpenEntries();
    juce::Component* childNamed (const char* memberName);

    int stepID = 0;
    PluginAudioProcessor* const processor;
    std::optional<bool> colouredInRange;

    KeySlider pitch1_k, pitch2_k;
    juce::Label stepNumber_l { "new label" };
    juce::ImageButton tie_k { "Tie" }, rest_k { "Rest" }, skip_k { "Skip" }, ratchet_k { "Ratchet" };
    Qln52_NumSlider velocity_k { "Velocity" }, modulation_k { "Modulation" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequenceStepComponent)
};
