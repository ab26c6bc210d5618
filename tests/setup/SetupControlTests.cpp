/*
 * Tests the setup page's controls one at a time, with no page or instrument behind them: the LED
 * switches, the pitch variance field and the two looks of the port choosers. The switch tests
 * share one table, whose rows say how to build a switch and which lamps belong to which value, and
 * host each switch with a listener that counts changes. The field tests pass values and text
 * through the field's label in both directions. The look tests paint a combo box into an image,
 * then count its red and amber pixels or compare it with a second image.
 */
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include "../frontpanel/ControlTestSupport.h"
#include "ComboboxQuartzMonoFont.h"
#include "ComboboxQuartzMonoFontRed.h"
#include "LookTestSupport.h"
#include "SetupVarianceSlider.h"
#include "Setup_OutFiltersSwitch.h"
#include "Setup_UsbDinSwitch.h"
#include "Setup_arp_midi_output_mode.h"
#include "Setup_arp_transpose_main.h"
#include "Setup_keyboard_priority.h"
#include "Setup_knob_mode_k.h"
#include "Setup_send_clockSwitch.h"

using namespace ControlTestSupport;

namespace
{
    using Make = std::function<std::unique_ptr<SetupLedSwitch>()>;

    // Returns a factory, not a switch: the table below is built during static initialisation,
    // before any test runs, and must not create components that early.
    template <typename Switch>
    Make make()  { return [] { return std::make_unique<Switch> ("setting"); }; }

    /** lit[v]: the lamps lit for value v, by lamp number; keyLit: the top value lights the key. */
    struct Kind
    {
        const char* name;
        Make create;
        // Highest value of the range 0 to top in steps of 1, so lit needs top + 1 entries.
        int top;
        juce::Rectangle<int> designBounds;
        // Indexed by value. Each inner list must be in ascending order, because Placed::lit()
        // sorts what it collects before the two are compared.
        std::vector<std::vector<int>> lit;
        bool keyLitAtTop = false;
    };

    // Two tests pick rows by index, kinds[1] and kinds[3], so new rows belong at the end. In the
    // Setup_UsbDinSwitch row the two lamps add up like bits: value 3 lights both 1 and 2.
    // Setup_send_clockSwitch lights no lamp at its top value 2, where the lit key tells it apart
    // from 0.
    const Kind kinds[] = {
        { "Setup_knob_mode", make<Setup_knob_mode>(), 2, { 0, 0, 49, 70 }, { { 0 }, { 1 }, { 2 } } },
        { "Setup_keyboard_priority", make<Setup_keyboard_priority>(), 3, { 0, 0, 49, 86 }, { { 0 }, { 1 }, { 2 }, { 3 } } },
        { "Setup_arp_transpose_main", make<Setup_arp_transpose_main>(), 1, { 0, 0, 49, 54 }, { { 0 }, { 1 } } },
        { "Setup_OutFiltersSwitch", make<Setup_OutFiltersSwitch>(), 1, { 0, 0, 37, 54 }, { { 0 }, { 1 } } },
        { "Setup_arp_midi_output_mode", make<Setup_arp_midi_output_mode>(), 1, { 0, 0, 42, 38 }, { { 0 }, { 1 } } },
        { "Setup_UsbDinSwitch", make<Setup_UsbDinSwitch>(), 3, { 0, 0, 36, 53 }, { {}, { 1 }, { 2 }, { 1, 2 } } },
        { "Setup_send_clockSwitch", make<Setup_send_clockSwitch>(), 2, { 0, 0, 37, 38 }, { {}, { 1 }, {} }, true },
    };

    /** A switch as the page holds it: ranged, listened to, on a parent. */
    struct Placed
    {
        explicit Placed (const Kind& k) : ledSwitch (k.create())
        {
            // The range comes first and the listener last, so nothing done while setting up can
            // enter the count of changes.
            ledSwitch->setRange (0.0, k.top, 1.0);
            parent.setSize (200, 200);
            parent.addAndMakeVisible (*ledSwitch);
            ledSwitch->addListener (&listener);
        }

        std::vector<int> lit()
        {
            std::vector<int> numbers;

            // A lamp is identified by the digits that end its name, not by its index, so a switch
            // whose lamps start at 1 reports 1 and 2.
            for (int i = 0; i < ledSwitch->getNumLamps(); ++i)
                if (ledSwitch->getLamp (i).getToggleState())
                    numbers.push_back (ledSwitch->getLamp (i).getName().getTrailingIntValue());

            std::sort (numbers.begin(), numbers.end());
            return numbers;
        }

        // triggerClick() only posts the click; the value changes while settle() lets the messages
        // run.
        void push()  { ledSwitch->getKey().triggerClick(); settle(); }

        // Declared before the switch and therefore destroyed after it, so the switch can still
        // detach itself from a living parent.
        RecordingParent parent;
        std::unique_ptr<SetupLedSwitch> ledSwitch;
        CountingSliderListener listener;
    };
}

TEST (SetupLedSwitches, EachPushStepsTheValueAndTheLampsFollowWrappingAfterTheTop)
{
    for (const auto& k : kinds)
    {
        Placed placed (k);
        EXPECT_EQ (placed.ledSwitch->getBounds(), k.designBounds) << k.name;
        EXPECT_EQ (placed.lit(), k.lit[0]) << k.name << ": a fresh switch shows 0";

        // One push more than top, to cover the wrap: with top = 2 the expected values are 1, 2, 0.
        // The change count must equal the step, so the wrap back to 0 has to notify as well.
        for (int step = 1; step <= k.top + 1; ++step)
        {
            placed.push();
            const auto value = step % (k.top + 1);
            EXPECT_EQ (placed.ledSwitch->getValue(), value) << k.name;
            EXPECT_EQ (placed.lit(), k.lit[(size_t) value]) << k.name << " at " << value;
            EXPECT_EQ (placed.ledSwitch->isKeyLit(), k.keyLitAtTop && value == k.top) << k.name << " at " << value;
            EXPECT_EQ (placed.listener.changes, step) << k.name << ": the page hears every push";
        }
    }
}

TEST (SetupLedSwitches, AValueSetSilentlyRelightsTheLampsWithoutCallingBack)
{
    for (const auto& k : kinds)
    {
        Placed placed (k);

        // Counts down from the top because a new switch already stands at 0; this way each call,
        // the last one to 0 included, is a real change of value.
        for (int value = k.top; value >= 0; --value)
        {
            placed.ledSwitch->setValue (value, juce::dontSendNotification);
            settle();
            EXPECT_EQ (placed.lit(), k.lit[(size_t) value]) << k.name << " at " << value;
            EXPECT_EQ (placed.ledSwitch->isKeyLit(), k.keyLitAtTop && value == k.top) << k.name;
        }

        EXPECT_EQ (placed.listener.changes, 0) << k.name;
    }
}

TEST (SetupLedSwitches, APressBesideTheKeyOrTheWheelChangesNothing)
{
    for (const auto& k : kinds)
    {
        Placed placed (k);
        auto& body = *placed.ledSwitch;
        const juce::Point<float> beside (1.0f, 1.0f);
        body.mouseDown (mouseAt (body, beside, beside));
        // Drag and wheel both go upwards, the direction that raises a plain slider. From 0 a
        // downward move would be clamped and the test would pass without proving anything.
        body.mouseDrag (mouseAt (body, { 30.0f, -40.0f }, beside));
        body.mouseUp (mouseAt (body, { 30.0f, -40.0f }, beside));

        juce::MouseWheelDetails wheel { 0.0f, 1.0f, false, false, false };
        body.mouseWheelMove (mouseAt (body, beside, beside), wheel);
        settle();

        EXPECT_EQ (body.getValue(), 0.0) << k.name;
        EXPECT_EQ (placed.listener.changes, 0) << k.name;
    }
}

TEST (SetupLedSwitches, LampsAndKeyKeepTheirProportionsWhenScaled)
{
    // The design size of this row is 49 by 86, so 98 by 172 is exactly double. The key still ends
    // in the bottom right corner: 26 + 72 = 98 and 124 + 48 = 172.
    Placed placed (kinds[1]);
    placed.ledSwitch->setSize (98, 172);
    EXPECT_EQ (placed.ledSwitch->getKey().getBounds(), juce::Rectangle<int> (26, 124, 72, 48));
    EXPECT_EQ (placed.ledSwitch->getLamp (0).getBounds(), juce::Rectangle<int> (0, 96, 28, 28));
}

TEST (SetupLedSwitches, TheResolutionSwitchHoldsAStoredTwoAsFourteenBit)
{
    Placed placed (kinds[3]);
    // This row's range ends at 1, so a 2 has to come out as 1 and light lamp 1 instead of leaving
    // the lamps dark.
    placed.ledSwitch->setValue (2, juce::dontSendNotification);
    settle();
    EXPECT_EQ (placed.ledSwitch->getValue(), 1.0);
    EXPECT_EQ (placed.lit(), std::vector<int> { 1 });
}

//==============================================================================
TEST (SetupVarianceField, ShowsTenthsOfTheValueInCents)
{
    // The held value counts tenths of a cent: 123 reads as 12.3.
    const std::pair<double, const char*> cases[] = { { 0, "0.0 c" }, { 5, "0.5 c" }, { 123, "12.3 c" }, { 400, "40.0 c" } };
    SetupVarianceSlider field ("pitch_variance_int");
    field.setRange (0.0, 400.0, 1.0);

    for (const auto& [value, shown] : cases)
    {
        field.setValue (value, juce::dontSendNotification);
        settle();
        EXPECT_EQ (field.getLabel()->getText(), shown);
    }
}

TEST (SetupVarianceField, TypedCentsBecomeTheHeldValue)
{
    struct Case { const char* typed; double held; const char* shown; bool notified; };
    // The rows run in order on one field, and each starts from the value the row before left.
    // 12.34 is 123.4 tenths and rounds to 123; 55 would be 550 and stops at 400; -2 stops at 0.
    // "abc" is no number, and 7.04 rounds to the 70 already held, so neither notifies, yet the
    // label must go back to the proper form.
    const Case cases[] = {
        { "12.34", 123, "12.3 c", true }, { "55", 400, "40.0 c", true }, { "-2", 0, "0.0 c", true },
        { "7 c", 70, "7.0 c", true },     { "abc", 70, "7.0 c", false }, { "7.04", 70, "7.0 c", false },
    };

    SetupVarianceSlider field ("pitch_variance_int");
    field.setRange (0.0, 400.0, 1.0);
    CountingSliderListener listener;
    field.addListener (&listener);

    for (const auto& c : cases)
    {
        const auto before = listener.changes;
        field.getLabel()->setText (c.typed, juce::sendNotificationSync);
        settle();
        EXPECT_EQ (field.getValue(), c.held) << c.typed;
        EXPECT_EQ (field.getLabel()->getText(), c.shown) << c.typed;
        EXPECT_EQ (listener.changes - before, c.notified ? 1 : 0) << c.typed;
    }
}

TEST (SetupVarianceField, AValueArrivingWhileTypingLeavesTheTypedText)
{
    SetupVarianceSlider field ("pitch_variance_int");
    field.setRange (0.0, 400.0, 1.0);
    juce::Component parent;
    parent.setSize (100, 40);
    parent.addAndMakeVisible (field);
    field.getLabel()->showEditor();
    ASSERT_TRUE (field.getLabel()->isBeingEdited());

    // juce::Label::setText closes an open editor and drops its contents, so a refresh at this
    // moment would wipe out what is being typed. "20.0 c" is what the label would then show.
    field.setValue (200, juce::dontSendNotification);
    settle();
    EXPECT_NE (field.getLabel()->getText(), "20.0 c");
}

//==============================================================================
namespace
{
    // Paints a chooser into an image with the given look. The text is set without adding an item,
    // and an empty text leaves the prompt to be drawn. The look belongs to the caller, so it is
    // detached before the chooser goes away.
    juce::Image drawChooser (juce::LookAndFeel& look, const juce::String& text, bool enabled, const juce::String& prompt = {})
    {
        juce::ComboBox chooser;
        chooser.setLookAndFeel (&look);
        chooser.setTextWhenNothingSelected (prompt);
        chooser.setBounds (0, 0, 400, 20);   // wide enough for 30 characters
        chooser.setText (text, juce::dontSendNotification);
        chooser.setEnabled (enabled);
        auto image = chooser.createComponentSnapshot (chooser.getLocalBounds(), false);
        chooser.setLookAndFeel (nullptr);
        return image;
    }

    // rightmostRed stays -1 when the image has no red pixel.
    struct Inks { int red = 0, amber = 0, rightmostRed = -1; float strongestRedAlpha = 0.0f; };

    Inks inksOf (const juce::Image& image)
    {
        Inks inks;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);

                // Nearly transparent edge pixels are skipped, since their colour is too coarse to
                // classify once the alpha is divided out.
                if (pixel.getAlpha() < 20)
                    continue;

                // The channels are read with the alpha divided out; otherwise red at alpha 0.6
                // would reach only 153 and miss the limit of 200. Green below 40 here and above
                // 100 for amber keeps the two classes apart, and shades between them count as
                // neither.
                if (pixel.getRed() > 200 && pixel.getGreen() < 40 && pixel.getBlue() < 40)
                {
                    ++inks.red;
                    inks.rightmostRed = juce::jmax (inks.rightmostRed, x);
                    inks.strongestRedAlpha = juce::jmax (inks.strongestRedAlpha, pixel.getFloatAlpha());
                }
                else if (pixel.getGreen() > 100 && pixel.getRed() > 150 && pixel.getBlue() < 90)
                {
                    ++inks.amber;
                }
            }

        return inks;
    }
}

TEST (PortChooserWarningLook, DrawsTranslucentRedTextAndAnAmberArrowOnlyWhileEnabled)
{
    ComboboxQuartzMonoFontRed red;
    const auto enabled = inksOf (drawChooser (red, "PORT", true));
    const auto disabled = inksOf (drawChooser (red, "PORT", false));

    EXPECT_GT (enabled.red, 10);
    EXPECT_GT (enabled.amber, 5) << "the arrow";
    // One step of 8-bit alpha is about 0.004, so 0.61 admits text drawn at 0.6 with rounding but
    // not opaque text.
    EXPECT_LE (enabled.strongestRedAlpha, 0.61f);
    EXPECT_GT (disabled.red, 10);
    EXPECT_LE (disabled.strongestRedAlpha, 0.41f);
    EXPECT_EQ (disabled.amber, 0) << "a disabled chooser shows no arrow";

    ComboboxQuartzMonoFont normal;
    EXPECT_EQ (inksOf (drawChooser (normal, "PORT", true)).red, 0) << "the normal look draws amber";
}

TEST (PortChooserWarningLook, AnEmptyChooserDrawsItsPromptAsItsLookDrawsAPortName)
{
    ComboboxQuartzMonoFont normal;
    ComboboxQuartzMonoFontRed red;

    for (auto* look : { static_cast<juce::LookAndFeel*> (&normal), static_cast<juce::LookAndFeel*> (&red) })
        for (bool enabled : { true, false })
        {
            const auto prompt = drawChooser (*look, {}, enabled, "Please choose...");
            EXPECT_TRUE (LookTestSupport::sameImage (prompt, drawChooser (*look, "Please choose...", enabled)))
                << (look == &red ? "red" : "amber") << (enabled ? "" : ", disabled");
            // Two blank images would also be equal, so the prompt must have left some ink.
            EXPECT_GT (inksOf (prompt).red + inksOf (prompt).amber, 20);
        }
}

TEST (PortChooserWarningLook, ALongNameDrawsAsItsFirst24Characters)
{
    ComboboxQuartzMonoFontRed red;
    // Thirty characters, six more than the look may draw. The chooser is disabled so that only
    // text is painted, without the arrow.
    const juce::String name ("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
    EXPECT_EQ (inksOf (drawChooser (red, name, false)).rightmostRed,
               inksOf (drawChooser (red, name.substring (0, 24), false)).rightmostRed);
    // Shows that the right edge does move with the length of the text; without this, a cut at 20
    // characters or fewer would satisfy the comparison above.
    EXPECT_GT (inksOf (drawChooser (red, name.substring (0, 24), false)).rightmostRed,
               inksOf (drawChooser (red, name.substring (0, 20), false)).rightmostRed);
}
