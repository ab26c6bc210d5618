/*
 * Paints a vertical scroll bar 200 rows high straight into an image and checks the pixels by
 * position and alpha. A small helper does the painting from plain numbers, with no window or list
 * behind it, so each case is just a thickness, a thumb start, a thumb size and the mouse state.
 * One test measures shapes at two thicknesses; the other covers the empty bar and the change of
 * opacity under the mouse.
 */
#include <gtest/gtest.h>
#include "VerticalScrollBarLookAndFeel.h"

namespace
{
    struct Drawn
    {
        juce::Image image;

        bool inked (int x, int y) const   { return image.getPixelAt (x, y).getAlpha() > 0; }

        /** The columns inked on row y. */
        int width (int y) const
        {
            int count = 0;
            for (int x = 0; x < image.getWidth(); ++x)
                count += inked (x, y) ? 1 : 0;
            return count;
        }

        int alphaAt (int x, int y) const   { return image.getPixelAt (x, y).getAlpha(); }
    };

    Drawn draw (int thickness, int thumbStart, int thumbSize, bool mouseOver)
    {
        VerticalScrollBarLookAndFeel look;
        juce::ScrollBar bar (true);
        // The image starts out fully transparent, so an alpha above 0 marks a pixel that the look
        // has painted.
        Drawn drawn { juce::Image (juce::Image::ARGB, thickness, 200, true) };
        juce::Graphics g (drawn.image);
        look.drawScrollbar (g, bar, 0, 0, thickness, 200, true, thumbStart, thumbSize, mouseOver, false);
        return drawn;
    }
}

TEST (VerticalScrollBarLook, ThumbAndCapsFollowTheBarsThickness)
{
    struct Case { int thickness, thumbWidth, cap; };

    for (const auto& c : { Case { 16, 14, 10 }, Case { 8, 6, 6 } })
    {
        const auto drawn = draw (c.thickness, 50, 60, false);
        EXPECT_EQ (drawn.width (80), c.thumbWidth) << c.thickness;
        EXPECT_TRUE (drawn.inked (1, 80) && drawn.inked (c.thumbWidth, 80) && ! drawn.inked (c.thumbWidth + 1, 80)) << c.thickness;

        // The caps are c tall: the thumb runs from its start to one row before start + size.
        const auto middle = c.thumbWidth / 2 + 1;
        // The blank pixel is taken 3 columns off the middle because the track also runs through
        // the rows outside the thumb. At thickness 16 the middle is 8 and the track covers columns
        // 6 to 9, so column 8 is inked on row 49 too, while column 11 is not.
        EXPECT_TRUE (drawn.inked (middle, 50) && ! drawn.inked (middle + 3, 49)) << c.thickness;
        EXPECT_TRUE (drawn.inked (middle, 108) && ! drawn.inked (middle + 3, 109)) << c.thickness;
        EXPECT_EQ (drawn.width (50 + c.cap), c.thumbWidth) << "the body starts below the top cap at " << c.thickness;

        // Outside the thumb only the track stripe: [0.3 w] wide from x [0.35 w] + 1.
        const auto w = c.thickness - 2;
        // Row 10 lies well above the thumb's start at 50. For thickness 16, w is 14: 4.2 rounds to
        // 4 columns, and 4.9 rounds to 5, plus 1 gives x 6.
        EXPECT_EQ (drawn.width (10), juce::roundToInt (0.3f * (float) w)) << c.thickness;
        EXPECT_TRUE (drawn.inked (juce::roundToInt (0.35f * (float) w) + 1, 10)) << c.thickness;

        // Kept for a person to look at: four times the size, on the system's temporary folder.
        const auto png = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile ("qln52-scrollbar-" + juce::String (c.thickness) + ".png");
        // A FileOutputStream opens an existing file at its end, so without this a second run would
        // append its picture to the old one.
        png.deleteFile();
        juce::FileOutputStream out (png);
        juce::PNGImageFormat().writeImageToStream (drawn.image.rescaled (c.thickness * 4, 800, juce::Graphics::lowResamplingQuality), out);
    }
}

TEST (VerticalScrollBarLook, DrawsNothingForAListThatFitsAndBrightensUnderTheMouse)
{
    // The mouse is over the bar here, so hovering alone must not bring out the track when the
    // thumb size is 0.
    const auto empty = draw (16, 0, 0, true);
    for (int y = 0; y < 200; y += 5)
        ASSERT_EQ (empty.width (y), 0) << y;

    const auto idle = draw (16, 50, 60, false), hovered = draw (16, 50, 60, true);
    EXPECT_GT (hovered.alphaAt (7, 10), idle.alphaAt (7, 10));   // track: 0.3 against 0.1
    // Alpha runs to 255: 0.1 of it is 25.5 and 0.3 is 76.5, and the margin of 2 leaves room for
    // rounding. Column 7 is inside the track at this thickness.
    EXPECT_NEAR (idle.alphaAt (7, 10), 26, 2);
    EXPECT_NEAR (hovered.alphaAt (7, 10), 77, 2);
    EXPECT_GT (hovered.alphaAt (7, 80), idle.alphaAt (7, 80));   // thumb: 0.9 against 0.75

    VerticalScrollBarLookAndFeel look;
    juce::ScrollBar bar (true);
    EXPECT_FALSE (look.areScrollbarButtonsVisible());
    EXPECT_EQ (look.getScrollbarButtonSize (bar), 12);
}
