/*
 * Checks how the display and selector looks draw labels, combo boxes and popup lists, mainly by
 * rendering a component to an image and measuring its pixels. A text limit is tested by comparing
 * two renderings: equal images show that extra letters were dropped, different ones that the last
 * letter still counts. Other checks call a look's font and size methods directly, or read its font
 * field after a drawing has updated it. The looks are only borrowed by the components, so a look
 * has to outlive its use by them.
 */
#include <gtest/gtest.h>
#include "CategorySelectorLookAndFeel.h"
#include "ComboboxGothamBookFont.h"
#include "ComboboxQuartzMonoFont.h"
#include "ComboboxQuartzMonoFontRed.h"
#include "LookTestSupport.h"
#include "PanelSetup.h"
#include "PresetSelectorLookAndFeel.h"
#include "SetupLayout.h"

using namespace LookTestSupport;

namespace
{
    /** A label drawn by a look, optionally inside a parent of a given height. */
    struct LabelOn
    {
        // The white text colour is there to be ignored: amber in the picture must then come from
        // the look. A parentHeight of 0 leaves the label without a parent, which the selector
        // looks treat as scale one.
        LabelOn (juce::LookAndFeel& look, const juce::String& text, int width, int height, int parentHeight = 0)
        {
            label.setText (text, juce::dontSendNotification);
            label.setColour (juce::Label::textColourId, juce::Colours::white);
            label.setSize (width, height);
            label.setLookAndFeel (&look);

            if (parentHeight > 0)
            {
                // The parent shares the label's width but has its own height, so a test can vary
                // the height a look scales by while the label stays the same.
                parent.setSize (width, parentHeight);
                parent.addAndMakeVisible (label);
            }
        }

        // The look belongs to the caller, so the label drops its pointer to it here.
        ~LabelOn()  { label.setLookAndFeel (nullptr); }

        juce::Image paint()  { return snapshot (label); }

        // Declared before the label and therefore destroyed after it, so the label leaves a parent
        // that still exists.
        juce::Component parent;
        juce::Label label;
    };

    // The 36 characters all differ, so cutting the text at another place changes the picture. A
    // count above 36 gives just these 36.
    juce::String letters (int count)  { return juce::String ("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789").substring (0, count); }
}

TEST (DisplayComboLook, ShowsAtMost24CharactersInAmberAndHalfAlphaWhenDisabled)
{
    ComboboxQuartzMonoFont look;

    EXPECT_TRUE (sameImage (LabelOn (look, letters (30), 400, 16).paint(), LabelOn (look, letters (24), 400, 16).paint()));
    // Guards the check above, which a lower limit would pass too: if the text stopped at 20
    // letters, 30 and 24 would still look alike, but so would 23 and 24.
    EXPECT_FALSE (sameImage (LabelOn (look, letters (23), 400, 16).paint(), LabelOn (look, letters (24), 400, 16).paint()));

    LabelOn enabled (look, "88", 60, 16), disabled (look, "88", 60, 16);
    disabled.label.setEnabled (false);
    const auto lit = enabled.paint(), dimmed = disabled.paint();
    EXPECT_EQ (maxAlpha (lit, lit.getBounds()), 255);
    // Half of 255 is 127.5, which can round either way, hence the tolerance of 1.
    EXPECT_NEAR (maxAlpha (dimmed, dimmed.getBounds()), 128, 1);

    // Starts as transparent black, so a picture without an opaque pixel fails the comparison
    // below. The loop keeps the last pixel of alpha 255, because softened letter edges have a
    // lower alpha and may not hold the exact colour.
    auto brightest = juce::Colour();
    for (int y = 0; y < lit.getHeight(); ++y)
        for (int x = 0; x < lit.getWidth(); ++x)
            if (lit.getPixelAt (x, y).getAlpha() == 255)
                brightest = lit.getPixelAt (x, y);
    EXPECT_EQ (brightest, juce::Colour (200, 150, 50)) << "its own amber, not the label's colour";
}

TEST (DisplayComboLook, APromptIsShownWholeWithItsBlanksInTheSetupPagesPortChooser)
{
    // The port chooser's size at the design size; its prompt is longer than 16 letters.
    const auto* chooserRow = SetupLayout::find ("midiInput_k");
    // Ends the test here when the row is not found, since the next lines dereference the pointer.
    ASSERT_NE (chooserRow, nullptr);
    ComboboxQuartzMonoFontRed look;
    juce::ComboBox box;
    box.setBounds (chooserRow->boundsIn (SetupLayout::designWidth, SetupLayout::designHeight));
    box.setLookAndFeel (&look);
    box.setTextWhenNothingSelected (PanelSetup::noMidiSystemPrompt);
    ASSERT_GT (box.getTextWhenNothingSelected().length(), 16);

    const auto image = snapshot (box);
    // The box's one child is its text label. Its bounds are relative to the box, so they can be
    // used directly as columns of the image.
    ASSERT_EQ (box.getNumChildComponents(), 1);
    const auto textArea = box.getChildComponent (0)->getBounds();
    // One pixel above alpha 40 makes a column inked; fainter edge pixels are ignored so that they
    // do not join neighbouring letters.
    const auto inked = [&] (int x)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getAlpha() > 40)
                return true;

        return false;
    };

    // The inked runs (the letters) and the blank runs between them, left to right.
    int first = -1, last = -1, blankRun = 0, inkRun = 0;
    // Widths in columns. For 2 blank, 5 inked, 1 blank, 5 inked, 7 blank, 5 inked and 3 blank
    // columns, letters becomes 5, 5, 5 and gaps becomes 1, 7. The blanks before the first letter
    // and after the last are not gaps between letters and are left out.
    std::vector<int> letters, gaps;
    for (int x = textArea.getX(); x < textArea.getRight(); ++x)
    {
        if (! inked (x))
        {
            // A run of ink is stored at the first blank column after it; on further blank columns
            // inkRun is already 0 and nothing is added.
            if (inkRun > 0)
                letters.push_back (inkRun);

            inkRun = 0;
            ++blankRun;
            continue;
        }

        // Until the first ink is found, first is -1, which keeps the left margin out of the gaps.
        if (first >= 0 && blankRun > 0)
            gaps.push_back (blankRun);

        first = first < 0 ? x : first;
        last = x;
        blankRun = 0;
        ++inkRun;
    }

    ASSERT_FALSE (letters.empty());
    std::sort (letters.begin(), letters.end());
    // The median, so that a few narrow letters, or two that touch, do not distort the measure.
    // Gaps inside a word are narrower than this; the three between four words are not.
    const auto letterWidth = letters[letters.size() / 2];
    EXPECT_EQ (std::count_if (gaps.begin(), gaps.end(), [letterWidth] (int gap) { return gap >= letterWidth; }), 3)
        << "four words, each a letter's room apart as on the instrument's display, not run together";
    // getRight() is one past the last column, so ink in the last column fails too: in an area from
    // 0 to 100, last may be 98 at most.
    EXPECT_LT (last, textArea.getRight() - 1) << "the last letter ends inside the text field, uncut";
    EXPECT_GT (last - first, textArea.getWidth() * 3 / 4) << "no smaller than it must be";
    box.setLookAndFeel (nullptr);
}

TEST (DisplayComboLook, DrawsOnlyAnArrowAndNoArrowWhenDisabled)
{
    ComboboxQuartzMonoFont look;
    juce::ComboBox box;
    box.setSize (120, 16);
    box.setLookAndFeel (&look);

    const auto enabled = snapshot (box);
    // The square at the right end, here columns 104 to 119 of 120. Nothing is selected in the box,
    // so the rest must stay fully transparent.
    const auto arrowArea = juce::Rectangle<int> (box.getWidth() - box.getHeight(), 0, box.getHeight(), box.getHeight());
    EXPECT_GT (maxAlpha (enabled, arrowArea), 200);
    EXPECT_EQ (maxAlpha (enabled, enabled.getBounds().withTrimmedRight (arrowArea.getWidth())), 0)
        << "no background, outline or text";

    box.setEnabled (false);
    EXPECT_TRUE (isBlank (snapshot (box)));
    box.setLookAndFeel (nullptr);
}

TEST (DisplayComboLook, FontHeightsFollowTheBoxAndTheFieldIsOpenToTheOwner)
{
    ComboboxQuartzMonoFont display;
    ComboboxGothamBookFont sans;
    juce::ComboBox box;

    // The height is 10/16 of the box: 16 gives 10, 22 gives 13.75 and 32 gives 20.
    for (auto height : { 16, 22, 32 })
    {
        box.setSize (100, height);
        EXPECT_FLOAT_EQ (display.getComboBoxFont (box).getHeight(), 10.0f * (float) height / 16.0f);
        // The call above also stores the new height in the look's font field, so the order of
        // these two checks matters.
        EXPECT_FLOAT_EQ (display.font.getHeight(), 10.0f * (float) height / 16.0f);
    }

    EXPECT_FLOAT_EQ (sans.getComboBoxFont (box).getHeight(), 12.0f);
    // The box is still 32 high from the loop, yet this look answered 12. Its height comes from the
    // font field, which the owner may change.
    sans.font.setHeight (15.0f);
    EXPECT_FLOAT_EQ (sans.getComboBoxFont (box).getHeight(), 15.0f);
    EXPECT_NE (sans.font.getTypefaceName(), display.font.getTypefaceName());
}

TEST (SelectorLooks, PresetNamesBreakAfter12CharactersAndStopAfter24)
{
    PresetSelectorLookAndFeel look;
    // Rows 20 to 41 of the 42. With 12 letters they must be empty; the 13th letter must put ink
    // there.
    const auto secondLine = juce::Rectangle<int> (0, 20, 208, 22);

    const auto twelve = LabelOn (look, letters (12), 208, 42, 40).paint();
    const auto thirteen = LabelOn (look, letters (13), 208, 42, 40).paint();
    EXPECT_GT (maxAlpha (twelve, twelve.getBounds().withBottom (20)), 128);
    EXPECT_EQ (maxAlpha (twelve, secondLine), 0);
    EXPECT_GT (maxAlpha (thirteen, secondLine), 128);

    EXPECT_TRUE (sameImage (LabelOn (look, letters (30), 208, 42, 40).paint(), LabelOn (look, letters (24), 208, 42, 40).paint()));
}

TEST (SelectorLooks, CategoryShowsOneLineOfAtMost24Characters)
{
    CategorySelectorLookAndFeel look;
    // At 600 pixels wide there is ample room for 24 letters, so it is the letter limit that cuts
    // the text and not the width.
    EXPECT_TRUE (sameImage (LabelOn (look, letters (30), 600, 22, 20).paint(), LabelOn (look, letters (24), 600, 22, 20).paint()));
    EXPECT_FALSE (sameImage (LabelOn (look, letters (23), 600, 22, 20).paint(), LabelOn (look, letters (24), 600, 22, 20).paint()));
}

/** The segment face's own blank is a sliver, so names would run together: in every amber
    read-out a blank takes a letter's room, as on the instrument's display. */
TEST (SelectorLooks, ABlankTakesALettersRoomInEveryReadOut)
{
    const auto rightmostInk = [] (const juce::Image& image)
    {
        // Searches columns from the right and returns the first one with ink, or -1 for an empty
        // picture.
        for (int x = image.getWidth(); --x >= 0;)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt (x, y).getAlpha() > 40)
                    return x;

        return -1;
    };

    PresetSelectorLookAndFeel preset;
    CategorySelectorLookAndFeel category;
    ComboboxQuartzMonoFont chooser;
    struct Case { const char* look; juce::LookAndFeel& lookAndFeel; int width, height, parentHeight; };
    const Case cases[] = {
        { "preset name", preset, 208, 42, 40 },
        { "category", category, 600, 22, 20 },
        { "chooser value", chooser, 300, 16, 0 },
    };

    for (const auto& c : cases)
    {
        // Both texts have five characters. If the blank were narrower than the X it replaces, the
        // D would end in a different column.
        const auto spaced = rightmostInk (LabelOn (c.lookAndFeel, "AB CD", c.width, c.height, c.parentHeight).paint());
        // Without this, two empty pictures would both give -1 and pass as equal.
        EXPECT_GT (spaced, 0) << c.look;
        EXPECT_EQ (spaced, rightmostInk (LabelOn (c.lookAndFeel, "ABXCD", c.width, c.height, c.parentHeight).paint())) << c.look;
    }
}

TEST (SelectorLooks, TextScalesWithTheParentBoxAndWithoutOneAtScaleOne)
{
    struct Case { const char* what; int parentHeight; float presetHeight, categoryHeight; };
    // With a parent, the preset font is 14/40 of the parent's height and the category font 28/40.
    // A parent of 22 gives 14 * 22 / 40 = 7.7 and 28 * 22 / 40 = 15.4.
    const Case cases[] = {
        { "no parent",          0, 14.0f, 14.0f },
        { "design height",     40, 14.0f, 28.0f },
        { "preset box, 42",    42, 14.7f, 29.4f },
        { "category box, 22",  22,  7.7f, 15.4f },
    };

    PresetSelectorLookAndFeel preset;
    CategorySelectorLookAndFeel category;

    for (const auto& c : cases)
    {
        // The picture is thrown away; painting is what makes the look store the scaled height in
        // its font field.
        LabelOn (preset, "FAT BASS", 200, 20, c.parentHeight).paint();
        LabelOn (category, "BASS", 200, 20, c.parentHeight).paint();
        EXPECT_NEAR (preset.font.getHeight(), c.presetHeight, 1e-4) << c.what;
        EXPECT_NEAR (category.font.getHeight(), c.categoryHeight, 1e-4) << c.what;
    }

    // A parent of the design height 40 is scale one for preset names, so it must give the same
    // picture as no parent.
    EXPECT_TRUE (sameImage (LabelOn (preset, "FAT BASS", 200, 42).paint(), LabelOn (preset, "FAT BASS", 200, 42, 40).paint()));
}

TEST (SelectorLooks, DisabledTextAtHalfAlphaAndEditedLabelsOnlyFillTheirBackground)
{
    PresetSelectorLookAndFeel look;
    LabelOn enabled (look, "FAT BASS", 208, 42, 40), disabled (look, "FAT BASS", 208, 42, 40);
    disabled.label.setEnabled (false);
    const auto lit = enabled.paint(), dimmed = disabled.paint();
    EXPECT_EQ (maxAlpha (lit, lit.getBounds()), 255);
    EXPECT_NEAR (maxAlpha (dimmed, dimmed.getBounds()), 128, 1);

    enabled.label.setColour (juce::Label::backgroundColourId, juce::Colours::red);
    const auto filled = enabled.paint();
    EXPECT_EQ (filled.getPixelAt (1, 1), juce::Colours::red);
}

TEST (SelectorLooks, BoxFontsAndListItemSizes)
{
    PresetSelectorLookAndFeel preset;
    CategorySelectorLookAndFeel category;
    juce::ComboBox box;
    box.setSize (208, 42);

    EXPECT_FLOAT_EQ (preset.getComboBoxFont (box).getHeight(), 14.0f);
    EXPECT_NE (preset.getComboBoxFont (box).getTypefaceName(), preset.font.getTypefaceName()) << "a plain font";
    EXPECT_FLOAT_EQ (category.getComboBoxFont (box).getHeight(), 14.0f);
    EXPECT_EQ (category.getComboBoxFont (box).getTypefaceName(), category.font.getTypefaceName());
    EXPECT_FLOAT_EQ (preset.getPopupMenuFont().getHeight(), 15.0f);

    struct Case { bool separator; const char* text; int standardHeight; int width, height; };
    // The sizes are fixed: a separator is 50 by 14 and a name 100 by 17, whether the name is short
    // or long and the standard height 16 or 30.
    const Case cases[] = {
        { true, "", 16, 50, 14 }, { false, "BASS", 16, 100, 17 },
        { false, "A MUCH LONGER CATEGORY NAME THAN FITS", 30, 100, 17 },
    };

    for (auto* look : std::initializer_list<juce::LookAndFeel*> { &preset, &category })
        for (const auto& c : cases)
        {
            // Zeroed for each case, so a size left unset cannot pass on the previous case's
            // result.
            int width = 0, height = 0;
            look->getIdealPopupMenuItemSize (c.text, c.separator, c.standardHeight, width, height);
            EXPECT_EQ (width, c.width);
            EXPECT_EQ (height, c.height);
        }
}

TEST (SelectorLooks, ListBackgroundHasAStripeEveryThirdRow)
{
    CategorySelectorLookAndFeel look;
    const auto background = juce::Colour (0xff202020);
    look.setColour (juce::PopupMenu::backgroundColourId, background);

    juce::Image image (juce::Image::ARGB, 100, 20, true, juce::SoftwareImageType());
    {
        // The inner scope ends the Graphics object before the pixels are read, so the drawing is
        // complete by then.
        juce::Graphics g (image);
        look.drawPopupMenuBackground (g, 100, 20);
    }

    // The stripe colour is translucent, with alpha 0x2b (43 of 255), so the expected pixel is its
    // blend over the background. Rows 0, 3, 6 and on to 18 carry it.
    const auto stripe = background.overlaidWith (juce::Colour (0x2badd8e6));
    for (int y = 0; y < 20; ++y)
    {
        EXPECT_EQ (image.getPixelAt (0, y), y % 3 == 0 ? stripe : background) << "row " << y;
        EXPECT_EQ (image.getPixelAt (99, y), image.getPixelAt (0, y)) << "full width, row " << y;
    }
}

TEST (SelectorLooks, BoxDrawsItsOwnColoursAndAnArrowOnlyWhenEnabled)
{
    PresetSelectorLookAndFeel look;
    juce::ComboBox box;
    box.setSize (208, 42);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::blue);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::green);
    box.setColour (juce::ComboBox::arrowColourId, juce::Colours::red);
    box.setLookAndFeel (&look);

    // Takes a fresh snapshot on each call, so it sees the box's current enabled state. Only the
    // square at the right end is searched, columns 166 to 207, and for pure red.
    auto hasArrowColour = [&box]
    {
        const auto image = snapshot (box);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = box.getWidth() - box.getHeight(); x < box.getWidth(); ++x)
                if (image.getPixelAt (x, y) == juce::Colours::red)
                    return true;
        return false;
    };

    const auto image = snapshot (box);
    // Green in column 0 and blue already in column 1 show that the outline is exactly one pixel
    // wide on this side.
    EXPECT_EQ (image.getPixelAt (0, 20), juce::Colours::green) << "a 1-pixel outline";
    EXPECT_EQ (image.getPixelAt (1, 20), juce::Colours::blue);
    EXPECT_TRUE (hasArrowColour());

    box.setEnabled (false);
    EXPECT_FALSE (hasArrowColour());
    box.setLookAndFeel (nullptr);
}
