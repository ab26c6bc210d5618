/*
 * Checks the covers laid over the editor (no connection, warning and progress) and the MIDI light:
 * where they put their children, which keys and clicks they take, and what they send on. The first
 * two are built over a CoveredEditor, which records the commands posted to it. The progress tests
 * build a processor instead, and one of them reads what reaches its MIDI route. Clicks, posted
 * commands and the light's flashes arrive through the message loop, so a test pumps messages
 * between an act and its check.
 */
#include <gtest/gtest.h>
#include <thread>
#include "BinaryData.h"
#include "KeyboardInput.h"
#include "LookTestSupport.h"
#include "MessagePump.h"
#include "MidiLed.h"
#include "NoConnectionWindow.h"
#include "OtherProgramWindow.h"
#include "ProcessorFixture.h"
#include "ProgressWindow.h"
#include "WarningWindow.h"

using namespace LookTestSupport;

namespace
{
    using Box = juce::Rectangle<int>;

    /** The editor an overlay covers: it records the commands posted to it. */
    struct CoveredEditor : juce::Component
    {
        explicit CoveredEditor (juce::Rectangle<int> bounds)  { setBounds (bounds); }
        // A posted command reaches this from the message loop, so the vector stays empty until
        // messages are pumped.
        void handleCommandMessage (int command) override       { commands.push_back (command); }
        std::vector<int> commands;
    };

    struct Size { int width, height; };
    // Exactly half in both directions, so the expected boxes of the two sizes show how each
    // proportion is rounded.
    const Size designSize { 1440, 852 }, halfSize { 720, 426 };

    /** Clicks as a user would: the click arrives through the message loop. */
    void click (juce::Button& button)
    {
        button.triggerClick();
        pumpMessagesFor (20);
    }

    /** With QLN52_OVERLAY_PICTURES naming a folder, each picture is written there to look at,
        drawn in the look the editor makes the default. */
    void keepPicture (juce::Component& overlay, const juce::String& name)
    {
        // Local to this function, so it has to be detached again before returning, and before the
        // assertion that may return early.
        juce::LookAndFeel_V3 editorDefault;
        overlay.setLookAndFeel (&editorDefault);
        const auto image = snapshot (overlay);
        overlay.setLookAndFeel (nullptr);
        // A failed assertion in a helper leaves only the helper; the test that called it goes on.
        ASSERT_TRUE (image.isValid()) << name;
        const auto folder = juce::SystemStats::getEnvironmentVariable ("QLN52_OVERLAY_PICTURES", {});

        if (folder.isEmpty())
            return;

        auto file = juce::File (folder).getChildFile (name + ".png");
        // JUCE's FileOutputStream adds to the end of an existing file, so an older picture has to
        // go first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    // Decodes the data directly, so a test compares the control with the embedded picture itself
    // and not with an image the control has loaded.
    juce::Image embedded (const char* data, int size)
    {
        return juce::ImageFileFormat::loadFrom (data, (size_t) size);
    }
}

//==============================================================================
TEST (OverlayNoConnection, PlacesItsChildrenAtProportionsOfItsSize)
{
    struct Case { Size size; Box label, button; float fontHeight; };
    // Fractions are cut off. The label widths agree with 0.54 of the cover's: 777.6 gives 777 and
    // 388.8 gives 388.
    const Case cases[] = {
        { designSize, { 316, 317, 777, 70 }, { 679, 400, 72, 24 }, 24.0f },
        { halfSize,   { 158, 158, 388, 35 }, { 339, 200, 36, 12 }, 12.0f },
    };

    for (const auto& c : cases)
    {
        // Placed away from the origin, so that a cover which copied only the editor's size would
        // be found out.
        CoveredEditor editor ({ 5, 7, c.size.width, c.size.height });
        NoConnectionWindow overlay (&editor);
        const auto name = "no connection " + juce::String (c.size.width);

        EXPECT_EQ (overlay.getBounds(), editor.getBounds()) << name;
        EXPECT_EQ (overlay.messageLabel.getBounds(), c.label) << name;
        EXPECT_EQ (overlay.continueButton.getBounds(), c.button) << name;
        EXPECT_FLOAT_EQ (overlay.messageLabel.getFont().getHeight(), c.fontHeight) << name;
        EXPECT_TRUE (overlay.isAlwaysOnTop());
        EXPECT_EQ (editor.getNumChildComponents(), 0) << "the editor adds it itself";
        keepPicture (overlay, name);
    }
}

TEST (OverlayNoConnection, TellsWhatToDoAndContinueHidesIt)
{
    CoveredEditor editor ({ 0, 0, 1440, 852 });
    NoConnectionWindow overlay (&editor);

    EXPECT_EQ (overlay.messageLabel.getText(),
               "The Editor cannot connect to the hardware. \n"
               "Please connect your Quillatern 52 and set MIDI In and Out on Setup page.\n");
    EXPECT_EQ (overlay.continueButton.getButtonText(), "Continue");
    EXPECT_FALSE (overlay.messageLabel.isEditable());
    EXPECT_EQ (overlay.messageLabel.findColour (juce::Label::textColourId), juce::Colours::white);
    EXPECT_EQ (overlay.continueButton.findColour (juce::TextButton::buttonColourId), juce::Colour (0xffbabcff));

    // Shown first, because a JUCE component starts out hidden and the check after the click would
    // otherwise pass by itself.
    overlay.setVisible (true);
    click (overlay.continueButton);
    EXPECT_FALSE (overlay.isVisible());
}

TEST (OverlayNoConnection, ReturnOrEscapeContinuesOnceShownAsAClickDoes)
{
    CoveredEditor editor ({ 0, 0, 1440, 852 });
    // The cover appears seconds after its editor, whose window is on screen and focused by then.
    editor.addToDesktop (0);
    editor.setVisible (true);
    // The focus is asked for again at each poll, since a window that has only just opened may not
    // be given it the first time.
    ASSERT_GE (pumpMessagesUntil ([&editor] { editor.getPeer()->grabFocus(); return editor.getPeer()->isFocused(); }, 5000), 0);

    for (const auto key : { juce::KeyPress::returnKey, juce::KeyPress::escapeKey })
    {
        SCOPED_TRACE (key);
        // A new cover for each key, since the key hides it. Its destructor takes it out of the
        // editor again.
        NoConnectionWindow overlay (&editor);
        editor.addAndMakeVisible (overlay);
        ASSERT_TRUE (overlay.hasKeyboardFocus (true)) << "the cover takes the keys as it shows";

        EXPECT_TRUE (KeyboardInput::press (juce::KeyPress (key)));
        pumpMessagesFor (20);
        EXPECT_FALSE (overlay.isVisible());
    }

    // Without its button the cover stays: the keys do nothing to it.
    NoConnectionWindow running (&editor);
    editor.addAndMakeVisible (running);
    running.showContinueButton (false);
    EXPECT_FALSE (running.hasKeyboardFocus (true));
    // Called directly because the cover does not have the focus, so a typed key would not reach
    // it.
    EXPECT_FALSE (running.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (running.isVisible());
}

// A cover comes seconds after its window opened, or when a host restores a state: by then the
// user may be typing in the host or in another program.
TEST (OverlayNoConnection, TakesTheKeysOnlyWhileItsWindowHasThemAndFromTheControlsWhenItIsNextFocused)
{
    // Runs the same story for both forms of the cover. They differ in whether there is a Continue
    // button, and so in what Return does at the end.
    struct Case { const char* form; bool withContinue; };
    const Case cases[] = { { "cannot connect", true }, { "already running", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.form);
        CoveredEditor editor ({ 0, 0, 1440, 852 });
        juce::TextEditor control;
        control.setBounds (10, 10, 200, 24);
        editor.addAndMakeVisible (control);
        editor.addToDesktop (0);
        editor.setVisible (true);
        auto& window = *editor.getPeer();
        ASSERT_GE (pumpMessagesUntil ([&] { window.grabFocus(); return window.isFocused(); }, 10000), 0);
        // Gives the keys to a control under the cover, the one that JUCE will later hand them back
        // to.
        control.grabKeyboardFocus();
        ASSERT_TRUE (control.hasKeyboardFocus (false));

        // Another window takes the server's input focus. The framework is told so by an event
        // that a bare server does not always send; the test tells it as the event would.
        OtherProgramWindow other;
        ASSERT_TRUE (other.takeTheInputFocus());
        window.handleFocusLoss();
        // Makes sure that the loss has reached JUCE before the cover is built; otherwise the cover
        // would see a focused window and the case would not be tried.
        ASSERT_FALSE (control.hasKeyboardFocus (false));

        NoConnectionWindow overlay (&editor);
        editor.addAndMakeVisible (overlay);

        // Without the button the cover does not hold the keys by itself, as the end of the test
        // above shows, so this form asks for them.
        if (! c.withContinue)
        {
            overlay.showContinueButton (false);
            overlay.takeTheKeys();
        }

        // Gives a focus request that was put off to a later message time to do its harm before the
        // two checks.
        pumpMessagesFor (50);
        EXPECT_TRUE (other.holdsTheInputFocus()) << "the window the user types in keeps the keys";
        EXPECT_FALSE (overlay.hasKeyboardFocus (true));

        // The user comes back: the framework gives the keys back to the control that had them.
        ASSERT_GE (pumpMessagesUntil ([&] { window.grabFocus(); return window.isFocused(); }, 10000), 0);
        // Told by hand, like the loss above. The control may have the keys again for a moment, so
        // the next line waits for the cover to take them instead of checking at once.
        window.handleFocusGain();
        ASSERT_GE (pumpMessagesUntil ([&] { return overlay.hasKeyboardFocus (false); }, 10000), 0) << "the cover takes them";

        // The letter would end up in the text editor if that had the focus, and Tab would lead the
        // focus away from the cover if it could.
        for (const auto& key : { juce::KeyPress ('x', 0, 'x'), juce::KeyPress (juce::KeyPress::tabKey) })
            KeyboardInput::press (key);

        EXPECT_TRUE (overlay.hasKeyboardFocus (false)) << "Tab leads to no control under it";
        EXPECT_TRUE (control.isEmpty()) << "no key reaches the control";
        // press() tells whether the key was used, which must be so only in the form that has
        // Continue.
        EXPECT_EQ (KeyboardInput::press (KeyboardInput::returnKey), c.withContinue);
        pumpMessagesFor (20);
        // The two must differ: with Continue the cover is hidden by now, and without it the cover
        // is still there.
        EXPECT_NE (overlay.isVisible(), c.withContinue) << "Return continues where the cover has Continue";
        editor.removeChildComponent (&overlay);
    }
}

TEST (OverlayNoConnection, AlreadyRunningFormHasNothingToClick)
{
    CoveredEditor editor ({ 0, 0, 1440, 852 });
    NoConnectionWindow overlay (&editor);
    overlay.setMessage ("Quillatern 52 Editor is already running");
    overlay.showContinueButton (false);
    overlay.setVisible (true);

    EXPECT_EQ (overlay.messageLabel.getText(), "Quillatern 52 Editor is already running");
    EXPECT_FALSE (overlay.continueButton.isVisible());
    // Goes through all the children, so a button added to the cover later has to be hidden in this
    // form too.
    for (auto* child : overlay.getChildren())
        EXPECT_TRUE (dynamic_cast<juce::Button*> (child) == nullptr || ! child->isVisible());
    keepPicture (overlay, "already running");
}

//==============================================================================
TEST (OverlayWarning, SyncWarningKeepsTheBoxItWasBuiltWithUntilResized)
{
    // The label has two expected boxes because the cover places it one pixel lower when built than
    // when resized: 318 against 317, and 159 against 158 at half size.
    struct Case { Size size; Box builtLabel, resizedLabel, ok; };
    const Case cases[] = {
        { designSize, { 144, 318, 1152, 85 }, { 144, 317, 1152, 85 }, { 679, 417, 100, 24 } },
        { halfSize,   {  72, 159,  576, 42 }, {  72, 158,  576, 42 }, { 339, 208,  50, 24 } },
    };

    for (const auto& c : cases)
    {
        CoveredEditor editor ({ 0, 0, c.size.width, c.size.height });
        WarningWindow overlay (&editor, WarningWindow::syncWarning);
        const auto name = "warning " + juce::String (c.size.width);

        EXPECT_EQ (overlay.getBounds(), editor.getBounds()) << name;
        EXPECT_EQ (overlay.messageLabel.getBounds(), c.builtLabel) << name;
        EXPECT_EQ (overlay.okButton.getBounds(), c.ok) << name;
        keepPicture (overlay, name);

        // JUCE does not lay out a component again when it is given the size it already has, so the
        // height goes up by one and back.
        overlay.setSize (c.size.width, c.size.height + 1);
        overlay.setSize (c.size.width, c.size.height);
        EXPECT_EQ (overlay.messageLabel.getBounds(), c.resizedLabel) << name;
        EXPECT_EQ (overlay.okButton.getBounds(), c.ok) << name;
    }
}

TEST (OverlayWarning, OkHeightFollowsTheWidthWithinLimits)
{
    struct Case { int width, okHeight; };
    // The heights agree with a twenty-fifth of the width, fraction cut off, held between 20 and
    // 24. 525 gives 21 and 599 gives 23.96, so 23; 300 would give 12 and is raised to 20; 1440
    // would give 57 and is lowered to 24.
    const Case cases[] = { { 300, 20 }, { 500, 20 }, { 525, 21 }, { 599, 23 }, { 600, 24 }, { 1440, 24 }, { 2880, 24 } };

    CoveredEditor editor ({ 0, 0, 1440, 852 });
    WarningWindow overlay (&editor, WarningWindow::syncWarning);

    for (const auto& c : cases)
    {
        overlay.setSize (c.width, 852);
        EXPECT_EQ (overlay.okButton.getHeight(), c.okHeight) << c.width;
    }
}

TEST (OverlayWarning, SyncOkAsksTheEditorForTheWholeBankAndHides)
{
    CoveredEditor editor ({ 0, 0, 1440, 852 });
    // The kind is given as a plain number and the command is checked as one, so renumbering either
    // shows up here.
    WarningWindow overlay (&editor, 1);
    overlay.setVisible (true);

    EXPECT_EQ (overlay.warningType, 1);
    EXPECT_EQ (overlay.messageLabel.getText(),
               "The Editor and Quillatern 52 are not synchronized.\nClick OK to get all presets from the hardware.");
    EXPECT_EQ (overlay.okButton.getButtonText(), "OK");
    EXPECT_TRUE (overlay.okButton.isVisible());

    click (overlay.okButton);
    // The whole vector is compared, so a second command or a different one fails as well.
    EXPECT_EQ (editor.commands, std::vector<int> { 101 });
    EXPECT_FALSE (overlay.isVisible());
}

TEST (OverlayWarning, AnyOtherKindHasNoButtonAndOkDoesNothing)
{
    CoveredEditor editor ({ 0, 0, 1440, 852 });
    WarningWindow overlay (&editor, 0);
    overlay.setVisible (true);

    EXPECT_EQ (overlay.warningType, 0);
    EXPECT_FALSE (overlay.okButton.isVisible());

    // Shown by hand so that the click reaches the handler. This checks that the handler itself
    // ignores other kinds, apart from the button being hidden.
    overlay.okButton.setVisible (true);
    click (overlay.okButton);
    EXPECT_TRUE (editor.commands.empty());
    EXPECT_TRUE (overlay.isVisible());
}

//==============================================================================
TEST_F (ProcessorTest, OverlayProgressStartsFullAndEmptyAtItsOwnSize)
{
    auto built = build();
    ProgressWindow overlay (built.processor.get());

    // Unlike the other covers it is given no editor to take its bounds from, so it starts at a
    // size of its own.
    EXPECT_EQ (overlay.getBounds(), Box (0, 0, 600, 400));
    EXPECT_EQ (overlay.progress, 1.0);
    EXPECT_TRUE (overlay.progressText.isEmpty());
    EXPECT_TRUE (overlay.messageLabel.getText().isEmpty());
    EXPECT_EQ (overlay.cancelButton.getButtonText(), "Cancel");
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (overlay.isAlwaysOnTop());
}

TEST_F (ProcessorTest, OverlayProgressPlacesItsChildrenAtProportionsOfItsSize)
{
    struct Case { Size size; Box label, bar, cancel; };
    const Case cases[] = {
        { designSize, { 360, 298, 720, 112 }, { 432, 413, 576, 34 }, { 676, 472, 89, 27 } },
        { halfSize,   { 180, 149, 360,  56 }, { 216, 206, 288, 17 }, { 338, 236, 44, 22 } },
    };

    auto built = build();
    ProgressWindow overlay (built.processor.get());
    overlay.messageLabel.setText ("Receiving presets from Quillatern 52", juce::dontSendNotification);
    overlay.progress = 0.4;
    overlay.progressText = "Preset 102 of 256";
    overlay.progressBar.setTextToDisplay (overlay.progressText);
    // JUCE's ProgressBar follows its value from a timer, so it needs a moment to reach 0.4 before
    // its picture is taken.
    pumpMessagesFor (50);

    for (const auto& c : cases)
    {
        overlay.setSize (c.size.width, c.size.height);
        const auto name = "progress " + juce::String (c.size.width);

        EXPECT_EQ (overlay.messageLabel.getBounds(), c.label) << name;
        EXPECT_EQ (overlay.progressBar.getBounds(), c.bar) << name;
        EXPECT_EQ (overlay.cancelButton.getBounds(), c.cancel) << name;
        keepPicture (overlay, name);
    }
}

TEST_F (ProcessorTest, OverlayProgressCancelHeightFollowsTheWidthWithinLimits)
{
    struct Case { int width, cancelHeight; };
    // The heights agree with 0.031 of the width, fraction cut off, held between 18 and 27. 612
    // gives 18.97 and so 18, while 613 gives 19.003 and so 19; 870 gives 26.97 and 871 gives
    // 27.001. 400 would give 12 and is raised to 18.
    const Case cases[] = { { 400, 18 }, { 580, 18 }, { 612, 18 }, { 613, 19 }, { 870, 26 }, { 871, 27 }, { 2880, 27 } };

    auto built = build();
    ProgressWindow overlay (built.processor.get());

    for (const auto& c : cases)
    {
        overlay.setSize (c.width, 852);
        EXPECT_EQ (overlay.cancelButton.getHeight(), c.cancelHeight) << c.width;
    }
}

TEST_F (ProcessorTest, OverlayProgressCancelHidesTidiesAndThenStopsTheTransfer)
{
    auto built = build ({ "Quillatern 52" }, { "Quillatern 52" });
    // Sends off what the start has queued and then forgets it, so that only what Cancel causes is
    // counted.
    built.processor->flushMessagesToInstrument();
    built.route->sent.clear();

    ProgressWindow overlay (built.processor.get());
    bool hiddenWhenTidied = false;
    // A count that is not expected, so a callback which is never called fails the check for 0.
    size_t sentWhenTidied = 99;
    overlay.onCancel = [&]
    {
        hiddenWhenTidied = ! overlay.isVisible();
        // Flushing inside the callback brings out anything already queued. A count of 0 here and 1
        // at the end shows that the stop message is queued only after the callback has returned.
        built.processor->flushMessagesToInstrument();
        sentWhenTidied = built.route->sent.size();
    };

    click (overlay.cancelButton);
    built.processor->flushMessagesToInstrument();

    EXPECT_FALSE (overlay.isVisible());
    EXPECT_TRUE (hiddenWhenTidied);
    EXPECT_EQ (sentWhenTidied, 0u);
    ASSERT_EQ (built.route->sent.size(), 1u);
    const auto& sent = built.route->sent.front();
    EXPECT_EQ (juce::String::toHexString (sent.getRawData(), sent.getRawDataSize()), "f0 04 0c 35 f7");
}

TEST_F (ProcessorTest, OverlayProgressSwallowsOnlyTheArrowKeysWhileShown)
{
    struct Case { juce::KeyPress key; bool consumedWhileShown; };
    // Of the arrow keys only up and down are swallowed; left is passed on like Return and Escape.
    const Case cases[] = {
        { juce::KeyPress (juce::KeyPress::upKey), true },
        { juce::KeyPress (juce::KeyPress::downKey), true },
        { juce::KeyPress (juce::KeyPress::returnKey), false },
        { juce::KeyPress (juce::KeyPress::escapeKey), false },
        { juce::KeyPress (juce::KeyPress::leftKey), false },
    };

    auto built = build();
    ProgressWindow overlay (built.processor.get());

    for (const auto& c : cases)
    {
        overlay.setVisible (true);
        EXPECT_EQ (overlay.keyPressed (c.key), c.consumedWhileShown) << c.key.getTextDescription();
        overlay.setVisible (false);
        // A hidden cover has to let the same key through, so that it does not take keys from the
        // controls once the transfer is over.
        EXPECT_FALSE (overlay.keyPressed (c.key)) << c.key.getTextDescription();
    }
}

//==============================================================================
namespace
{
    // Counts callbacks, not triggers: JUCE merges change messages that are still waiting into a
    // single delivery.
    struct DeliveryCounter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override  { ++deliveries; }
        int deliveries = 0;
    };

    bool lit (MidiLed& led)  { return led.led.getToggleState(); }
}

TEST (MidiLed, IsTheLogoAndLetsClicksThrough)
{
    MidiLed led;

    EXPECT_EQ (led.getBounds(), Box (0, 0, 60, 60));
    EXPECT_EQ (led.led.getBounds(), led.getLocalBounds());
    EXPECT_EQ (led.led.getName(), "led");

    // Both start as true, so that the false below must come from the call.
    bool takesClicks = true, childrenTakeClicks = true;
    led.led.getInterceptsMouseClicks (takesClicks, childrenTakeClicks);
    EXPECT_FALSE (takesClicks);
    EXPECT_FALSE (childrenTakeClicks);

    const auto unlit = embedded (BinaryData::drelLogoMidiMonitorOff_png, BinaryData::drelLogoMidiMonitorOff_pngSize);
    const auto lightened = embedded (BinaryData::drelLogoMidiMonitorOn_png, BinaryData::drelLogoMidiMonitorOn_pngSize);
    // If the two pictures were alike, the comparisons below could not tell a lit light from an
    // unlit one.
    EXPECT_FALSE (sameImage (unlit, lightened));

    EXPECT_TRUE (sameImage (snapshot (led), unlit));
    keepPicture (led, "led unlit");

    led.led.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (sameImage (snapshot (led), lightened));
    keepPicture (led, "led lit");
}

TEST (MidiLed, TriggersFromAnotherThreadFlashOnceForFiftyMilliseconds)
{
    MidiLed led;
    DeliveryCounter counter;
    led.addChangeListener (&counter);

    const auto triggered = juce::Time::getMillisecondCounter();
    std::thread midiInput ([&] { for (int i = 0; i < 3; ++i) led.triggerLed(); });
    // Joined before any message is pumped, so all three triggers are waiting together when the
    // message thread gets to them.
    midiInput.join();
    EXPECT_FALSE (lit (led)) << "only the message thread lights it";

    // Timed from before the triggers: it lights after them, so however late this thread
    // gets to look, the flash can only seem longer, never shorter.
    ASSERT_GE (pumpMessagesUntil ([&] { return lit (led); }), 0);
    ASSERT_GE (pumpMessagesUntil ([&] { return ! lit (led); }), 0);
    // The difference of two unsigned counters stays right even if the millisecond counter wraps
    // round to 0 in between.
    EXPECT_GE (juce::Time::getMillisecondCounter() - triggered, (juce::uint32) MidiLed::litMilliseconds);

    // Gives a second flash, should one be queued, time to show.
    pumpMessagesFor (20);
    EXPECT_FALSE (lit (led));
    EXPECT_EQ (counter.deliveries, 1) << "three triggers, one flash";
    // The counter is declared after the light and so destroyed before it; it has to be taken off
    // the light's list first.
    led.removeChangeListener (&counter);
}

TEST (MidiLed, ATriggerWhileLitKeepsItLitAnotherFiftyMilliseconds)
{
    // The test owns the clock and steps the darkening timer itself, so a busy machine that
    // oversleeps cannot end the first flash before the second trigger comes.
    juce::uint32 now = 1000;
    // The light asks this lambda for the time, so no time passes for it except where the test adds
    // to now.
    MidiLed led ([&now] { return now; });
    DeliveryCounter counter;
    led.addChangeListener (&counter);
    const auto darkenTick = [&led] { led.timerCallback (MidiLed::darkenTimer); };

    led.triggerLed();
    // The flash begins with the delivery on the message thread, so the clock is moved on only
    // after that. It still reads 1000 here.
    ASSERT_GE (pumpMessagesUntil ([&] { return counter.deliveries == 1; }), 0);
    now += 35;
    darkenTick();
    ASSERT_TRUE (lit (led)) << "35 ms into the first flash";

    // The clock reads 1035 now, so the light has to stay lit until 1085 instead of 1050.
    led.triggerLed();
    ASSERT_GE (pumpMessagesUntil ([&] { return counter.deliveries == 2; }), 0);

    struct Step { juce::uint32 by; bool lit; const char* when; };
    // The steps take the clock to 1060, 1084 and 1085. The first is past 1050, where the first
    // flash alone would have ended; the last is exactly 50 ms after the second trigger, when the
    // light must already be dark.
    const Step steps[] = { { 25, true,  "past the end of the first flash" },
                           { 24, true,  "49 ms after the second trigger" },
                           { 1,  false, "50 ms after the second trigger" } };

    for (const auto& step : steps)
    {
        now += step.by;
        darkenTick();
        EXPECT_EQ (lit (led), step.lit) << step.when;
    }

    led.removeChangeListener (&counter);
}
