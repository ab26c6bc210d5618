/*
 * Checks the generated pictures of the interface against the embedded resources and against rules
 * for legible captions. Artwork::catalogue() is the common source: its entries are written to
 * disk, rendered in memory or asked for the ink boxes of their words. Size and byte checks read
 * the embedded data, while frame and caption checks render afresh, so the byte comparison is what
 * ties the two together. Caption bands are derived from the layout classes that place the
 * controls, so most of them follow when a control moves. The helpers in the unnamed namespaces
 * turn a control's name into such a band and measure the ink inside it.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <map>
#include "Artwork.h"
#include "CaptionSheet.h"
#include "BinaryData.h"
#include "ControlSheet.h"
#include "LookTestSupport.h"
#include "PanelBackground.h"
#include "ExtendedLayout.h"
#include "LibrarianLayout.h"
#include "MappingLayout.h"
#include "PanelEditorLayout.h"
#include "SequencerLayout.h"
#include "FrameEdges.h"
#include "SetupLayout.h"

namespace
{
    // Embedded resources are looked up by identifier, where a dot cannot stand: "topBar.png"
    // becomes "topBar_png".
    juce::String resourceName (const juce::String& fileName)
    {
        return fileName.replaceCharacter ('.', '_');
    }

    // Relative luminance as WCAG defines it, 0 for black and 1 for white. The channels are made
    // linear before weighting, since sRGB values are not proportional to light.
    double relativeLuminance (juce::Colour colour)
    {
        const auto linear = [] (juce::uint8 channel)
        {
            const auto c = channel / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
        };

        return 0.2126 * linear (colour.getRed()) + 0.7152 * linear (colour.getGreen()) + 0.0722 * linear (colour.getBlue());
    }

    // Taking the larger luminance on top makes the order of the colours irrelevant. Equal colours
    // give 1, black and white give 1.05 / 0.05 = 21.
    double contrastRatio (juce::Colour a, juce::Colour b)
    {
        const auto la = relativeLuminance (a), lb = relativeLuminance (b);
        return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
    }

    /** What a caption printed in `band` looks like: the band's commonest colour is the panel
        behind it, the brightest pixel its ink, and its height the tallest run of rows that
        carry ink at least halfway from the panel's brightness to the ink's. */
    struct CaptionInk { double contrast = 1.0; int height = 0; };

    // The band must hold at least one pixel, because the panel colour is picked from the counted
    // ones. Contrast and height have to be judged together: in a band of one flat colour the
    // contrast is 1, but every row reaches the halfway mark and the height is that of the whole
    // band.
    CaptionInk captionInk (const juce::Image& image, juce::Rectangle<int> band)
    {
        std::map<juce::uint32, int> counts;
        for (int y = band.getY(); y < band.getBottom(); ++y)
            for (int x = band.getX(); x < band.getRight(); ++x)
                ++counts[image.getPixelAt (x, y).getARGB()];

        // On a tie max_element keeps the first entry, which in this map is the colour with the
        // lowest ARGB value.
        const auto panel = juce::Colour (std::max_element (counts.begin(), counts.end(),
                                                           [] (const auto& a, const auto& b) { return a.second < b.second; })->first);
        // Starting from the panel colour means only lighter pixels can become ink; a caption
        // darker than its panel would measure as contrast 1.
        auto brightest = panel;
        for (const auto& [argb, count] : counts)
            if (relativeLuminance (juce::Colour (argb)) > relativeLuminance (brightest))
                brightest = juce::Colour (argb);

        // Soft edge pixels count only from the midpoint up: with a panel at 0.2 and ink at 0.8, a
        // row needs a pixel of 0.5 or more.
        const auto halfway = (panel.getBrightness() + brightest.getBrightness()) / 2.0f;
        const auto rowHasInk = [&] (int y)
        {
            for (int x = band.getX(); x < band.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() >= halfway)
                    return true;

            return false;
        };

        // A row without ink resets the run, so two lines of text are not added together: rows of
        // ink 1, 1, 0, 1, 1, 1 give 3, not 5.
        int tallest = 0, run = 0;
        for (int y = band.getY(); y < band.getBottom(); ++y)
            tallest = juce::jmax (tallest, run = rowHasInk (y) ? run + 1 : 0);

        return { contrastRatio (panel, brightest), tallest };
    }
}

TEST (Artwork, RegeneratingGivesTheEmbeddedFilesByteForByte)
{
    // A folder that does not exist yet, so no leftover from an earlier run can pass for a freshly
    // written picture.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("qln52-artwork", "");
    ASSERT_TRUE (Artwork::writeAll (folder));

    for (const auto& picture : Artwork::catalogue())
    {
        int size = 0;
        const auto* embedded = BinaryData::getNamedResource (resourceName (picture.fileName).toRawUTF8(), size);
        ASSERT_NE (embedded, nullptr) << picture.fileName << " is not embedded";

        juce::MemoryBlock written;
        ASSERT_TRUE (folder.getChildFile (picture.fileName).loadFileAsData (written));
        // Comparing memory blocks covers the length as well as the bytes, so a file that merely
        // starts the same still fails.
        EXPECT_TRUE (written == juce::MemoryBlock (embedded, (size_t) size))
            << picture.fileName << " differs from the committed file: run qln52_artwork_generator resources/images";
    }

    folder.deleteRecursively();
}

TEST (Artwork, EveryPictureTheInterfaceNamesHasItsSize)
{
    struct Expected { const char* resource; int width, height; };
    // These are resource identifiers, with underscores for dots, and sizes in pixels of the whole
    // picture, which for a strip means all its frames together.
    const Expected pictures[] = {
        { "pushbutton_rectangle_png", 36, 96 },   { "pushbutton_round_png", 26, 104 },
        { "knob_small_280_png", 72, 9984 },       { "knob_big_png", 126, 16128 },
        { "chickenhead_x6_png", 76, 528 },        { "chickenhead_x4_png", 76, 352 },
        { "wheel_png", 32, 21120 },               { "slider_knob_png", 25, 25 },
        { "topBar_png", 1440, 102 },              { "move_frameBottom_png", 1440, 23 },
        { "move_frameBottomClosed_png", 1440, 23 }, { "move_frameLeft_png", 8, 852 },
        { "move_frameRight_png", 10, 852 },       { "pushbutton_rectangle_off_png", 36, 24 },
        { "pushbutton_rectangle_on_png", 36, 24 }, { "arrow_upPresetSelectorOff_png", 16, 16 },
        { "arrow_upPresetSelectorOn_png", 16, 16 }, { "arrow_downPresetSelectorOff_png", 16, 16 },
        { "arrow_downPresetSelectorOn_png", 16, 16 }, { "drelLogoMidiMonitorOff_png", 60, 60 },
        { "drelLogoMidiMonitorOn_png", 60, 60 },
        { "slidertop_png", 12, 10 },              { "sliderbody_png", 12, 10 },
        { "sliderbottom_png", 12, 10 },
        { "standalone_icon_16_png", 16, 16 },     { "standalone_icon_32_png", 32, 32 },
        { "standalone_icon_48_png", 48, 48 },     { "standalone_icon_256_png", 256, 256 },
        // The front panel controls.
        { "ledOff_png", 14, 14 },                 { "ledOn_png", 14, 14 },
        { "pushbutton_squareOff_png", 28, 26 },   { "hoverhint_png", 168, 48 },
        { "hoverhintMirror_png", 168, 48 },
        // The front panel page.
        { "quillatern_52_editor_background_png", 1440, 526 }, { "pushbutton_roundOff_png", 26, 26 },
        // The small arrows of the lower pages.
        { "arrow_upOff_10px_png", 10, 10 },       { "arrow_upOn_10px_png", 10, 10 },
        { "arrow_downOff_10px_png", 10, 10 },     { "arrow_downOn_10px_png", 10, 10 },
        // The sequencer page.
        { "sequencer_background_png", 1440, 328 }, { "sequencerTieButtonOn_png", 36, 30 },
        { "sequencerRestButtonOn_png", 36, 30 },  { "sequencerSkipButtonOn_png", 36, 30 },
        { "sequencerRatchetButtonOn_png", 36, 30 },
        // The extended page.
        { "extended_background_png", 1440, 328 },
        // The Setup page.
        { "setup_background_png", 1440, 328 },
        // The Mapping page.
        { "window_png", 250, 29 },                { "mapping_background_png", 1440, 328 },
        // The librarian page.
        { "library_background_png", 1440, 750 },  { "xLarge_png", 23, 21 },
        { "arrowdownOff_png", 10, 8 },            { "arrowupOff_png", 10, 8 },
        { "arrowupOff2_png", 10, 8 },
        // The librarian's folder pane.
        { "folder_png", 35, 58 },
    };

    for (const auto& expected : pictures)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (expected.resource, size);
        ASSERT_NE (data, nullptr) << expected.resource;
        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        EXPECT_EQ (image.getWidth(), expected.width) << expected.resource;
        EXPECT_EQ (image.getHeight(), expected.height) << expected.resource;
        EXPECT_TRUE (image.hasAlphaChannel()) << expected.resource;
    }

    // Closes the list from the other side: the loop finds missing or wrongly sized pictures, this
    // count finds extra ones. A picture added to the catalogue therefore needs a row above.
    EXPECT_EQ (Artwork::catalogue().size(), std::size (pictures)) << "a picture nobody asked for";
}

// Compares neighbouring frames only. A frame may look like a distant one, but a step of the
// control that changes nothing on screen fails.
TEST (Artwork, KnobMarkersTurnFromFrameToFrameAndSwitchesLightTheirPosition)
{
    for (const auto& picture : Artwork::catalogue())
    {
        // A picture with a single frame has no neighbour to compare.
        if (picture.frames < 2)
            continue;

        const auto strip = Artwork::render (picture);
        for (int frame = 1; frame < picture.frames; ++frame)
        {
            // Frames are stacked from the top, so frame n starts at row n * frameHeight. The
            // clipped images refer to the strip's own pixels and copy nothing.
            const auto previous = strip.getClippedImage ({ 0, (frame - 1) * picture.frameHeight, picture.width, picture.frameHeight });
            const auto current = strip.getClippedImage ({ 0, frame * picture.frameHeight, picture.width, picture.frameHeight });
            EXPECT_FALSE (LookTestSupport::sameImage (previous, current)) << picture.fileName << " frame " << frame;
        }
    }
}

TEST (Artwork, TheControlSheetShowsEveryControl)
{
    ControlSheet sheet;
    const auto image = sheet.render();
    // With equal bounds, a child's position in the sheet is also its position in the image, which
    // the pixel loops below rely on.
    ASSERT_EQ (image.getBounds(), sheet.getLocalBounds());

    // The bare panel colour is sampled two pixels in from the bottom right corner, so that spot
    // has to stay free of controls.
    const auto panel = image.getPixelAt (sheet.getWidth() - 2, sheet.getHeight() - 2);

    for (auto* control : sheet.getChildren())
    {
        bool drawn = false;
        const auto area = control->getBounds();

        // One pixel that differs from the panel is enough, and the drawn flag in both conditions
        // ends the search there.
        for (int y = area.getY(); y < area.getBottom() && ! drawn; ++y)
            for (int x = area.getX(); x < area.getRight() && ! drawn; ++x)
                drawn = image.getPixelAt (x, y) != panel;

        EXPECT_TRUE (drawn) << control->getName() << " at " << area.toString();
    }
}

namespace
{
    // An unknown file name gives an invalid image, which the caption test checks for before
    // measuring.
    juce::Image renderedPicture (const juce::String& fileName)
    {
        for (const auto& picture : Artwork::catalogue())
            if (picture.fileName == fileName)
                return Artwork::render (picture);

        return {};
    }

    /** A strip 12 pixels high just over or under a control's box, a little wider than it. */
    juce::Rectangle<int> over (juce::Rectangle<int> box)    { return { box.getX() - 8, box.getY() - 13, box.getWidth() + 16, 12 }; }
    // For a box ending at y = 126 the strip covers rows 127 to 138. The extra offset skips what is
    // printed directly beneath: with 11 the strip starts at 138 instead.
    juce::Rectangle<int> under (juce::Rectangle<int> box, int below = 0)
    {
        return { box.getX() - 8, box.getBottom() + 1 + below, box.getWidth() + 16, 12 };
    }

    juce::Rectangle<int> front (const char* control)   { return PanelEditorLayout::designBounds (control); }
    // The name has to exist in the Setup layout, because the entry found is used directly.
    juce::Rectangle<int> setup (const char* control)
    {
        return SetupLayout::find (control)->boundsIn (SetupLayout::designWidth, SetupLayout::designHeight);
    }

    // The size passed is that of the extended page's background, so the bounds are pixels of that
    // picture. A name without a row gives an empty rectangle.
    juce::Rectangle<int> extended (const char* control)
    {
        for (const auto& row : ExtendedLayout::rows())
            if (juce::String (row.name) == control)
                return ExtendedLayout::boundsOf (row, 1440, 328);

        return {};
    }

    /** The first caption printed under a group of the sequencer's controls. */
    juce::Rectangle<int> sequencerCaption()
    {
        // Headings are passed over, since the band below is worked out for captions under their
        // controls.
        for (const auto& c : SequencerLayout::captions())
            if (! c.heading)
            {
                const auto first = SequencerLayout::bounds (SequencerLayout::place (c.first), SequencerLayout::designWidth, SequencerLayout::designHeight);
                const auto last = SequencerLayout::bounds (SequencerLayout::place (c.last), SequencerLayout::designWidth, SequencerLayout::designHeight);
                // The caption belongs to the whole group, so the band spans from its first control
                // to its last. Controls at x 100 to 136 and 150 to 186, ending at y = 200, give a
                // strip from x = 92, 102 wide, starting at y = 204.
                const auto span = first.getUnion (last);
                return { span.getX() - 8, span.getBottom() + 4, span.getWidth() + 16, 12 };
            }

        return {};
    }

    // Rounds outwards to whole pixels and adds two rows above and below, so ink on a fractional
    // edge is not clipped. An area from y 20.6 to 29.6 becomes rows 20 to 30, then 18 to 32.
    juce::Rectangle<int> around (juce::Rectangle<float> area)   { return area.getSmallestIntegerContainer().expanded (0, 2); }
}

/** Capitals of 8 pixels at the design size measure 7 or more rows of ink, whichever way
    they fall on the pixel grid; the old captions measured 5 or 6, the crowded ones 4. */
TEST (Artwork, CaptionsOfEveryPageAreTallAndBrightEnoughToRead)
{
    // The caption text only labels a failure; nothing reads the letters in the picture. The last
    // field is the least number of ink rows accepted.
    struct Case { const char* picture; const char* caption; juce::Rectangle<int> band; int capitals; };
    // This caption stands to the right of its switch and not over or under it, so its band is
    // built by hand from the switch's bounds.
    const auto hardSync = front ("p_Osc2_Hard_Sync");

    const Case cases[] = {
        { "quillatern_52_editor_background.png", "RESONANCE",   over (front ("p_Filter_Resonance")), 7 },
        { "quillatern_52_editor_background.png", "SUSTAIN",     over (front ("p_A_EG_Sustain")), 7 },
        { "quillatern_52_editor_background.png", "MULTI TRIG",  under (front ("p_F_EG_MultiTrig")), 7 },
        { "quillatern_52_editor_background.png", "RELEASE",     over (front ("p_F_EG_Release")), 7 },
        { "quillatern_52_editor_background.png", "HIGH",        over (front ("p_LFO1_Range")), 7 },
        { "quillatern_52_editor_background.png", "SYNC",        over (front ("p_LFO2_Sync")), 7 },
        { "quillatern_52_editor_background.png", "KB RESET",    over (front ("p_LFO1_KB_Reset")), 7 },
        { "quillatern_52_editor_background.png", "HARD / SYNC", { hardSync.getRight() + 1, hardSync.getY() - 6, 36, hardSync.getHeight() + 12 }, 7 },
        { "quillatern_52_editor_background.png", "GLIDE OSC",   under (front ("p_Glide_Osc")), 7 },
        { "quillatern_52_editor_background.png", "SUB OSC",     over (front ("p_SubOsc_Level")), 7 },
        { "quillatern_52_editor_background.png", "ON",          over (front ("p_SubOsc_On")), 7 },
        { "quillatern_52_editor_background.png", "LOW / HIGH",  under (front ("p_Osc2_KB_Ctrl")), 7 },
        { "quillatern_52_editor_background.png", "SLOPE",       under (front ("p_Filter_Slope"), 11), 7 },
        { "quillatern_52_editor_background.png", "BANK",        under (front ("BankOn")), 7 },
        { "quillatern_52_editor_background.png", "1",           under (front ("1")), 7 },
        { "quillatern_52_editor_background.png", "16",          under (front ("16")), 7 },
        { "extended_background.png",             "ARP GATE LEN", over (extended ("p_Arp_Gate_Len")), 7 },
        { "extended_background.png",             "LFO1 CLK DIV", over (extended ("p_LFO1_Clk_Div")), 7 },
        { "sequencer_background.png",            "a group",      sequencerCaption(), 7 },
        { "setup_background.png",                "MIDI INPUT",   over (setup ("midiInput_k")), 7 },
        { "setup_background.png",                "KB PRIORITY",  under (setup ("keyboard_priority")), 7 },
        { "setup_background.png",                "RESTORE DEFAULT", over (setup ("restoreGlobals_k")), 7 },
        { "mapping_background.png",              "PITCH CV DESTINATION", around (MappingLayout::captionArea (MappingLayout::captions[2])), 7 },
        { "library_background.png",              "IMPORT BANK",  around (LibrarianLayout::captionArea (LibrarianLayout::captions()[2])), 7 },
        { "topBar.png",                          "SAVE",         { 869, 76, 78, 13 }, 7 },
    };

    // Keeps each rendered picture for the cases that share it, as many of them measure the same
    // front panel.
    std::map<juce::String, juce::Image> pictures;

    for (const auto& c : cases)
    {
        auto& image = pictures[c.picture];
        // The lookup above inserts an invalid image the first time a name is seen, which is the
        // signal to render it.
        if (! image.isValid())
            image = renderedPicture (c.picture);

        ASSERT_TRUE (image.isValid()) << c.picture;
        // Clipping keeps pixels outside the picture from being counted, where they could pass for
        // the panel colour.
        const auto ink = captionInk (image, c.band.getIntersection (image.getBounds()));
        // 4.5 is the WCAG AA minimum contrast for normal text. Each message also gives the other
        // measurement, which helps tell a faint caption from a misplaced band.
        EXPECT_GE (ink.contrast, 4.5) << c.caption << " on " << c.picture << ": " << ink.height << " px high";
        EXPECT_GE (ink.height, c.capitals) << c.caption << " on " << c.picture << ": contrast " << ink.contrast;
    }
}

namespace
{
    /** Whether two ink boxes keep a clear space: `across` between them side by side, or
        `down` one over the other. */
    bool keepApart (const juce::Rectangle<float>& a, const juce::Rectangle<float>& b, float across, float down)
    {
        // The gap is positive when the boxes stand apart and negative when they overlap: x 0 to 40
        // against 46 to 90 gives max (-90, 6) = 6.
        const auto besides = juce::jmax (a.getX() - b.getRight(), b.getX() - a.getRight());
        const auto over = juce::jmax (a.getY() - b.getBottom(), b.getY() - a.getBottom());
        // Enough space in one direction will do, since words in different rows may share columns.
        // The 0.01 absorbs float rounding when a gap is exactly the required one.
        return besides >= across - 0.01f || over >= down - 0.01f;
    }
}

/** Two captions that touch read as one word, and two side by side with a letter's gap as one
    caption: every page keeps the clear space its fitter promises. The front panel fits its own
    words, with its own gap across; every other page lays them out with the caption sheet. */
TEST (Artwork, NoTwoCaptionsOfAPageComeCloserThanTheirClearance)
{
    int pages = 0;

    for (const auto& picture : Artwork::catalogue())
    {
        // Pictures without words leave this function unset; calling it unchecked would throw.
        if (! picture.captionInks)
            continue;

        ++pages;
        const auto inks = picture.captionInks();
        ASSERT_FALSE (inks.empty()) << picture.fileName;
        const auto across = picture.fileName == "quillatern_52_editor_background.png" ? PanelBackground::wordGap
                                                                                      : CaptionSheet::clearanceAcross;

        // Starting b after a visits each pair once and never holds a box against itself.
        for (size_t a = 0; a < inks.size(); ++a)
            for (size_t b = a + 1; b < inks.size(); ++b)
                EXPECT_TRUE (keepApart (inks[a], inks[b], across, CaptionSheet::clearance))
                    << picture.fileName << ": " << inks[a].toString() << " and " << inks[b].toString();
    }

    // A page that stopped reporting its words would be skipped by the loop without a sound; the
    // fixed count turns that into a failure. A new page with words has to raise it.
    EXPECT_EQ (pages, 7) << "every page picture with words reports where they are";
}

/** The editor's frame draws its left and right edges over the pages, which fill its width:
    a word printed under them is cut ("KIP / RATCHET"). */
TEST (Artwork, NoCaptionOfAPageLiesUnderTheFramesEdges)
{
    for (const auto& picture : Artwork::catalogue())
    {
        // The frame's edges matter for pictures as wide as the editor, so narrower ones are left
        // out.
        if (! picture.captionInks || picture.width != 1440)
            continue;

        // The edges are fractions of the width, scaled here to picture pixels: 0.01 and 0.99 would
        // leave 14.4 to 1425.6 free. The height of 10000 is simply larger than the pictures, so
        // that only the sides decide.
        const auto shown = juce::Rectangle<float> (FrameEdges::left * 1440.0f, 0.0f, (FrameEdges::rightStart - FrameEdges::left) * 1440.0f, 10000.0f);

        // The whole ink box must fit, so a word that slips under an edge by part of a letter fails
        // too.
        for (const auto& ink : picture.captionInks())
            EXPECT_TRUE (shown.contains (ink)) << picture.fileName << ": " << ink.toString();
    }
}
