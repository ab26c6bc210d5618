/*
 * Shows a slider's value as an editable number that differs from it by an offset. A changed value
 * reaches showValue through the Value listener, which updates the label and the bar; a typed
 * number goes the other way through labelTextChanged, which subtracts the offset again. With an
 * offset of -64, a value of 44 shows as -20, and typing -20 stores 44.
 */
#include "Qln52_NumSlider.h"
#include "TypedInteger.h"

namespace
{
    const juce::Colour barColour = juce::Colour::fromRGBA (96, 84, 6, 197);
    constexpr double barMaximum = 127.0;
}

Qln52_NumSlider::Qln52_NumSlider (const juce::String& name)
    : LabelledSlider (name, { "new label", 14.0f, juce::Justification::centred, juce::Colour (195, 150, 4),
                                       juce::Colours::white, 1.0f, true, 55, 20 })
{
    sliderBar.setRange (0.0, barMaximum, 1.0);
    sliderBar.setColour (juce::Slider::textBoxTextColourId, juce::Colour::fromRGBA (251, 210, 0, 0));
    sliderBar.setColour (juce::Slider::thumbColourId, barColour);
    sliderBar.setTextBoxStyle (juce::Slider::TextBoxLeft, true, 80, 20);
    sliderBar.setInterceptsMouseClicks (false, false);
    addChildComponent (sliderBar, 0);   // behind the number

    getLabel()->addListener (this);
    setOffset (0);
    setDisplayBar (false, false);
    getValueObject().addListener (this);
    // Value listeners are called later, from the message loop, so the first text is written here
    // directly.
    showValue();
    setScrollWheelEnabled (false);
}

Qln52_NumSlider::~Qln52_NumSlider()
{
    getValueObject().removeListener (this);
}

void Qln52_NumSlider::setDisplayBar (bool bar, bool centred)
{
    displayBar = bar;
    centredBar = centred;
    // The child slider serves the plain bar only; the centred one is drawn in paint().
    sliderBar.setVisible (bar && ! centred);
}

void Qln52_NumSlider::setOffset (int newOffset)
{
    offset = newOffset;
    setValue (-offset, juce::dontSendNotification);
}

void Qln52_NumSlider::valueChanged (juce::Value&)
{
    showValue();
}

void Qln52_NumSlider::showValue()
{
    auto& field = *getLabel();

    // What is being typed is never overwritten.
    if (field.isBeingEdited())
        return;

    const auto shown = (int) getValue() + offset;
    field.setText (juce::String (shown), juce::dontSendNotification);

    // A range that ends at or below the offset has no bar to show, rather than a NaN or a negative one.
    const auto top = getMaximum() + offset;
    // With a maximum of 15 and an offset of 1, a value of 7 shows as 8 and gives 8 / 16 x 127 =
    // 63.5, which the bar's step of 1 takes to 64.
    sliderBar.setValue (top > 0.0 ? shown / top * barMaximum : 0.0, juce::dontSendNotification);
}

void Qln52_NumSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    getLabel()->showEditor();
}

void Qln52_NumSlider::labelTextChanged (juce::Label*)
{
    const auto digits = getLabel()->getText().retainCharacters ("0123456789-");

    if (digits.isEmpty())
    {
        showValue();
        return;
    }

    // Saturated, then clamped by the slider: a long number never wraps round into the range.
    setValue ((double) TypedInteger::leading (digits) - offset, juce::sendNotificationAsync);
    // Needed when the clamped value equals the old one: no change is reported then, and the typed
    // text would stay in the field.
    showValue();
}

void Qln52_NumSlider::paint (juce::Graphics& g)
{
    if (displayBar && centredBar)
        paintCentredBar (g);
}

void Qln52_NumSlider::paintCentredBar (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto value = (float) getValue();
    g.setColour (findColour (juce::Slider::textBoxOutlineColourId));
    g.drawRect (getLocalBounds(), 1);

    const auto unit = w / 256.0f;
    // The centre is 128 and one unit is 1/256 of the width. At 256 pixels wide, a value of 100
    // fills from 100 to 128, and 200 fills from 128 to 200.
    const auto barWidth = value < 128.0f ? unit * (128.0f - value) : unit * value - w / 2.0f;
    const auto barX = value < 128.0f ? w / 2.0f - barWidth : w / 2.0f;
    const juce::Rectangle<float> bar (barX, 1.0f, barWidth, 40.0f);

    juce::ColourGradient fill (barColour, 0.0f, 1.0f, barColour.overlaidWith (juce::Colours::blue.withAlpha ((juce::uint8) 7)),
                               0.0f, 41.0f, false);
    fill.addColour (0.5, barColour.overlaidWith (juce::Colours::white.withAlpha ((juce::uint8) 51)));
    // This stop lies just after the one at 0.5, so the colour changes in a sharp step across the
    // middle.
    fill.addColour (0.51, barColour.overlaidWith (juce::Colours::blue.withAlpha ((juce::uint8) 17)));
    g.setGradientFill (fill);
    g.fillRect (bar);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 128));
    g.drawRect (bar, 0.9f);
}

void Qln52_NumSlider::resized()
{
    LabelledSlider::resized();
    sliderBar.setBounds (getLocalBounds());
}
