/*
 * Paints the panel and its title, and lays out the owned controls by scaling their stored design
 * bounds. The layout starts from those bounds every time, so rounding errors do not build up over
 * repeated resizes.
 */
#include "PanelPage.h"
#include "EmbeddedFonts.h"

PanelPage::PanelPage (PluginAudioProcessor* processorToShow, const juce::String& pageTitle, int width, int height)
    : processor (processorToShow), title (pageTitle), designWidth (width), designHeight (height)
{
    setName (pageTitle);
    setSize (width, height);
}

void PanelPage::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1d1f22));
    g.setColour (juce::Colour (0xff3a3d42));
    g.drawRect (getLocalBounds(), 2);

    // The title scales with the width alone, while the controls scale on each axis separately.
    const auto scale = (float) getWidth() / (float) designWidth;
    g.setColour (juce::Colour (0xffb8bcc4));
    g.setFont (EmbeddedFonts::sans (16.0f * scale));
    g.drawText (title.toUpperCase(), juce::Rectangle<float> (14.0f, 8.0f, 400.0f, 20.0f) * scale,
                juce::Justification::centredLeft);
}

void PanelPage::resized()
{
    for (auto& placed : controls)
        placed.control->setBounds (scaled (placed.designBounds));
}

juce::Rectangle<int> PanelPage::scaled (juce::Rectangle<int> designBounds) const
{
    // With a design width of 400 shown at 600, sx is 1.5 and a control at x = 10 moves to 15.
    const auto sx = (double) getWidth() / designWidth, sy = (double) getHeight() / designHeight;
    return { juce::roundToInt (designBounds.getX() * sx), juce::roundToInt (designBounds.getY() * sy),
             juce::roundToInt (designBounds.getWidth() * sx), juce::roundToInt (designBounds.getHeight() * sy) };
}
