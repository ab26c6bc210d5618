/*
 * Draws a scroll bar as a faint stripe with a thumb of three images over it. The images are loaded
 * once per instance and stretched at each draw. Hovering or pressing makes both stripe and thumb
 * more opaque.
 */
#include "VerticalScrollBarLookAndFeel.h"
#include "ImageStrip.h"
#include "BinaryData.h"

VerticalScrollBarLookAndFeel::VerticalScrollBarLookAndFeel()
    : top (ImageStrip::load (BinaryData::slidertop_png, BinaryData::slidertop_pngSize)),
      body (ImageStrip::load (BinaryData::sliderbody_png, BinaryData::sliderbody_pngSize)),
      bottom (ImageStrip::load (BinaryData::sliderbottom_png, BinaryData::sliderbottom_pngSize))
{
}

bool VerticalScrollBarLookAndFeel::areScrollbarButtonsVisible()
{
    return false;
}

void VerticalScrollBarLookAndFeel::drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int, int, int, bool, bool, bool)
{
}

int VerticalScrollBarLookAndFeel::getScrollbarButtonSize (juce::ScrollBar&)
{
    return 12;
}

void VerticalScrollBarLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                                  bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                                  bool isMouseOver, bool isMouseDown)
{
    const bool active = isMouseOver || isMouseDown;
    g.setColour (juce::Colours::darkgrey.brighter (0.2f).withAlpha (active ? 0.3f : 0.1f));

    // A list that fits its view gets neither track nor thumb.
    if (thumbSize <= 0)
        return;

    juce::Rectangle<int> thumb;
    int w = width;

    if (isScrollbarVertical)
    {
        w = width - 2;
        // A vertical bar 22 wide has w = 20, so the stripe starts 8 pixels in and is 6 wide.
        g.fillRect (x + juce::roundToInt (0.35f * (float) w) + 1, y, juce::roundToInt (0.3f * (float) w), height);
        thumb = { x + 2, thumbStartPosition, w - 2, thumbSize - 1 };
    }
    else
    {
        const auto h = height - 2;
        g.fillRect (x, y + juce::roundToInt (0.35f * (float) h), width, juce::roundToInt (0.3f * (float) h));
        thumb = { thumbStartPosition, y + 1, thumbSize, h - 2 };
    }

    // Images are drawn at the current opacity, so this comes after the stripe, which needs its own
    // fainter alpha, and before the parts.
    g.setOpacity (active ? 0.9f : 0.75f);
    const auto cap = juce::jlimit (1, 10, w);

    auto drawPart = [&] (const juce::Image& image, int partY, int partHeight)
    {
        g.drawImage (image, 1, partY, w, partHeight, 0, 0, image.getWidth(), image.getHeight());
    };

    drawPart (top, thumb.getY(), cap);
    // The body fills what the caps leave: with w = 20 and a thumbSize of 50, the vertical thumb is
    // 49 high, the caps 10 each and the body 29.
    drawPart (body, thumb.getY() + cap, thumb.getHeight() - 2 * cap);
    drawPart (bottom, thumb.getBottom() - cap, cap);
}
