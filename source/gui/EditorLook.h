#pragma once

#include "Chickenhead_x4_LookAndFeel.h"
#include "Chickenhead_x6_LookAndFeel.h"
#include "ComboboxQuartzMonoFont.h"
#include "Knob_big_LookAndFeel.h"
#include "Knob_small_280_LookAndFeel.h"
#include "Pushbutton_rectangle_LookAndFeel.h"
#include "Pushbutton_round_LookAndFeel.h"
#include "SetupSliderThumbLookAndFeel.h"
#include "Wheel_LookAndFeel.h"

/** The looks of one editor and the rules that hand them to a page's controls by type and
    exact pixel size. Styled controls refer to these looks without owning them, so this
    object must outlive every component it styled; each editor has its own. */
class LabelledSlider;

class EditorLook
{
public:
    EditorLook();

    /** Styles the direct children of `page` by their type and current size; grandchildren
        are left alone. Calling it again decides again from the sizes found then. */
    void setOverallStyle (juce::Component* page);

    juce::Font displayFont;
    ComboboxQuartzMonoFont comboboxQuartzMonoFont;
    Knob_small_280_LookAndFeel knobSmall280LookAndFeel;
    Knob_big_LookAndFeel knobBigLookAndFeel;
    Chickenhead_x6_LookAndFeel chickenheadX6LookAndFeel;
    Chickenhead_x4_LookAndFeel chickenheadX4LookAndFeel;
    Wheel_LookAndFeel wheelLookAndFeel;
    SetupSliderThumbLookAndFeel setupSliderThumbLookAndFeel;
    Pushbutton_rectangle_LookAndFeel pushbuttonRectangleLookAndFeel;
    Pushbutton_round_LookAndFeel pushbuttonRoundLookAndFeel;

private:
    void styleSlider (juce::Slider&);
    void styleComboBox (juce::ComboBox&);
    void styleButton (juce::Button&);
    void styleNumericLabel (juce::Label&, juce::Font);

    /** The label of a numeric field that keeps its text size and takes the display face. */
    void styleFieldLabel (LabelledSlider&);
    juce::LookAndFeel& sliderLookFor (int width, int height);
};
