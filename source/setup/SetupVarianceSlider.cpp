#include "SetupVarianceSlider.h"

SetupVarianceSlider::SetupVarianceSlider (const juce::String& name)
    : LabelledSlider (name, { {}, 14.0f, juce::Justification::centredRight, juce::Colour (251, 149, 50), juce::Colours::transparentBlack, 1.0f, true, 70, 20 })
{
    auto& field = *getLabel();
    // Opened by a right-button press only; leaving the field keeps what was typed, as Return does.
    field.setEditable (false, true, false);
    field.addListener (this);
    getValueObject().addListener (this);
    valueChanged (getValueObject());
    setScrollWheelEnabled (false);
}

SetupVarianceSlider::~SetupVarianceSlider()
{
    getValueObject().removeListener (this);
    getLabel()->removeListener (this);
}

juce::String SetupVarianceSlider::displayText (double value)
{
    return juce::String ((float) value / 10.0f, 1) + " c";
}

void SetupVarianceSlider::valueChanged (juce::Value&)
{
    auto& field = *getLabel();

    // What is being typed is never overwritten.
    if (! field.isBeingEdited())
        field.setText (displayText (getValue()), juce::dontSendNotification);
}

void SetupVarianceSlider::labelTextChanged (juce::Label* changed)
{
    if (changed != getLabel())
        return;

    const auto number = changed->getText().retainCharacters (".0123456789-");

    // The slider's range and interval round the tenths and keep the value within 0..400.
    if (number.isNotEmpty())
        setValue ((double) (number.getFloatValue() * 10.0f), juce::sendNotificationAsync);

    valueChanged (getValueObject());
}

void SetupVarianceSlider::mouseDown (const juce::MouseEvent& event)
{
    LabelledSlider::mouseDown (event);

    if (juce::ModifierKeys::getCurrentModifiersRealtime().isRightButtonDown())
        getLabel()->showEditor();
}
