/*
 * Draws a value bubble beside a control and fits the value's text into it. Text and id arrive
 * through setText; showAt places the bubble, cancels a running fade and makes it visible, and hide
 * starts a new fade. Each accepted text and each new size runs fitText. While the label is being
 * edited, setText and the two-argument showAt return before changing anything, so the typed text
 * keeps the parameter id it belongs to.
 */
#include "Qln52PopValue.h"
#include "BinaryData.h"
#include "ControlFont.h"
#include "ImageStrip.h"

namespace
{
    constexpr int fadeMilliseconds = 250, tickMilliseconds = 250, ticksToRun = 4;
    constexpr int highestTop = 1000;

    const juce::Colour background (54, 35, 20), text (225, 178, 81), outline (213, 161, 32), typing (200, 150, 50);
}

Qln52PopValue::Qln52PopValue()
    : bubble (ImageStrip::load (BinaryData::hoverhint_png, BinaryData::hoverhint_pngSize)),
      mirroredBubble (ImageStrip::load (BinaryData::hoverhintMirror_png, BinaryData::hoverhintMirror_pngSize))
{
    label.setFont (ControlFont::sans (textHeight));
    // A long value is shown whole, in a smaller face, never squeezed or cut.
    label.setMinimumHorizontalScale (1.0f);
    label.setJustificationType (juce::Justification::centred);
    label.setEditable (false, false, false);   // opened by the page only; losing focus commits
    label.setColour (juce::Label::backgroundColourId, background);
    label.setColour (juce::Label::textColourId, text);
    label.setColour (juce::Label::outlineColourId, outline);
    label.setColour (juce::TextEditor::backgroundColourId, background);

    for (auto id : { juce::TextEditor::textColourId, juce::TextEditor::highlightedTextColourId, juce::TextEditor::outlineColourId,
                     juce::TextEditor::focusedOutlineColourId })
        label.setColour (id, typing);

    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);

    setInterceptsMouseClicks (false, false);
    setAlwaysOnTop (true);
    // Comes last because it triggers resized(), which places and fits the label set up above.
    setSize (60, 33);
}

Qln52PopValue::~Qln52PopValue()
{
    animator.cancelAllAnimations (false);
}

void Qln52PopValue::setText (const juce::String& newText, int id)
{
    if (label.isBeingEdited())
        return;

    // Sent without notification, or the label's listeners would take a refresh for a typed value.
    label.setText (newText, juce::dontSendNotification);
    paramId = id;
    fitText();
}

void Qln52PopValue::fitText()
{
    // Starts from the full height each time, so a short value after a long one is large again.
    // With room for 50 and a text 100 wide, the height becomes 13 x 50 / 100 x 0.99 = 6.4.
    auto font = ControlFont::sans (textHeight);
    const auto room = (float) label.getBorderSize().subtractedFrom (label.getLocalBounds()).getWidth();
    const auto width = font.getStringWidthFloat (label.getText());

    if (width > room && room > 0.0f)
        font.setHeight (textHeight * room / width * 0.99f);   // just inside, whatever the rounding

    label.setFont (font);
}

void Qln52PopValue::showAt (juce::Component* control, int id)
{
    if (label.isBeingEdited())
        return;

    paramId = id;
    showAt (control);
}

void Qln52PopValue::showAt (juce::Component* control)
{
    attachedComponent = control;

    if (control != nullptr && control->getParentComponent() != nullptr)
    {
        const auto half = control->getParentComponent()->getWidth() / 2;
        const auto area = control->getBounds();
        const auto top = juce::jlimit (0, highestTop, area.getCentreY() - getHeight());
        // The control's left edge decides, and the exact middle counts as left: in a parent 1440
        // wide, x 720 puts the bubble on the control's right and x 721 on its left.
        mirrored = area.getX() > half;
        setTopLeftPosition (mirrored ? area.getX() - getWidth() : area.getRight(), top);
        repaint();
    }

    // At once and at full opacity: a bubble that faded in would lag behind the hover. A fade
    // still running would hide it again when it ends, and a finished one leaves it transparent.
    animator.cancelAnimation (this, false);
    setAlpha (1.0f);
    setVisible (true);
    ticks = 0;
    startTimer (tickMilliseconds);
}

void Qln52PopValue::hide()
{
    animator.fadeOut (this, fadeMilliseconds);
}

void Qln52PopValue::timerCallback()
{
    if (++ticks >= ticksToRun)
        stopTimer();
}

void Qln52PopValue::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto& image = mirrored ? mirroredBubble : bubble;
    // The image is larger than the bubble and is clipped to it. At 60 x 33 it is drawn 105 x 36
    // from x -41, or from x -5 when mirrored, so a different part of it shows.
    const auto x = juce::roundToInt ((mirrored ? -0.0833f : -0.6833f) * w);

    g.setOpacity (1.0f);
    g.drawImage (image, x, juce::roundToInt (-0.0909f * h), juce::roundToInt (1.75f * w), juce::roundToInt (1.0909f * h),
                 0, 0, image.getWidth(), image.getHeight());
}

void Qln52PopValue::resized()
{
    label.setBounds (0, 0, getWidth(), juce::roundToInt (0.6061f * (float) getHeight()));
    fitText();
}
