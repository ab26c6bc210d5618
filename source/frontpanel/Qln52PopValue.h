#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The small bubble that shows a parameter's value beside the control the mouse rests on. */
class Qln52PopValue : public juce::Label
{
public:
    Qln52PopValue();

    void setText (const juce::String& text, int parameterId);
    /** Places the bubble above the control, within the parent, and shows it. */
    void showAt (juce::Component& control, int parameterId);
    /** Fades out over 250 ms. */
    void hide();

    int getParameterId() const noexcept   { return parameterId; }

private:
    int parameterId = -1;
};
