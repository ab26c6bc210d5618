/*
 * Shows a slider's value as a percentage in its label and turns typed percentages back into
 * values. Changes of the value arrive through the slider's Value object and refresh the text,
 * except while the label is being edited.
 */
#include "SequencerModAmountSlider.h"

namespace
{
    constexpr float fullScale = 16384.0f;
}

SequencerModAmountSlider::SequencerModAmountSlider (const juce::String& name)
    : LabelledSlider (name, { "new label", 13.0f, juce::Justification::centredLeft, juce::Colour (251, 149, 50), juce::Colours::transparentBlack, 0.0f, false, 40, 20, false })
{
    auto& field = *getLabel();
    field.setEditable (false, true, false);
    field.addListener (this);
    getValueObject().addListener (this);
    showValue();
    setScrollWheelEnabled (false);
}

SequencerModAmountSlider::~SequencerModAmountSlider()
{
    // Must happen here, while the listener part of this object still exists; the Value belongs to
    // the slider base, which is destroyed later.
    getValueObject().removeListener (this);
}

juce::String SequencerModAmountSlider::textFor (double value)
{
    const auto percent = (float) value * 100.0f / fullScale;
    // Adding a half rounds to the nearest percent: 8192 gives "50%", 82 gives "1%", 81 gives "OFF"
    // and 16383 gives "100%".
    const auto whole = (int) (percent + 0.5f);
    return whole == 0 ? juce::String ("OFF") : juce::String (whole) + "%";
}

std::optional<double> SequencerModAmountSlider::valueForTyped (const juce::String& typed)
{
    // Drops a percent sign or letters, so "12.5%" becomes 2048, while "OFF" has no digit left and
    // is refused.
    const auto kept = typed.retainCharacters (".0123456789-");

    if (! kept.containsAnyOf ("0123456789"))
        return std::nullopt;

    const auto value = (double) (float) (kept.getDoubleValue() / 100.0 * fullScale);

    // A run of digits too long for a double is no amount anybody meant.
    if (! std::isfinite (value))
        return std::nullopt;

    return value;
}

void SequencerModAmountSlider::valueChanged (juce::Value&)
{
    showValue();
}

void SequencerModAmountSlider::showValue()
{
    // What is being typed is never overwritten, not even by the instrument.
    if (getLabel()->isBeingEdited())
        return;

    getLabel()->setText (textFor (getValue()), juce::dontSendNotification);
}

void SequencerModAmountSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    getLabel()->showEditor();
}

void SequencerModAmountSlider::labelTextChanged (juce::Label*)
{
    if (const auto typed = valueForTyped (getLabel()->getText()))
        setValue (*typed, juce::sendNotificationAsync);

    // Refused text is replaced by the current value, and accepted text by its rounded form.
    showValue();
}
