#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A small numeric field: a slider that takes the drags and a label over it that shows
    the number. The label takes no clicks, so every press reaches the slider. */
class Qln52_NumSlider : public juce::Slider
{
public:
    explicit Qln52_NumSlider (const juce::String& name);

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Label* getLabel() noexcept  { return &label; }

private:
    juce::Label label { "new label" };
};
