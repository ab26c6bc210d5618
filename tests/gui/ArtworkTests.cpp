#include <gtest/gtest.h>
#include "Artwork.h"
#include "BinaryData.h"
#include "ControlSheet.h"
#include "LookTestSupport.h"

namespace
{
    juce::String resourceName (const juce::String& fileName)
    {
        return fileName.replaceCharacter ('.', '_');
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
