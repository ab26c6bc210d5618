#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <map>
#include "Artwork.h"
#include "BinaryData.h"
#include "ControlSheet.h"
#include "LookTestSupport.h"
#include "PanelBackground.h"
#include "PanelEditorLayout.h"

namespace
{
    juce::String resourceName (const juce::String& fileName)
    {
        return fileName.replaceCharacter ('.', '_');
    }

    double relativeLuminance (juce::Colour colour)
    {
        const auto linear = [] (juce::uint8 channel)
        {
            const auto c = channel / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
        };

        return 0.2126 * linear (colour.getRed()) + 0.7152 * linear (colour.getGreen()) + 0.0722 * linear (colour.getBlue());
    }

    double contrastRatio (juce::Colour a, juce::Colour b)
    {
        const auto la = relativeLuminance (a), lb = relativeLuminance (b);
        return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
    }

    /** What a caption printed in `band` looks like: the band's commonest colour is the panel
        behind it, the brightest pixel its ink, and its height the tallest run of rows that
        carry ink at least halfway from the panel's brightness to the ink's. */
    struct CaptionInk { double contrast = 1.0; int height = 0; };

    CaptionInk captionInk (const juce::Image& image, juce::Rectangle<int> band)
    {
        std::map<juce::uint32, int> counts;
        for (int y = band.getY(); y < band.getBottom(); ++y)
            for (int x = band.getX(); x < band.getRight(); ++x)
                ++counts[image.getPixelAt (x, y).getARGB()];

        const auto panel = juce::Colour (std::max_element (counts.begin(), counts.end(),
                                                           [] (const auto& a, const auto& b) { return a.second < b.second; })->first);
        auto brightest = panel;
        for (const auto& [argb, count] : counts)
            if (relativeLuminance (juce::Colour (argb)) > relativeLuminance (brightest))
                brightest = juce::Colour (argb);

        const auto halfway = (panel.getBrightness() + brightest.getBrightness()) / 2.0f;
        const auto rowHasInk = [&] (int y)
        {
            for (int x = band.getX(); x < band.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() >= halfway)
                    return true;

            return false;
        };

        int tallest = 0, run = 0;
        for (int y = band.getY(); y < band.getBottom(); ++y)
            tallest = juce::jmax (tallest, run = rowHasInk (y) ? run + 1 : 0);

        return { contrastRatio (panel, brightest), tallest };
    }
}

TEST (Artwork, RegeneratingGivesTheEmbeddedFilesByteForByte)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("qln52-artwork", "");
    ASSERT_TRUE (Artwork::writeAll (folder));

    for (const auto& picture : Artwork::catalogue())
    {
        int size = 0;
        const auto* embedded = BinaryData::getNamedResource (resourceName (picture.fileName).toRawUTF8(), size);
        ASSERT_NE (embedded, nullptr) << picture.fileName << " is not embedded";

        juce::MemoryBlock written;
        ASSERT_TRUE (folder.getChildFile (picture.fileName).loadFileAsData (written));
        EXPECT_TRUE (written == juce::MemoryBlock (embedded, (size_t) size))
            << picture.fileName << " differs from the committed file: run qln52_artwork_generator resources/images";
    }

    folder.deleteRecursively();
}

TEST (Artwork, EveryPictureTheInterfaceNamesHasItsSize)
{
    struct Expected { const char* resource; int width, height; };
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

    EXPECT_EQ (Artwork::catalogue().size(), std::size (pictures)) << "a picture nobody asked for";
}

TEST (Artwork, KnobMarkersTurnFromFrameToFrameAndSwitchesLightTheirPosition)
{
    for (const auto& picture : Artwork::catalogue())
    {
        if (picture.frames < 2)
            continue;

        const auto strip = Artwork::render (picture);
        for (int frame = 1; frame < picture.frames; ++frame)
        {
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
    ASSERT_EQ (image.getBounds(), sheet.getLocalBounds());

    const auto panel = image.getPixelAt (sheet.getWidth() - 2, sheet.getHeight() - 2);

    for (auto* control : sheet.getChildren())
    {
        bool drawn = false;
        const auto area = control->getBounds();

        for (int y = area.getY(); y < area.getBottom() && ! drawn; ++y)
            for (int x = area.getX(); x < area.getRight() && ! drawn; ++x)
                drawn = image.getPixelAt (x, y) != panel;

        EXPECT_TRUE (drawn) << control->getName() << " at " << area.toString();
    }
}

TEST (Artwork, FrontPanelCaptionsAreTallAndBrightEnoughToRead)
{
    constexpr int width = PanelEditorLayout::designWidth, height = PanelEditorLayout::designHeight;
    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (image);
        PanelBackground::paint (g, (float) width, (float) height, 0, 1);
    }

    // Captions in capitals only, so the ink's height is the capitals' height.
    struct Case { const char* control; bool above; };
    const Case cases[] = { { "p_Filter_Resonance", true }, { "p_A_EG_Sustain", true },
                           { "p_F_EG_MultiTrig", false }, { "p_F_EG_Release", true } };
    constexpr int bandHeight = 16;

    for (const auto& c : cases)
    {
        const auto box = PanelEditorLayout::designBounds (c.control);
        const auto band = (c.above ? box.withY (box.getY() - bandHeight) : box.withY (box.getBottom()))
                              .withHeight (bandHeight).expanded (8, 0);
        const auto ink = captionInk (image, band);
        EXPECT_GE (ink.contrast, 4.5) << c.control << ": " << ink.height << " px high";
        EXPECT_GE (ink.height, 7) << c.control << ": contrast " << ink.contrast;
    }
}
