/*
 * Checks how EditorLook::setOverallStyle dresses the controls of a page: which look each child
 * gets from its type and size, and which colours, fonts, cursors and slider settings come with it.
 * Tables of cases build controls through function pointers, put each on a page of its own, style
 * the page and read the result back from the control. The looks handed out are members of the
 * EditorLook, so a control must let go of its look before that object is destroyed. Styling
 * happens only when it is called, so a control that is resized later has to be styled again.
 */
#include <gtest/gtest.h>
#include "EditorLook.h"
#include "LookTestSupport.h"
#include "Qln52Slider.h"
#include "Qln52_NumSlider.h"
#include "SequencerModAmountSlider.h"
#include "SetupVarianceSlider.h"

using namespace LookTestSupport;

namespace
{
    // Written out here instead of read from EditorLook, so that a change of the colour there makes
    // these tests fail.
    const juce::Colour amber (200, 150, 50);

    /** A page of one child; the page deletes its child before the look goes. */
    struct StyledPage
    {
        explicit StyledPage (std::unique_ptr<juce::Component> control, int width, int height)
            : child (std::move (control))
        {
            child->setSize (width, height);
            // This does not pass ownership: the page only refers to the child, and the unique_ptr
            // deletes it.
            page.addAndMakeVisible (*child);
        }

        ~StyledPage()  { child->setLookAndFeel (nullptr); }

        // Members are destroyed in reverse order, so the child goes first and can still remove
        // itself from the page.
        juce::Component page;
        std::unique_ptr<juce::Component> child;
    };

    // Builds a control from a name, so Control needs a constructor that takes a juce::String.
    // Returning the base type gives all versions the same signature, which lets them share one
    // column of a case table.
    template <typename Control>
    std::unique_ptr<juce::Component> make()  { return std::make_unique<Control> (juce::String ("control")); }

    // This and the specialisations below build their control without a name.
    template <>
    std::unique_ptr<juce::Component> make<juce::ComboBox>()  { return std::make_unique<juce::ComboBox>(); }

    template <>
    std::unique_ptr<juce::Component> make<juce::ImageButton>()  { return std::make_unique<juce::ImageButton>(); }

    template <>
    std::unique_ptr<juce::Component> make<juce::Label>()  { return std::make_unique<juce::Label>(); }

    template <>
    std::unique_ptr<juce::Component> make<juce::TextEditor>()  { return std::make_unique<juce::TextEditor>(); }

    // The cast is to a reference, so a field of the wrong type throws std::bad_cast instead of
    // giving a null pointer. A null result therefore means that the field itself has no label.
    template <typename Field>
    juce::Label* labelOf (juce::Component& field)  { return dynamic_cast<Field&> (field).getLabel(); }

    bool hasPointingHand (juce::Component& c)
    {
        return c.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor);
    }
}

TEST (EditorLookStyle, GivesEachChildItsLookByTypeAndExactSize)
{
    EditorLook look;
    using Factory = std::unique_ptr<juce::Component> (*)();
    // A null expected look means that the child is given none and falls back to JUCE's default.
    struct Case { const char* what; Factory make; int width, height; juce::LookAndFeel* expected; };

    // Many sizes come in pairs one pixel apart, to pin the exact match. A 126 by 127 slider still
    // gets the big knob look, but at 126 by 128 it falls back to the setup slider look. A button
    // of an unlisted size has no such fallback and stays unstyled.
    const Case cases[] = {
        { "slider 126x126",        make<juce::Slider>,      126, 126, &look.knobBigLookAndFeel },
        { "knob 126x127",          make<Qln52Slider>,       126, 127, &look.knobBigLookAndFeel },
        { "slider 126x128",        make<juce::Slider>,      126, 128, &look.setupSliderThumbLookAndFeel },
        { "knob 72x78",            make<Qln52Slider>,        72,  78, &look.knobSmall280LookAndFeel },
        { "knob 72x77",            make<Qln52Slider>,        72,  77, &look.setupSliderThumbLookAndFeel },
        { "wheel 34x167",          make<juce::Slider>,       34, 167, &look.wheelLookAndFeel },
        { "slider 34x166",         make<juce::Slider>,       34, 166, &look.setupSliderThumbLookAndFeel },
        { "switch 76x88",          make<Qln52Slider>,        76,  88, &look.chickenheadX6LookAndFeel },
        { "switch 76x87",          make<Qln52Slider>,        76,  87, &look.chickenheadX4LookAndFeel },
        { "numeric field",         make<Qln52_NumSlider>,    55,  20, &look.setupSliderThumbLookAndFeel },
        { "amount field",          make<SequencerModAmountSlider>, 40, 20, &look.setupSliderThumbLookAndFeel },
        { "variance field",        make<SetupVarianceSlider>, 70, 20, &look.setupSliderThumbLookAndFeel },
        { "combo box",             make<juce::ComboBox>,    120,  16, &look.comboboxQuartzMonoFont },
        { "image button 36x24",    make<juce::ImageButton>,  36,  24, &look.pushbuttonRectangleLookAndFeel },
        { "image button 36x25",    make<juce::ImageButton>,  36,  25, &look.pushbuttonRectangleLookAndFeel },
        { "text button 36x24",     make<juce::TextButton>,   36,  24, &look.pushbuttonRectangleLookAndFeel },
        { "image button 26x26",    make<juce::ImageButton>,  26,  26, &look.pushbuttonRoundLookAndFeel },
        { "toggle button 26x26",   make<juce::ToggleButton>, 26,  26, &look.pushbuttonRoundLookAndFeel },
        { "image button 36x26",    make<juce::ImageButton>,  36,  26, nullptr },
        { "image button 26x27",    make<juce::ImageButton>,  26,  27, nullptr },
        { "label",                 make<juce::Label>,        36,  24, nullptr },
        { "text editor",           make<juce::TextEditor>,   72,  78, nullptr },
    };

    for (const auto& c : cases)
    {
        // Built anew for each case and destroyed at the end of the pass, while the look declared
        // above still exists.
        StyledPage styled (c.make(), c.width, c.height);
        look.setOverallStyle (&styled.page);
        EXPECT_EQ (&styled.child->getLookAndFeel(), c.expected != nullptr ? c.expected : &juce::LookAndFeel::getDefaultLookAndFeel())
            << c.what;

        const bool isButton = dynamic_cast<juce::Button*> (styled.child.get()) != nullptr;
        const bool isCombo = dynamic_cast<juce::ComboBox*> (styled.child.get()) != nullptr;
        // The cursor depends on the type alone: the 36 by 26 and 26 by 27 image buttons get no
        // look but must still show the pointing hand.
        EXPECT_EQ (hasPointingHand (*styled.child), isButton || isCombo) << c.what;
    }
}

TEST (EditorLookStyle, SlidersSnapToTheMouseAndMaySwapIntoVelocityMode)
{
    EditorLook look;
    StyledPage styled (make<Qln52Slider>(), 72, 78);
    look.setOverallStyle (&styled.page);
    auto& slider = dynamic_cast<juce::Slider&> (*styled.child);

    EXPECT_TRUE (slider.getSliderSnapsToMousePosition());
    EXPECT_DOUBLE_EQ (slider.getVelocitySensitivity(), 0.5);
    EXPECT_EQ (slider.getVelocityThreshold(), 1);
    EXPECT_DOUBLE_EQ (slider.getVelocityOffset(), 0.0);
    // Velocity mode is off, but the user can switch to it during a drag by holding a modifier key.
    // The sensitivity, threshold and offset above apply only then.
    EXPECT_TRUE (slider.getVelocityModeIsSwappable());
    EXPECT_FALSE (slider.getVelocityBasedMode());
}

TEST (EditorLookStyle, ComboBoxesBecomeAmberReadOutsWithoutFaceOrOutline)
{
    EditorLook look;
    StyledPage styled (make<juce::ComboBox>(), 120, 16);
    look.setOverallStyle (&styled.page);
    auto& box = dynamic_cast<juce::ComboBox&> (*styled.child);

    // findColour looks at the box's own colours first and then asks its look, so these checks hold
    // whichever of the two supplies the colour.
    EXPECT_EQ (box.findColour (juce::ComboBox::arrowColourId), amber);
    EXPECT_EQ (box.findColour (juce::ComboBox::textColourId), amber);

    for (auto id : { juce::ComboBox::buttonColourId, juce::ComboBox::outlineColourId, juce::ComboBox::backgroundColourId })
        EXPECT_EQ (box.findColour (id), juce::Colours::transparentBlack);
}

TEST (EditorLookStyle, TextEditorsTypeInTheDisplayFont)
{
    EditorLook look;
    StyledPage styled (make<juce::TextEditor>(), 150, 24);
    look.setOverallStyle (&styled.page);
    auto& editor = dynamic_cast<juce::TextEditor&> (*styled.child);
    // Typed after the styling, because getFont() reports the font used for new text.
    editor.insertTextAtCaret ("ABC");

    EXPECT_EQ (editor.getFont().getTypefaceName(), look.displayFont.getTypefaceName());
    EXPECT_FLOAT_EQ (editor.getFont().getHeight(), look.displayFont.getHeight());
}

TEST (EditorLookStyle, NumericFieldLabelsTurnAmberOnTransparentAndBlackOnWhileEdited)
{
    EditorLook look;

    struct Case
    {
        const char* what;
        std::unique_ptr<juce::Component> (*make)();
        juce::Label* (*labelOf) (juce::Component&);
        int width, height;
        // True where styling changes only the typeface and keeps the label's own font height;
        // false where the label takes the display font's height as well.
        bool keepsHeight;
    };

    const Case cases[] = {
        { "numeric field", make<Qln52_NumSlider>, labelOf<Qln52_NumSlider>, 55, 20, true },
        { "variance field", make<SetupVarianceSlider>, labelOf<SetupVarianceSlider>, 70, 20, true },
        { "amount field", make<SequencerModAmountSlider>, labelOf<SequencerModAmountSlider>, 40, 20, false },
    };

    for (const auto& c : cases)
    {
        StyledPage styled (c.make(), c.width, c.height);
        auto* label = c.labelOf (*styled.child);
        ASSERT_NE (label, nullptr) << c.what;
        // Set away from 1 beforehand, so the check below can tell a label that styling resets to 1
        // from one that it leaves alone at 0.5.
        label->setMinimumHorizontalScale (0.5f);
        // Has to be read before styling, which may replace the label's font.
        const auto heightBefore = label->getFont().getHeight();

        look.setOverallStyle (&styled.page);

        EXPECT_EQ (label->findColour (juce::Label::textColourId), amber) << c.what;
        // These are the colours at rest; the white background and black text checked below apply
        // only while the number is being edited.
        for (auto id : { juce::Label::backgroundColourId, juce::Label::outlineColourId, juce::Label::outlineWhenEditingColourId })
            EXPECT_EQ (label->findColour (id), juce::Colours::transparentBlack) << c.what;
        EXPECT_EQ (label->findColour (juce::Label::backgroundWhenEditingColourId), juce::Colours::white) << c.what;
        EXPECT_EQ (label->findColour (juce::Label::textWhenEditingColourId), juce::Colours::black) << c.what;

        EXPECT_EQ (label->getFont().getTypefaceName(), look.displayFont.getTypefaceName()) << c.what;
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), c.keepsHeight ? heightBefore : look.displayFont.getHeight()) << c.what;
        EXPECT_FLOAT_EQ (label->getMinimumHorizontalScale(), c.keepsHeight ? 1.0f : 0.5f) << c.what;

        // Written straight into the label without a notification, so the slider's value plays no
        // part in what is drawn.
        label->setText ("88", juce::dontSendNotification);
        const auto image = snapshot (*styled.child);
        EXPECT_GT (maxAlpha (image, image.getBounds()), 128) << c.what << ": the number shows";
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << c.what << ": on a transparent background";
    }
}

TEST (EditorLookStyle, OnlyDirectChildrenAreStyledAndARestyleFollowsNewSizes)
{
    EditorLook look;
    juce::Component page, group;
    Qln52Slider knob ("p_Filter_Cutoff"), nested ("p_Nested");
    knob.setSize (72, 78);
    nested.setSize (72, 78);
    // addChildComponent leaves the children invisible, so this also shows that styling does not
    // depend on visibility.
    page.addChildComponent (knob);
    page.addChildComponent (group);
    group.addChildComponent (nested);

    juce::Component empty;
    // A page without children must be accepted and simply do nothing.
    look.setOverallStyle (&empty);
    look.setOverallStyle (&page);
    EXPECT_EQ (&knob.getLookAndFeel(), &look.knobSmall280LookAndFeel);
    // The nested knob has the same size as the styled one, so only its place inside the group
    // explains why it keeps the default look.
    EXPECT_EQ (&nested.getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());

    knob.setSize (126, 126);
    EXPECT_EQ (&knob.getLookAndFeel(), &look.knobSmall280LookAndFeel) << "a resize alone keeps the look";
    // The second call replaces the look chosen for 72 by 78 with the one for 126 by 126.
    look.setOverallStyle (&page);
    EXPECT_EQ (&knob.getLookAndFeel(), &look.knobBigLookAndFeel);

    knob.setLookAndFeel (nullptr);
}

TEST (EditorLookStyle, EachEditorsLooksAreItsOwnSoClosingOneLeavesTheOtherDrawing)
{
    // Held by pointer so that it can be destroyed in the middle of the test, while the second one
    // stays in use.
    auto first = std::make_unique<EditorLook>();
    EditorLook second;

    // Both knobs get the same style, range and size, and no text box, so the snapshots show the
    // drawn knob alone. The size is set before styling because it selects the look.
    auto knobOn = [] (EditorLook& look, juce::Component& page, Qln52Slider& knob)
    {
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setRange (0.0, 16383.0, 1.0);
        knob.setSize (72, 78);
        page.addAndMakeVisible (knob);
        look.setOverallStyle (&page);
    };

    juce::Component secondPage;
    Qln52Slider secondKnob ("p_Filter_Cutoff");
    knobOn (second, secondPage, secondKnob);
    // Taken before the first look is used at all, as the reference for the comparison at the end.
    const auto before = snapshot (secondKnob);

    {
        juce::Component firstPage;
        Qln52Slider firstKnob ("p_Filter_Cutoff");
        knobOn (*first, firstPage, firstKnob);
        EXPECT_NE (&firstKnob.getLookAndFeel(), &secondKnob.getLookAndFeel());
        // The knob lets go of its look, and then leaves the scope with its page, before the look
        // is destroyed below.
        firstKnob.setLookAndFeel (nullptr);
    }

    first.reset();
    // Two blank pictures would also be equal, so the reference must be shown to contain a knob.
    EXPECT_FALSE (isBlank (before));
    EXPECT_TRUE (sameImage (snapshot (secondKnob), before));
    secondKnob.setLookAndFeel (nullptr);
}
