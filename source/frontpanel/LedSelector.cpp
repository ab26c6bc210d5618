/*
 * Turns a hidden slider value into lit LEDs and button presses into new values, all laid out by a
 * table. A press runs through buttonClicked and the table's step function into setValue; the
 * slider's value object then calls valueChanged, and showValue sets the pictures. Changes from
 * outside enter the same path at the value object, so the lights have a single place where they
 * are set. Children are created in table order and found again by index, in resized as well as in
 * showValue.
 */
#include "LedSelector.h"
#include "BinaryData.h"
#include "ControlFont.h"
#include "ImageStrip.h"

namespace
{
    constexpr int ledSize = 14;
    const juce::Colour heldOverlay (0x1a000000);

    /** A design length as the fraction of the design size, to four decimals, applied to the current size. */
    int scaledLength (int design, int designTotal, int total)
    {
        // For example, 14 of a design width of 58 becomes 0.2414; at a width of 116 that gives
        // 28.0024, so 28 pixels.
        const auto fraction = std::round ((double) design / designTotal * 10000.0) / 10000.0;
        return juce::roundToInt (fraction * total);
    }
}

LedSelector::LedSelector (const juce::String& parameterName, Table tableToUse)
    : juce::Slider (parameterName), table (std::move (tableToUse))
{
    // The value is shown by the LEDs alone; a text box would be one more child.
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The children must exist before setSize, whose call to resized gives them their bounds.
    createChildren();
    setSize (table.designWidth, table.designHeight);
    getValueObject().addListener (this);

    // The lamp-button starts unlit: its first value arrives when the page sets its range.
    if (! table.buttonIsTheLamp)
        showValue();

    setScrollWheelEnabled (false);
}

LedSelector::~LedSelector()
{
    // The value object belongs to the base class, which is destroyed after this body, so it is
    // still there to be unsubscribed from.
    getValueObject().removeListener (this);
}

std::function<double (double, int, bool)> LedSelector::cycleUpTo (int last)
{
    // Button index and lit state play no part. A value above `last` also returns to 0: with `last`
    // 2, a 3 set from outside steps to 0.
    return [last] (double value, int, bool) { return value < last ? value + 1.0 : 0.0; };
}

void LedSelector::createChildren()
{
    const auto ledOff = ImageStrip::load (BinaryData::ledOff_png, BinaryData::ledOff_pngSize);
    const auto ledOn = ImageStrip::load (BinaryData::ledOn_png, BinaryData::ledOn_pngSize);
    const auto buttonOff = table.squareButton
                               ? ImageStrip::load (BinaryData::pushbutton_squareOff_png, BinaryData::pushbutton_squareOff_pngSize)
                               : ImageStrip::load (BinaryData::pushbutton_rectangle_off_png, BinaryData::pushbutton_rectangle_off_pngSize);
    const auto buttonHeld = table.buttonIsTheLamp
                                ? ImageStrip::load (BinaryData::pushbutton_rectangle_on_png, BinaryData::pushbutton_rectangle_on_pngSize)
                                : buttonOff;

    for (size_t i = 0; i < table.leds.size(); ++i)
    {
        auto* led = leds.add (new juce::ImageButton ("new button"));
        // ImageButton draws its "down" picture while toggled on too, so the toggle state alone
        // switches between the unlit and the lit picture.
        led->setImages (false, true, true, ledOff, 1.0f, {}, {}, 1.0f, {}, ledOn, 1.0f, {});
        led->setInterceptsMouseClicks (false, false);
        led->addListener (this);
        addAndMakeVisible (led);
    }

    for (size_t i = 0; i < table.blankLabels.size(); ++i)
    {
        auto* label = blankLabels.add (new juce::Label ("new label", {}));
        label->setFont (ControlFont::sans (15.0f));
        label->setJustificationType (juce::Justification::centredLeft);
        label->setEditable (false, false, false);
        label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
        label->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
        addAndMakeVisible (label);
    }

    for (size_t i = 0; i < table.stepButtons.size(); ++i)
    {
        auto* button = stepButtons.add (new juce::ImageButton());
        button->setButtonText ("new button");
        // The down picture serves both for a held button and for a lamp that is toggled on, in
        // each case under the dark overlay.
        button->setImages (false, true, true, buttonOff, 1.0f, {}, {}, 1.0f, {}, buttonHeld, 1.0f, heldOverlay);
        // Only the lamp toggles itself, before buttonClicked runs, which is how the step function
        // learns the state after the click.
        button->setClickingTogglesState (table.buttonIsTheLamp);
        button->addListener (this);
        addAndMakeVisible (button);
    }
}

juce::Rectangle<int> LedSelector::scaled (juce::Rectangle<int> design) const
{
    const auto w = table.designWidth, h = table.designHeight;
    return { scaledLength (design.getX(), w, getWidth()), scaledLength (design.getY(), h, getHeight()),
             scaledLength (design.getWidth(), w, getWidth()), scaledLength (design.getHeight(), h, getHeight()) };
}

void LedSelector::resized()
{
    for (int i = 0; i < leds.size(); ++i)
        leds[i]->setBounds (scaled ({ table.leds[(size_t) i].x, table.leds[(size_t) i].y, ledSize, ledSize }));

    for (int i = 0; i < blankLabels.size(); ++i)
        blankLabels[i]->setBounds (scaled (table.blankLabels[(size_t) i]));

    for (int i = 0; i < stepButtons.size(); ++i)
        stepButtons[i]->setBounds (scaled (table.stepButtons[(size_t) i]));
}

void LedSelector::valueChanged (juce::Value&)
{
    // This also runs after a setValue with dontSendNotification, because the slider stores its
    // value in the value object regardless.
    showValue();
}

void LedSelector::showValue()
{
    const auto value = getValue();

    if (table.buttonIsTheLamp)
    {
        // Setting the state without notification keeps buttonClicked from taking it for a press
        // and stepping the value again.
        if (value == 0.0 || value == 1.0 || value == 2.0)
            stepButtons[0]->setToggleState (value == 2.0, juce::dontSendNotification);

        return;
    }

    // All LEDs go dark first, so a value with an empty row, or none at all, leaves none lit.
    for (auto* led : leds)
        led->setToggleState (false, juce::dontSendNotification);

    // The comparison is exact: 3 lights each LED listed in row 3, while 2.5 or a value past the
    // last row lights nothing.
    for (size_t v = 0; v < table.litForValue.size(); ++v)
        if (value == (double) v)
            for (auto index : table.litForValue[v])
                leds[index]->setToggleState (true, juce::dontSendNotification);
}

void LedSelector::buttonClicked (juce::Button* button)
{
    // The cast pointer is only compared, so a button that is not a step button simply yields -1.
    const auto index = stepButtons.indexOf (static_cast<juce::ImageButton*> (button));

    if (index < 0)
        return;

    // The framework drops a value equal to the current one, so a step past an end is a no-op.
    setValue (table.step (getValue(), index, button->getToggleState()), juce::sendNotificationAsync);
}
