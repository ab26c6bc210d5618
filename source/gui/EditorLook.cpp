/*
 * Gives a page's controls their looks, colours, fonts and mouse cursors. setOverallStyle walks the
 * page's children and passes each to the styling method for its type, where sliders and buttons
 * are then told apart by pixel size. Children therefore need their final sizes before the call.
 */
#include "EditorLook.h"
#include "DisplayColours.h"
#include "EmbeddedFonts.h"
#include "LookMetrics.h"
#include "LabelledSlider.h"

EditorLook::EditorLook()
    : displayFont (EmbeddedFonts::display (LookMetrics::displayFontHeight))
{
}

void EditorLook::setOverallStyle (juce::Component* page)
{
    // The tests are separate rather than a chain, so a child that matches several types gets each
    // matching style. The page must not be null.
    for (int i = 0; i < page->getNumChildComponents(); ++i)
    {
        auto* child = page->getChildComponent (i);

        if (auto* slider = dynamic_cast<juce::Slider*> (child))
            styleSlider (*slider);

        if (auto* box = dynamic_cast<juce::ComboBox*> (child))
            styleComboBox (*box);

        if (auto* button = dynamic_cast<juce::Button*> (child))
            styleButton (*button);

        if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
            editor->setFont (displayFont);

        if (auto* field = dynamic_cast<LabelledSlider*> (child))
            styleFieldLabel (*field);
    }
}

void EditorLook::styleFieldLabel (LabelledSlider& field)
{
    auto& label = *field.getLabel();

    if (! field.displayFontKeepsLabelHeight())
    {
        styleNumericLabel (label, displayFont);
        return;
    }

    // The label's present font height is read before its font is replaced, so only the typeface
    // changes and a second call keeps the same height. The scale of 1 stops long values from being
    // squeezed.
    styleNumericLabel (label, displayFont.withHeight (label.getFont().getHeight()));
    label.setMinimumHorizontalScale (1.0f);
}

void EditorLook::styleSlider (juce::Slider& slider)
{
    slider.setSliderSnapsToMousePosition (true);
    // Halves the default sensitivity of 1.0 for velocity dragging. This call does not switch that
    // mode on; the last argument lets the user swap to it by holding a modifier key.
    slider.setVelocityModeParameters (0.5, 1, 0.0, true);
    slider.setLookAndFeel (&sliderLookFor (slider.getWidth(), slider.getHeight()));
}

juce::LookAndFeel& EditorLook::sliderLookFor (int width, int height)
{
    // Sizes must match exactly: 76 x 88 and 76 x 87 pick different looks, and a knob of 127 x 126
    // falls through to the setup thumb.
    const auto is = [width, height] (int w, int h) { return width == w && height == h; };

    if (is (126, 126) || is (126, 127))  return knobBigLookAndFeel;
    if (is (72, 78))                     return knobSmall280LookAndFeel;
    if (is (34, 167))                    return wheelLookAndFeel;
    if (is (76, 88))                     return chickenheadX6LookAndFeel;
    if (is (76, 87))                     return chickenheadX4LookAndFeel;
    return setupSliderThumbLookAndFeel;
}

void EditorLook::styleComboBox (juce::ComboBox& box)
{
    box.setColour (juce::ComboBox::arrowColourId, DisplayColours::amber());
    box.setColour (juce::ComboBox::textColourId, DisplayColours::amber());

    // With these transparent, whatever lies behind the box shows through and only the amber text
    // and arrow stand out.
    for (auto id : { juce::ComboBox::buttonColourId, juce::ComboBox::outlineColourId, juce::ComboBox::backgroundColourId })
        box.setColour (id, juce::Colours::transparentBlack);

    box.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    box.setLookAndFeel (&comboboxQuartzMonoFont);
}

void EditorLook::styleButton (juce::Button& button)
{
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    const auto width = button.getWidth(), height = button.getHeight();

    // There is no fallback here, unlike for sliders: a button of another size keeps the look it
    // already had, even one from an earlier call.
    if (width == 36 && (height == 24 || height == 25))
        button.setLookAndFeel (&pushbuttonRectangleLookAndFeel);
    else if (width == 26 && height == 26)
        button.setLookAndFeel (&pushbuttonRoundLookAndFeel);
}

void EditorLook::styleNumericLabel (juce::Label& label, juce::Font font)
{
    label.setColour (juce::Label::textColourId, DisplayColours::amber());

    for (auto id : { juce::Label::backgroundColourId, juce::Label::outlineColourId, juce::Label::outlineWhenEditingColourId })
        label.setColour (id, juce::Colours::transparentBlack);

    // While a value is being typed the field turns to black on white, and returns to amber on
    // transparent afterwards.
    label.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::white);
    label.setColour (juce::Label::textWhenEditingColourId, juce::Colours::black);
    label.setFont (font);
}
