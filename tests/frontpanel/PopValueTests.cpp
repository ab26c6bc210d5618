/*
 * Checks the pop-up that shows a parameter's value beside a control: where it is placed, when its
 * text and place are held, what it paints and how it acts around its fade-out. All but the last
 * test build a Page, set the bounds of a control, call showAt and read the pop-up's state back.
 * Their expected numbers rest on a page 1440 wide and a pop-up of 60 x 41. The last test needs no
 * page: it sizes a pop-up alone and draws the texts of the parameter table through its label.
 */
#include <gtest/gtest.h>
#include "BinaryData.h"
#include "ControlTestSupport.h"
#include "DrawnGlyphs.h"
#include "ParametersManager.h"
#include "Qln52PopValue.h"

using namespace ControlTestSupport;

namespace
{
    // The side is chosen by comparing the control's x with half the page's width, so 1440 puts the
    // border at 720.
    struct Page
    {
        Page()
        {
            page.setSize (1440, 526);
            page.addAndMakeVisible (popup);
            popup.setSize (60, 41);
            // addAndMakeVisible has just made the pop-up visible; hiding it lets a later
            // isVisible() prove that showAt brought it up.
            popup.hide();
            page.addAndMakeVisible (control);
        }

        // Members are destroyed in reverse order, so the pop-up goes first, while the control and
        // the page still exist.
        juce::Component page, control;
        Qln52PopValue popup;
    };
}

TEST (PopValue, SitsRightOfControlsInTheLeftHalfAndLeftOfTheOthers)
{
    struct Case { juce::Rectangle<int> control; juce::Point<int> expected; bool mirrored; };
    // With a pop-up of 60 x 41, x = 720 still counts as left: 720 + 72 = 792. At 721 it flips to
    // 721 - 60 = 661. The y is the control's centre less the pop-up's height, 139 - 41 = 98; in
    // the last row 1550 - 41 = 1509 is cut to 1000.
    const Case cases[] = {
        { { 720, 100, 72, 78 }, { 792, 98 }, false },
        { { 721, 100, 72, 78 }, { 661, 98 }, true },
        { { 0, 0, 40, 20 }, { 40, 0 }, false },         // centre y 10: 10 - 41 limited to 0
        { { 1000, 1500, 40, 100 }, { 940, 1000 }, true }, // limited to 1000 below
    };

    for (const auto& c : cases)
    {
        Page p;
        p.control.setBounds (c.control);
        p.popup.showAt (&p.control, 98);
        EXPECT_EQ (p.popup.getPosition(), c.expected) << c.control.toString();
        EXPECT_EQ (p.popup.isMirrored(), c.mirrored) << c.control.toString();
        EXPECT_TRUE (p.popup.isVisible());
        EXPECT_EQ (p.popup.getAlpha(), 1.0f) << "shown at once, no fade-in";
        EXPECT_EQ (p.popup.getParamId(), 98);
        EXPECT_EQ (p.popup.getAttachedComponent(), &p.control);
    }
}

// Without a parent there is no page to place against, so the position stays, yet the pop-up is
// still shown and attached.
TEST (PopValue, AControlWithoutParentLeavesThePopUpWhereItWas)
{
    Page p;
    p.popup.setTopLeftPosition (5, 6);
    juce::Component orphan;
    orphan.setBounds (900, 300, 40, 40);
    p.popup.showAt (&orphan, 7);
    EXPECT_EQ (p.popup.getPosition(), juce::Point<int> (5, 6));
    EXPECT_TRUE (p.popup.isVisible());
    EXPECT_EQ (p.popup.getAttachedComponent(), &orphan);
}

TEST (PopValue, HidingIsImmediateAndTheBubbleMovesWithoutAFade)
{
    Page p;
    juce::Component other;
    p.page.addAndMakeVisible (other);
    other.setBounds (100, 100, 40, 40);
    p.control.setBounds (900, 100, 40, 40);

    p.popup.showAt (&other, 1);
    // A second show with no hide between: x goes from 100 + 40 = 140 to 900 - 60 = 840, read back
    // before any message is pumped.
    p.popup.showAt (&p.control, 98);
    EXPECT_EQ (p.popup.getX(), 840);
    p.popup.hide();
    EXPECT_FALSE (p.popup.isVisible());
}

TEST (PopValue, WhileTypingNeitherTextNorPlaceChanges)
{
    Page p;
    p.control.setBounds (100, 100, 40, 40);
    p.popup.setText ("1.00", 5);
    p.popup.showAt (&p.control, 5);
    const auto placed = p.popup.getPosition();
    // An open editor locks the pop-up. If the id changed now, the number being typed for parameter
    // 5 would belong to parameter 98.
    p.popup.getLabel()->showEditor();
    ASSERT_TRUE (p.popup.getLabel()->isBeingEdited());

    juce::Component elsewhere;
    p.page.addAndMakeVisible (elsewhere);
    elsewhere.setBounds (1000, 300, 40, 40);
    p.popup.setText ("anything", 98);
    p.popup.showAt (&elsewhere, 98);
    EXPECT_EQ (p.popup.getLabel()->getText(), "1.00");
    EXPECT_EQ (p.popup.getParamId(), 5);
    EXPECT_EQ (p.popup.getPosition(), placed);

    // Passing true discards what was typed. With the editor closed the lock is gone, and setText
    // changes text and id again.
    p.popup.getLabel()->hideEditor (true);
    p.popup.setText ("2.00", 98);
    EXPECT_EQ (p.popup.getLabel()->getText(), "2.00");
    EXPECT_EQ (p.popup.getParamId(), 98);
}

TEST (PopValue, ClicksPassThroughToTheControlUnderneath)
{
    Page p;
    p.control.setBounds (100, 100, 72, 78);
    p.popup.showAt (&p.control, 98);
    // The pop-up now covers x 100 to 160 and y 100 to 141, so the control's centre at (136, 139)
    // lies within its box.
    p.popup.setTopLeftPosition (p.control.getPosition());
    // getComponentAt finds nothing in an invisible component, and a new component starts out
    // invisible.
    p.page.setVisible (true);
    EXPECT_EQ (p.page.getComponentAt (p.control.getBounds().getCentre()), &p.control);
}

TEST (PopValue, TheLabelFillsTheUpperPartAndTheBubbleIsPainted)
{
    Page p;
    EXPECT_EQ (p.popup.getLabel()->getBounds(), juce::Rectangle<int> (0, 0, 60, 25));
    EXPECT_EQ (p.popup.getLabel()->getName(), "new label");

    for (bool mirrored : { false, true })
    {
        p.control.setBounds (mirrored ? 1000 : 100, 100, 40, 40);
        p.popup.showAt (&p.control, 1);
        // The image starts transparent, so full alpha at row 35, below the label's bottom edge at
        // 25, must come from the bubble.
        juce::Image image (juce::Image::ARGB, 60, 41, true);
        juce::Graphics g (image);
        p.popup.paintEntireComponent (g, true);
        // The bubble's box fills the pop-up: its bottom edge is drawn too, below the label.
        EXPECT_EQ (image.getPixelAt (30, 35).getAlpha(), 255) << mirrored;
        EXPECT_EQ (image.getPixelAt (30, 35), juce::Colour (54, 35, 20)) << mirrored;
    }
}

TEST (PopValue, AShowDuringOrAfterAFadeStaysAndPaintsTheValue)
{
    // Shown again while the old bubble still dissolves, or after it has gone.
    for (const bool fadeEnded : { false, true })
    {
        SCOPED_TRACE (fadeEnded ? "after the fade" : "during the fade");
        Page p;
        p.page.addToDesktop (0);   // the fade runs only for a bubble on screen
        p.page.setVisible (true);
        juce::Component other;
        p.page.addAndMakeVisible (other);
        other.setBounds (300, 100, 40, 40);
        p.control.setBounds (100, 100, 40, 40);
        p.popup.setText ("8.88", 5);

        const auto textPixelsShown = [&p]
        {
            const auto image = p.page.createComponentSnapshot (p.popup.getBounds(), true, 1.0f);
            int count = 0;

            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (image.getPixelAt (x, y).getRed() > 150)   // the amber text; the bubble is dark
                        ++count;

            return count;
        };

        // The dissolving image: a stand-in the fade puts beside the bubble until it ends.
        const auto fadingImage = [&] () -> juce::Component*
        {
            // Looked up afresh on each call, because the picture leaves the page when its fade
            // ends and a kept pointer would go stale.
            for (auto* child : p.page.getChildren())
                if (child != &p.popup && child != &p.control && child != &other)
                    return child;

            return nullptr;
        };

        p.popup.showAt (&p.control, 5);
        const auto firstShow = textPixelsShown();
        // Without this floor, a pop-up that never paints its text would pass the last comparison
        // with 0 equal to 0.
        ASSERT_GT (firstShow, 20);

        p.popup.hide();
        ASSERT_GE (pumpMessagesUntil ([&] { return fadingImage() != nullptr && fadingImage()->getAlpha() < 1.0f; }), 0)
            << "the fade has begun";

        if (fadeEnded)
        {
            ASSERT_GE (pumpMessagesUntil ([&] { return fadingImage() == nullptr; }), 0);
        }

        p.popup.showAt (&other, 5);
        // Waits until the old fade is over, so an ending that hid the pop-up again or changed its
        // alpha would show below.
        ASSERT_GE (pumpMessagesUntil ([&] { return fadingImage() == nullptr; }), 0) << "past the end of any fade";
        EXPECT_TRUE (p.popup.isVisible());
        EXPECT_EQ (p.popup.getAlpha(), 1.0f);
        EXPECT_EQ (p.popup.getX(), other.getRight());
        EXPECT_EQ (textPixelsShown(), firstShow);
    }
}

/** Every text a parameter's value can show, in the bubble of the design size and as a window
    1040 wide shows it: its ink as the label draws it lies inside the label, with no ellipsis. */
TEST (PopValue, EveryValueOfEveryParameterShowsWhole)
{
    const ParametersManager parameters (BinaryData::ParameterTable_csv, BinaryData::ParameterTable_csvSize);
    Qln52PopValue popup;
    auto& label = *popup.getLabel();
    int cut = 0;

    // The second size is the first scaled by 1040 / 1440: 60 becomes 43.3 and 33 becomes 23.8,
    // rounded to 43 x 24.
    for (const auto& size : { juce::Point<int> (60, 33), juce::Point<int> (43, 24) })
    {
        popup.setSize (size.x, size.y);
        const auto box = label.getLocalBounds().toFloat();

        for (int id = 0; id < parameters.getNumParameters(); ++id)
        {
            const auto& row = parameters.getRowInfo (id);
            // One step per whole unit of the range: 0 to 100 gives 101 values. The lower limit of
            // 1 keeps the division below from dividing by zero; wider ranges than 1024 are
            // sampled.
            const auto steps = juce::jlimit (1, 1024, (int) (row.max - row.min));
            juce::StringArray texts;

            for (int step = 0; step <= steps; ++step)
                texts.addIfNotAlreadyThere (parameters.getParameterTextForHostValue (id, (float) step / (float) steps));

            for (const auto& text : texts)
            {
                popup.setText (text, id);
                const auto glyphs = DrawnGlyphs::of (label, 1.0f);
                const auto whole = std::none_of (glyphs.begin(), glyphs.end(), [box] (const auto& g) { return DrawnGlyphs::isCut (g, box); })
                                   && ! DrawnGlyphs::endsInEllipsis (glyphs, text);

                // Only the first 20 cut texts are reported one by one, but the count goes on and
                // the check at the end still fails.
                if (! whole && ++cut <= 20)
                    ADD_FAILURE() << "\"" << text << "\" of parameter " << id << " is cut at " << size.x << " x " << size.y;
            }
        }
    }

    EXPECT_EQ (cut, 0);
}
