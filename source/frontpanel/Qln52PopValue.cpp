#include "Qln52PopValue.h"
#include "DisplayColours.h"

namespace
{
    constexpr int bubbleWidth = 90, bubbleHeight = 20, fadeMilliseconds = 250;
}

Qln52PopValue::Qln52PopValue()
{
    setJustificationType (juce::Justification::centred);
    setFont (juce::Font (14.0f, juce::Font::plain));
    setColour (juce::Label::backgroundColourId, juce::Colours::black.withAlpha (0.85f));
    setColour (juce::Label::textColourId, DisplayColours::amber());
    setColour (juce::Label::outlineColourId, DisplayColours::amber().withAlpha (0.5f));
    setInterceptsMouseClicks (false, false);
    setAlwaysOnTop (true);
}

void Qln52PopValue::setText (const juce::String& text, int id)
{
    parameterId = id;
    juce::Label::setText (text, juce::dontSendNotification);
}

void Qln52PopValue::showAt (juce::Component& control, int id)
{
    parameterId = id;
    auto* parent = getParentComponent();

    if (parent == nullptr)
        return;

    const auto controlArea = parent->getLocalArea (control.getParentComponent(), control.getBounds());
    auto bubble = juce::Rectangle<int> (bubbleWidth, bubbleHeight)
                      .withCentre ({ controlArea.getCentreX(), controlArea.getY() - bubbleHeight / 2 - 2 });
    setBounds (bubble.constrainedWithin (parent->getLocalBounds()));
    juce::Desktop::getInstance().getAnimator().cancelAnimation (this, false);
    setAlpha (1.0f);
    setVisible (true);
    toFront (false);
}

void Qln52PopValue::hide()
{
    if (isVisible())
        juce::Desktop::getInstance().getAnimator().fadeOut (this, fadeMilliseconds);
}
