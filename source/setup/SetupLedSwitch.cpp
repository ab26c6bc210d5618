/*
 * A slider drawn as one push key and a group of lamps, where each push steps the value up by one
 * and wraps to zero after the top. The key only changes the slider's value; lamps and key picture
 * follow from valueChanged(), which listens to the value object, so a value set from outside shows
 * in the same way. The table supplies the design positions, the lamp numbers, the top value and
 * the rule for which lamps are lit.
 */
#include "SetupLedSwitch.h"
#include "BinaryData.h"
#include "ImageStrip.h"

namespace
{
    const juce::Colour heldOverlay (0x1a000000);

    /** The design length as a fraction of the design size, to four decimals, applied to the current size. */
    int proportionOf (int design, int designTotal, int total)
    {
        // The cast keeps this from being an integer division. Example: 13 of 37 gives 0.3514,
        // which at a current size of 74 makes 26 pixels.
        const auto fraction = std::round ((double) design / designTotal * 10000.0) / 10000.0;
        return juce::roundToInt (fraction * total);
    }

    void giveKeyPicture (juce::ImageButton& key, const juce::Image& picture)
    {
        // The empty middle image makes the button fall back to the normal picture under the mouse;
        // the held key shows the same picture with a faint black tint.
        key.setImages (false, true, true, picture, 1.0f, {}, {}, 1.0f, {}, picture, 1.0f, heldOverlay);
    }
}

SetupLedSwitch::SetupLedSwitch (const juce::String& settingName, Table tableToUse)
    : juce::Slider (settingName), table (std::move (tableToUse)),
      keyOff (ImageStrip::load (BinaryData::pushbutton_rectangle_off_png, BinaryData::pushbutton_rectangle_off_pngSize)),
      keyOn (ImageStrip::load (BinaryData::pushbutton_rectangle_on_png, BinaryData::pushbutton_rectangle_on_pngSize))
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    const auto ledOff = ImageStrip::load (BinaryData::ledOff_png, BinaryData::ledOff_pngSize);
    const auto ledOn = ImageStrip::load (BinaryData::ledOn_png, BinaryData::ledOn_pngSize);

    for (const auto& lamp : table.lamps)
    {
        auto* button = lamps.add (new juce::ImageButton ("led" + juce::String (lamp.number)));
        // An ImageButton draws its "down" image while its toggle state is on, so setToggleState()
        // is all it takes to light a lamp.
        button->setImages (false, true, true, ledOff, 1.0f, {}, {}, 1.0f, {}, ledOn, 1.0f, {});
        button->addListener (this);
        addAndMakeVisible (button);
    }

    giveKeyPicture (key, keyOff);
    key.addListener (this);
    addAndMakeVisible (key);

    // Comes after the children are added, so that the resized() it triggers can place them.
    setSize (table.designWidth, table.designHeight);

    // Lamps only display; clicks on them pass through.
    for (auto* lamp : lamps)
        lamp->setInterceptsMouseClicks (false, false);

    getValueObject().addListener (this);
    // Shows the starting value at once, as no change has been reported yet.
    valueChanged (getValueObject());
    setScrollWheelEnabled (false);
}

SetupLedSwitch::~SetupLedSwitch()
{
    getValueObject().removeListener (this);
}

juce::Rectangle<int> SetupLedSwitch::scaled (juce::Rectangle<int> design) const
{
    const auto w = table.designWidth, h = table.designHeight;
    return { proportionOf (design.getX(), w, getWidth()), proportionOf (design.getY(), h, getHeight()),
             proportionOf (design.getWidth(), w, getWidth()), proportionOf (design.getHeight(), h, getHeight()) };
}

void SetupLedSwitch::resized()
{
    // Also called while the slider is being built, before the lamps exist.
    for (int i = 0; i < lamps.size(); ++i)
    {
        // Lamps and table entries are paired by index, so both must keep the same order.
        const auto position = table.lamps[(size_t) i].designPosition;
        lamps[i]->setBounds (scaled ({ position.x, position.y, lampSize, lampSize }));
    }

    key.setBounds (scaled (table.key));
}

void SetupLedSwitch::buttonClicked (juce::Button* button)
{
    if (button != &key)
        return;

    // With a top value of 2 the pushes run 0, 1, 2, 0.
    const auto value = getValue();

    // Told on a later pass of the message loop, so two quick pushes step twice.
    setValue (value < table.topValue ? value + 1.0 : 0.0, juce::sendNotificationAsync);
}

void SetupLedSwitch::valueChanged (juce::Value&)
{
    const auto value = getValue();

    // For a value that is no choice all lamps go dark.
    for (int i = 0; i < lamps.size(); ++i)
        lamps[i]->setToggleState (lampIsLitFor (table.lamps[(size_t) i].number, value), juce::dontSendNotification);

    // A value that is none of the choices leaves the key as it is.
    if (table.mode == Lamps::litKey && isChoice (value))
        showKeyLit (value == (double) table.topValue);
}

bool SetupLedSwitch::isChoice (double value) const
{
    // With a top value of 2 this accepts 0, 1 and 2, but not 1.5 or 3.
    return value >= 0.0 && value <= (double) table.topValue && value == std::floor (value);
}

bool SetupLedSwitch::lampIsLitFor (int lampNumber, double value) const
{
    if (! isChoice (value))
        return false;

    const auto whole = (int) value;

    switch (table.mode)
    {
        // The lamp number is a mask here: value 3 lights lamps 1 and 2, value 0 none.
        case Lamps::bitMask:  return (whole & lampNumber) != 0;
        // At the top value the lit key stands in for a lamp.
        case Lamps::litKey:   return whole == lampNumber && whole != table.topValue;
        case Lamps::oneLit:   break;
    }

    return whole == lampNumber;
}

void SetupLedSwitch::showKeyLit (bool lit)
{
    // keyLit must match the picture installed, or this early return would leave the wrong one
    // showing.
    if (lit == keyLit)
        return;

    keyLit = lit;
    giveKeyPicture (key, lit ? keyOn : keyOff);
}
