#include "Qln52Slider.h"

Qln52Slider::Qln52Slider (const juce::String& name)
    : juce::Slider (name)
{
}

void Qln52Slider::mouseDown (const juce::MouseEvent& event)
{
    mouseDownPosition = event.getScreenPosition();

    if (isAltDown())
    {
        // Asynchronous, so the page hears of the change after this handler returns; no
        // drag starts, so the page sees no gesture begin or end.
        setValue (getDoubleClickReturnValue(), juce::sendNotificationAsync);
        return;
    }

    event.source.enableUnboundedMouseMovement (true, false);
    juce::Slider::mouseDown (event);
}

void Qln52Slider::mouseDrag (const juce::MouseEvent& event)
{
    if (! isAltDown())
        juce::Slider::mouseDrag (event);
}

void Qln52Slider::mouseUp (const juce::MouseEvent& event)
{
    event.source.enableUnboundedMouseMovement (false);
    juce::Slider::mouseUp (event);
    movePointerTo (mouseDownPosition);
}

void Qln52Slider::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (auto* parent = getParentComponent())
        parent->mouseDoubleClick (event);
}
