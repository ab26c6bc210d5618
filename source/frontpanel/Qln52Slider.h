#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The knob of the parameter pages. Its page gives it range, style and listener; the
    editor's look draws it by its size. */
class Qln52Slider : public juce::Slider
{
public:
    explicit Qln52Slider (const juce::String& name);
};
