/*
 * Drives the whole setup page against a real processor and an emulated instrument. An edit goes
 * from a control through the processor's queue and the route to the instrument; a report comes
 * back into the settings file, and recallSettingsFromPrefs() copies it to the controls. Most tests
 * use a fixture that has no editor, so they move the replies and call the recall themselves, while
 * the SetupPageInEditor tests leave that to a running editor. Clicks and timers need the message
 * loop, so tests call settle() or pump it before they look.
 */
#include <gtest/gtest.h>
#include "ComboboxQuartzMonoFontRed.h"
#include "Dialogs.h"
#include "EmulatedInstrument.h"
#include "MessagePump.h"
#include "OpenEditor.h"
#include "PanelSetup.h"
#include "ProcessorFixture.h"
#include "Qln52_NumSlider.h"
#include "SetupLayout.h"
#include "SetupLedSwitch.h"

namespace
{
    // Runs the message loop for 60 ms, long enough for posted clicks and the callbacks they cause.
    void settle()  { pumpMessagesFor (60); }

    /** Answers every dialog with `accept` and keeps what was asked. */
    struct AnsweringDialogs
    {
        explicit AnsweringDialogs (bool accept)
        {
            // The responder is one global slot and captures this object, so only one
            // AnsweringDialogs may live at a time. The text is kept as "title: text", which is why
            // the expected strings start with "Warning: ".
            Dialogs::setResponder ([this, accept] (const Dialogs::Request& request)
            {
                asked.add (request.title + ": " + request.text);
                return Dialogs::Answer { accept, {}, {} };
            });
        }

        // Clears the slot, which would otherwise keep calling into a destroyed object.
        ~AnsweringDialogs()  { Dialogs::setResponder ({}); }

        juce::StringArray asked;
    };

    // Finds a control by name and type together: one with the right name but another type is
    // passed over. If none fits it throws, which ends the test with a failure instead of returning
    // a null to check. The page keeps ownership of the result.
    template <typename Type>
    Type& control (PanelSetup& page, const juce::String& name)
    {
        for (auto& c : page.getControls())
            if (c->getName() == name)
                if (auto* typed = dynamic_cast<Type*> (c.get()))
                    return *typed;

        throw std::runtime_error (("no control " + name).toStdString());
    }

    // The look is recognised by its class, so this needs no drawing.
    bool showsWarningLook (juce::ComboBox& chooser)
    {
        return dynamic_cast<ComboboxQuartzMonoFontRed*> (&chooser.getLookAndFeel()) != nullptr;
    }
}

/** The page on a processor whose ports reach the emulated instrument. */
class SetupPageTest : public ProcessorTest
{
public:
    // The ports are opened before the page is built, so that what the page sends while it is being
    // set up has somewhere to go. The last two calls let those messages out and throw them away;
    // each test then starts with an empty list.
    SetupPageTest()
    {
        processor().openMidiIn ("Quillatern 52", false, 1);
        processor().openMidiOut ("Quillatern 52", false);
        page = std::make_unique<PanelSetup> (&processor());
        settle();
        settingMessages();
    }

    PluginAudioProcessor& processor()   { return *built.processor; }

    /** The single-setting messages that reached the instrument since the last call. */
    juce::StringArray settingMessages()
    {
        juce::StringArray settings;

        // takeSent() hands over everything sent, so lines without this prefix, such as requests,
        // are lost to a later takeSent() as well.
        for (const auto& line : takeSent (built))
            if (line.startsWith ("F0040C23"))
                settings.add (line);

        return settings;
    }

    // One full round trip, and the order matters: queued messages must reach the instrument before
    // it can reply, and its replies must arrive before the processor can store them. It does not
    // touch the page; a test calls recallSettingsFromPrefs() for that.
    void answerAll()
    {
        processor().flushMessagesToInstrument();
        instrument.deliverPendingReplies();
        processor().handleQueuedIncomingMidi();
    }

    // Declaration order is a rule here. The instrument refers to the route and the page to the
    // processor, both inside built, so built must be created first and destroyed last. The
    // instrument is also in place before the constructor body opens the ports. "Keys" is input
    // index 1.
    Built built = build ({ "Quillatern 52", "Keys" }, { "Quillatern 52" });
    EmulatedInstrument instrument { *built.route };
    std::unique_ptr<PanelSetup> page;
};

//==============================================================================
TEST_F (SetupPageTest, EveryControlSitsAtItsPlaceAndScalesWithThePage)
{
    ASSERT_EQ ((int) page->getControls().size(), SetupLayout::numControls);
    EXPECT_EQ (page->getControls()[42]->getBounds(), juce::Rectangle<int> (27, 30, 70, 20));
    EXPECT_EQ (page->pressureMaxUp_k->getBounds(), juce::Rectangle<int> (310, 95, 11, 11));
    EXPECT_EQ (control<juce::Slider> (*page, "keyboard_priority").getBounds(), juce::Rectangle<int> (29, 85, 49, 86));

    // Half the page's design size. Odd coordinates are rounded: x = 27 becomes 13.5 and lands on
    // 14, while 30, 70 and 20 halve exactly.
    page->setSize (720, 164);
    EXPECT_EQ (page->getControls()[42]->getBounds(), juce::Rectangle<int> (14, 15, 35, 10));
    EXPECT_EQ (page->pressureSlewDown_k->getBounds().getWidth(), 5);
    EXPECT_EQ (page->firmwareVersion_l->getFont().getHeight(), 7.0f);
}

TEST_F (SetupPageTest, TheConstructorMarksTheInstrumentUnconnectedAndAsksForItsSettingsOnce)
{
    // Both entries are set against the expected result: the constructor has to overwrite the first
    // and has to respect the second.
    processor().settingsFile->setValue ("HardwareIsConnected", true);
    processor().settingsFile->setValue ("KnobBehavior", "Rotary");
    PanelSetup another (&processor());
    // The default of true makes a missing entry fail too, so the constructor must really have
    // written false.
    EXPECT_FALSE (processor().settingsFile->getBoolValue ("HardwareIsConnected", true));
    EXPECT_EQ (another.editorVersion_l->getText(), "Editor 1.1.0");
    EXPECT_EQ (another.editorVersion_l->getTooltip(), "Software v1.1.0");
    EXPECT_EQ (another.echoMidiFromHost_k->getText(), "Off");
    // Construction only starts the timer; the request for the settings follows when it fires.
    EXPECT_TRUE (another.isTimerRunning (PanelSetup::globalRequestTimer));
    settle();
    EXPECT_EQ (another.knobBehavior_k->getText(), "Rotary");
}

TEST_F (SetupPageTest, EachSettingControlSendsItsValueAsTheMusicianSetsIt)
{
    // drive performs the edit, bytes is the one message it must cause, and held is the value the
    // instrument must end up with.
    struct Case { const char* name; std::function<void()> drive; const char* bytes; int held; };
    auto click = [this] (const char* name) { return [this, name] { control<juce::Button> (*page, name).triggerClick(); }; };
    auto push = [this] (const char* name) { return [this, name] { control<SetupLedSwitch> (*page, name).getKey().triggerClick(); }; };
    // Combo box ids start at 1, because 0 means nothing is selected, so the value sent is the id
    // less one: id 17 sends 16, hex 10.
    auto choose = [this] (const char* name, int id) { return [this, name, id] { control<juce::ComboBox> (*page, name).setSelectedId (id, juce::sendNotificationSync); }; };
    auto drag = [this] (const char* name, double value) { return [this, name, value] { control<juce::Slider> (*page, name).setValue (value, juce::sendNotificationSync); }; };
    // Puts the field at a start value silently, so that the only message comes from the arrow.
    auto stepUp = [this] (Qln52_NumSlider* field, juce::Button* arrow, double from)
    {
        return [field, arrow, from] { field->setValue (from, juce::dontSendNotification); arrow->triggerClick(); };
    };

    // A message is F0 04 0C 23, the setting's id, the value as two 7-bit bytes with the high one
    // first, then F7. Brightness 200 is 1 * 128 + 72, so 01 48. The pressure arrows move by 128:
    // 8192 becomes 8320, which is 65 * 128 and goes out as 41 00, and one step down from 100 stops
    // at 0. The text 12.34 is held as 123, hex 7B.
    const Case cases[] = {
        { "tune_pot_edit", click ("tune_pot_edit"), "F0040C23300001 00F7", 1 },
        { "load_preset_modwheel", click ("load_preset_modwheel"), "F0040C23050001 00F7", 1 },
        { "menu_wrap", click ("menu_wrap"), "F0040C23090001 00F7", 1 },
        { "midi_out_keys", click ("midi_out_keys"), "F0040C231A0001 00F7", 1 },
        { "midi_out_wheels", click ("midi_out_wheels"), "F0040C231B0001 00F7", 1 },
        { "midi_out_panel", click ("midi_out_panel"), "F0040C231C0001 00F7", 1 },
        { "seq_latch_restart", click ("seq_latch_restart"), "F0040C233C0001 00F7", 1 },
        { "seq_delay_pgm_chg", click ("seq_delay_pgm_chg"), "F0040C233B0001 00F7", 1 },
        { "arp_phase_mode", click ("arp_phase_mode"), "F0040C230C0001 00F7", 1 },
        { "program_change_Rx", click ("program_change_Rx"), "F0040C23130001 00F7", 1 },
        { "program_change_Tx", click ("program_change_Tx"), "F0040C23120001 00F7", 1 },
        { "local_ctl_panel", click ("local_ctl_panel"), "F0040C23210001 00F7", 1 },
        { "local_ctl_wheels", click ("local_ctl_wheels"), "F0040C23200001 00F7", 1 },
        { "local_ctl_keys", click ("local_ctl_keys"), "F0040C231F0001 00F7", 1 },
        { "send_start_stop", click ("send_start_stop"), "F0040C23340001 00F7", 1 },
        { "follow_spp", click ("follow_spp"), "F0040C233D0001 00F7", 1 },
        { "step_display_chase", click ("step_display_chase"), "F0040C230E0001 00F7", 1 },
        { "lcd_contrast", drag ("lcd_contrast", 127), "F0040C232A007F 00F7", 127 },
        { "led_brightness", drag ("led_brightness", 200), "F0040C23320148 00F7", 200 },
        { "send_clock", push ("send_clock"), "F0040C23330001 00F7", 1 },
        { "arp_midi_output_mode", push ("arp_midi_output_mode"), "F0040C23020001 00F7", 1 },
        { "keyboard_priority", push ("keyboard_priority"), "F0040C23010001 00F7", 1 },
        { "knob_mode", push ("knob_mode"), "F0040C23000001 00F7", 1 },
        { "arp_transpose_main", push ("arp_transpose_main"), "F0040C230A0001 00F7", 1 },
        { "MidiPathDINMerge", push ("MidiPathDINMerge"), "F0040C23170001 00F7", 1 },
        { "MidiPathUSBMerge", push ("MidiPathUSBMerge"), "F0040C23160001 00F7", 1 },
        { "MidiPathOut", push ("MidiPathOut"), "F0040C23150001 00F7", 1 },
        { "MidiPathIn", push ("MidiPathIn"), "F0040C23140001 00F7", 1 },
        { "midi_out_cc14b", push ("midi_out_cc14b"), "F0040C231E0001 00F7", 1 },
        { "midi_out_nrpn", push ("midi_out_nrpn"), "F0040C231D0001 00F7", 1 },
        { "poly_voice_number", choose ("poly_voice_number", 17), "F0040C23100010 00F7", 16 },
        { "poly_voice_max", choose ("poly_voice_max", 4), "F0040C230F0003 00F7", 3 },
        { "midi_channel_in", choose ("midi_channel_in", 17), "F0040C23180010 00F7", 16 },
        { "midi_channel_out", choose ("midi_channel_out", 3), "F0040C23190002 00F7", 2 },
        { "tuning_scale", choose ("tuning_scale", 32), "F0040C2329001F 00F7", 31 },
        { "pressure_min", stepUp (page->pressure_min, page->pressureMinUp_k, 0), "F0040C23220100 00F7", 128 },
        { "pressure_max", stepUp (page->pressure_max, page->pressureMaxUp_k, 8192), "F0040C23234100 00F7", 8320 },
        { "pressure_slew", stepUp (page->pressure_slew, page->pressureSlewDown_k, 100), "F0040C23240000 00F7", 0 },
        { "pitch_variance_int", [this] { control<juce::Slider> (*page, "pitch_variance_int").getChildComponent (0);
                                         dynamic_cast<juce::Label*> (control<juce::Slider> (*page, "pitch_variance_int").getChildComponent (0))
                                             ->setText ("12.34", juce::sendNotificationSync); },
          "F0040C2335007B 00F7", 123 },
    };

    // A row lost from the table would otherwise go unnoticed.
    ASSERT_EQ (std::size (cases), 39u);

    for (const auto& c : cases)
    {
        c.drive();
        settle();
        // Compares the whole list, so a second message or an echo for the same edit fails as well.
        // Reading it also empties it for the next row.
        EXPECT_EQ (settingMessages(), juce::StringArray (juce::String (c.bytes).removeCharacters (" "))) << c.name;
        // Characters 8 and 9 are the setting's id in hex: "30" is 48 for tune_pot_edit. The blank
        // in the byte strings comes later and does not shift them.
        const auto sysexId = juce::String (c.bytes).substring (8, 10).getHexValue32();
        EXPECT_EQ (instrument.getSetting (sysexId), c.held) << c.name << ": the instrument keeps it";
    }

    EXPECT_EQ (processor().settingsFile->getIntValue ("midi_channel_in"), 16) << "the page keeps the channel too";
}

TEST_F (SetupPageTest, WhatCarriesNoSettingSendsNone)
{
    // 16383 is the largest value two 7-bit bytes can carry, 127 * 128 + 127. The arrow cannot
    // raise it, so nothing changes and nothing may be sent.
    page->pressure_max->setValue (16383, juce::dontSendNotification);
    page->pressureMaxUp_k->triggerClick();
    page->echoMidiFromHost_k->setSelectedId (2, juce::sendNotificationSync);
    page->knobBehavior_k->setSelectedId (1, juce::sendNotificationSync);
    page->midiOutput_k->setSelectedId (1, juce::sendNotificationSync);
    // Id 0 means no selection. Taken as id less one it would be -1, which is no value for the
    // instrument.
    control<juce::ComboBox> (*page, "poly_voice_max").setSelectedId (0, juce::sendNotificationSync);
    settle();

    EXPECT_TRUE (settingMessages().isEmpty());
    EXPECT_EQ (page->pressure_max->getValue(), 16383.0);
    EXPECT_TRUE (processor().settingsFile->getBoolValue ("EchoMIDIFromHost", false));
    EXPECT_EQ (processor().settingsFile->getValue ("KnobBehavior"), "Rotary");
}

//==============================================================================
TEST_F (SetupPageTest, SettingsChangedOnTheInstrumentShowAfterTheRecallAndNothingGoesBack)
{
    // Ids are decimal here and hex in the message strings: 50 is hex 32, 24 is hex 18, 48 is hex
    // 30 and 20 is hex 14.
    instrument.changeSetting (50, 77);    // led_brightness
    instrument.changeSetting (24, 16);    // midi_channel_in: ALL
    instrument.changeSetting (48, 0);     // tune_pot_edit
    instrument.changeSetting (20, 2);     // MidiPathIn
    // Set to the opposite of the reported 0, so that the recall has something to change.
    control<juce::Button> (*page, "tune_pot_edit").setToggleState (true, juce::dontSendNotification);
    answerAll();
    page->recallSettingsFromPrefs();
    settle();

    EXPECT_EQ (control<juce::Slider> (*page, "led_brightness").getValue(), 77.0);
    EXPECT_EQ (control<juce::ComboBox> (*page, "midi_channel_in").getText(), "ALL");
    EXPECT_FALSE (control<juce::Button> (*page, "tune_pot_edit").getToggleState());
    EXPECT_EQ (control<juce::Slider> (*page, "MidiPathIn").getValue(), 2.0);
    // A recall that notified like a user's edit would send every reported value straight back to
    // the instrument.
    EXPECT_TRUE (settingMessages().isEmpty());
}

// Two separate conditions hold back a recall: the guard timer that an edit starts, and a drag in
// progress. The test meets them one after the other, and the reported 99 may appear only when both
// are gone.
TEST_F (SetupPageTest, ARecallWithinASecondOfASliderEditChangesNothing)
{
    auto& brightness = control<juce::Slider> (*page, "led_brightness");
    brightness.setValue (10, juce::sendNotificationSync);
    instrument.changeSetting (50, 99);
    answerAll();

    page->recallSettingsFromPrefs();
    EXPECT_EQ (brightness.getValue(), 10.0);

    // The drag begins while the guard timer still runs, so there is no gap between the two. The
    // loop then waits for the timer alone to end, for at most 5 seconds, so that a timer that
    // keeps running cannot hang the test.
    page->sliderDragStarted (&brightness);
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    while (page->isTimerRunning (PanelSetup::editGuardTimer) && juce::Time::getMillisecondCounter() < end)
        pumpMessagesFor (20);

    page->recallSettingsFromPrefs();
    EXPECT_EQ (brightness.getValue(), 10.0) << "still being dragged";

    page->sliderDragEnded (&brightness);
    page->recallSettingsFromPrefs();
    EXPECT_EQ (brightness.getValue(), 99.0);
}

// A recall copies the whole settings file to the page, not just the setting that was reported.
// Edits must therefore be in that file by then, or a report about something else would bring their
// old values back.
TEST_F (SetupPageTest, WhatTheMusicianSentStaysShownWhenTheInstrumentReportsAnotherSetting)
{
    // Brings file, page and instrument to the same state first, so that later differences come
    // from the edits.
    processor().requestGlobal();
    answerAll();
    page->recallSettingsFromPrefs();

    struct Case { const char* name; int sysexId; std::function<void()> edit; std::function<int()> shown; int sent; };
    auto& brightness = control<juce::Slider> (*page, "led_brightness");
    auto& voices = control<juce::ComboBox> (*page, "poly_voice_max");
    auto& wrap = control<juce::Button> (*page, "menu_wrap");
    // Read after the recall and before the edits: the click toggles the button, so the expected
    // value is the opposite of this one.
    const bool wrapWasOn = wrap.getToggleState();
    const Case cases[] = {
        { "led_brightness", 50, [&] { brightness.setValue (200, juce::sendNotificationSync); },
          [&] { return (int) brightness.getValue(); }, 200 },
        { "poly_voice_max", 15, [&] { voices.setSelectedId (7, juce::sendNotificationSync); },
          [&] { return voices.getSelectedId() - 1; }, 6 },
        { "menu_wrap", 9, [&] { wrap.triggerClick(); },
          [&] { return wrap.getToggleState() ? 1 : 0; }, wrapWasOn ? 0 : 1 },
    };

    for (const auto& c : cases)
        c.edit();

    settle();
    // Ends the guard without waiting the second and without running its callback, so the recall
    // below is not held back.
    page->stopTimer (PanelSetup::editGuardTimer);

    // Later the musician changes something else on the instrument's own panel.
    instrument.changeSetting (25, 3);
    answerAll();
    page->recallSettingsFromPrefs();

    for (const auto& c : cases)
    {
        EXPECT_EQ (instrument.getSetting (c.sysexId), c.sent) << c.name;
        EXPECT_EQ (c.shown(), c.sent) << c.name << ": the page shows what the instrument holds";
    }

    EXPECT_EQ (control<juce::ComboBox> (*page, "midi_channel_out").getText(), "4");
}

// Covers a race: the request leaves first, the edit follows, and then the answer to that request
// arrives with the value from before the edit. It must not win on the page, in the settings file
// or on the instrument.
TEST_F (SetupPageTest, AnAnswerOlderThanAnEditOfAnyKindDoesNotUndoIt)
{
    processor().requestGlobal();
    answerAll();
    page->recallSettingsFromPrefs();

    struct Case { const char* name; int sysexId; std::function<void()> edit; std::function<int()> shown; };
    auto& brightness = control<juce::Slider> (*page, "led_brightness");
    auto& voices = control<juce::ComboBox> (*page, "poly_voice_max");
    auto& wrap = control<juce::Button> (*page, "menu_wrap");
    // Each edit starts from the current value, so that it makes a difference. The voices wrap
    // within ids 1 to 16: 3 becomes 4 and 16 becomes 1. Only the button needs settle(), because
    // its click is posted while shown() is read directly after the edit.
    const Case cases[] = {
        { "led_brightness", 50, [&] { brightness.setValue (brightness.getValue() + 10, juce::sendNotificationSync); },
          [&] { return (int) brightness.getValue(); } },
        { "poly_voice_max", 15, [&] { voices.setSelectedId (voices.getSelectedId() % 16 + 1, juce::sendNotificationSync); },
          [&] { return voices.getSelectedId() - 1; } },
        { "menu_wrap", 9, [&] { wrap.triggerClick(); settle(); }, [&] { return wrap.getToggleState() ? 1 : 0; } },
    };

    for (const auto& c : cases)
    {
        // Asked for (the page was just shown); the instrument answers before the edit reaches it.
        const auto before = c.shown();
        processor().requestGlobal();
        c.edit();
        const auto sent = c.shown();
        // If the edit changed nothing, the old and new values would be the same and the checks
        // below could not tell which one won.
        ASSERT_NE (sent, before) << c.name;
        answerAll();
        page->recallSettingsFromPrefs();   // the editor's refresh after the answer
        EXPECT_EQ (c.shown(), sent) << c.name << ": the refresh waits";

        // Calling the callback directly stands in for the wait. The round trip after it carries
        // whatever is then queued to the instrument and back before the second recall.
        page->timerCallback (PanelSetup::editGuardTimer);   // the second is over
        answerAll();
        page->recallSettingsFromPrefs();

        EXPECT_EQ (c.shown(), sent) << c.name;
        // The file uses the control's name as its key; the default of -1 makes a missing entry
        // fail.
        EXPECT_EQ (processor().settingsFile->getIntValue (c.name, -1), sent) << c.name;
        EXPECT_EQ (instrument.getSetting (c.sysexId), sent) << c.name;
    }
}

//==============================================================================
TEST_F (SetupPageTest, AKeyboardControllerOnTheMainInputGoesBackToNone)
{
    // Must exist before the text is set, because the notification is synchronous and the warning
    // may be raised inside that call. The fixture already has this port open as the main input.
    AnsweringDialogs dialogs (true);
    page->kbControllerInput_k->setText ("Quillatern 52", juce::sendNotificationSync);
    settle();

    EXPECT_EQ (dialogs.asked, juce::StringArray ("Warning: MIDI port already selected as MIDI input."));
    EXPECT_EQ (page->kbControllerInput_k->getText(), "None");
    EXPECT_EQ (processor().settingsFile->getValue ("KbControllerInput"), "None");
    EXPECT_FALSE (built.route->isInputOpen (MidiRoute::Input::keyboardController));
}

TEST_F (SetupPageTest, AMainInputOnTheKeyboardControllerTakesItOver)
{
    page->kbControllerInput_k->setText ("Keys", juce::sendNotificationSync);
    ASSERT_TRUE (built.route->isInputOpen (MidiRoute::Input::keyboardController));
    // Marks where the new messages start, so that a request from the page's construction cannot
    // satisfy the last check.
    const auto panelRequestsBefore = instrument.getReceived().size();

    AnsweringDialogs dialogs (true);
    page->midiInput_k->setText ("Keys", juce::sendNotificationSync);
    settle();
    // The request may still be queued; this brings it to the instrument before its list is read.
    processor().flushMessagesToInstrument();

    EXPECT_EQ (dialogs.asked, juce::StringArray ("Warning: MIDI port was already selected as KB Controller.\nThis will replace the KB Controller input."));
    EXPECT_EQ (page->kbControllerInput_k->getText(), "None");
    EXPECT_EQ (processor().settingsFile->getValue ("KbControllerInput"), "None");
    // Index 1 is "Keys", the second input name the fixture was built with.
    EXPECT_EQ (built.route->openInputIndex (MidiRoute::Input::instrument), 1);
    EXPECT_FALSE (built.route->isInputOpen (MidiRoute::Input::keyboardController));

    // Holds the list in a variable, so that begin() and end() in the search belong to the same
    // container.
    const auto received = instrument.getReceived();
    // Raw data includes the leading F0, so index 3 is the command 06 and index 4 what is asked
    // for. 00 is the panel sound; the request for the settings has 04 there.
    EXPECT_TRUE (std::any_of (received.begin() + (long) panelRequestsBefore, received.end(), [] (const juce::MidiMessage& m)
                 { return m.isSysEx() && m.getRawData()[3] == 0x06 && m.getRawData()[4] == 0x00; })) << "the panel sound is asked for";
}

TEST_F (SetupPageTest, AnAbsentPortShowsRedUntilARefillListsIt)
{
    int missingInputs = 0;
    page->onMainInputMissing = [&missingInputs] { ++missingInputs; };
    // Setting the text silently only names a port, without the handling a user's choice would
    // start. The refill then compares each chooser's text with the current port names.
    page->midiOutput_k->setText ("Gone", juce::dontSendNotification);
    page->midiInput_k->setText ("quillatern 52", juce::dontSendNotification);
    page->fillMidiPortCombos();

    EXPECT_TRUE (showsWarningLook (*page->midiOutput_k));
    EXPECT_FALSE (showsWarningLook (*page->midiInput_k)) << "letter case does not count";
    // The output is missing at this point, but the callback is for the main input alone.
    EXPECT_EQ (missingInputs, 0);

    // Imitates the port appearing. The chooser keeps its text through the refill, so the normal
    // look returns with no new choice by the user.
    processor().midiOutputNames.add ("Gone");
    page->fillMidiPortCombos();
    EXPECT_FALSE (showsWarningLook (*page->midiOutput_k));

    page->midiInput_k->setText ("Unplugged", juce::dontSendNotification);
    page->fillMidiPortCombos();
    EXPECT_TRUE (showsWarningLook (*page->midiInput_k));
    EXPECT_EQ (page->firmwareVersion_l->getText(), "Disconnected");
    EXPECT_EQ (missingInputs, 1);
}

TEST_F (SetupPageTest, WithoutAMidiSystemThePortChoosersSaySoUntilOneAppears)
{
    for (auto* chooser : { page->midiInput_k, page->kbControllerInput_k, page->midiOutput_k })
        EXPECT_EQ (chooser->getTextWhenNothingSelected(), "Please choose...");

    built.route->midiSystem = false;
    // The prompt shows only in a chooser without text, so the port name has to go first.
    page->midiInput_k->setText ({}, juce::dontSendNotification);
    page->fillMidiPortCombos();

    for (auto* chooser : { page->midiInput_k, page->kbControllerInput_k, page->midiOutput_k })
    {
        EXPECT_EQ (chooser->getTextWhenNothingSelected(), "No MIDI system found") << chooser->getName();
        EXPECT_EQ (chooser->getTextWhenNoChoicesAvailable(), "No MIDI system found") << chooser->getName();
    }

    EXPECT_TRUE (showsWarningLook (*page->midiInput_k)) << "no port chosen: the warning look";

    built.route->midiSystem = true;
    page->fillMidiPortCombos();

    for (auto* chooser : { page->midiInput_k, page->kbControllerInput_k, page->midiOutput_k })
    {
        EXPECT_EQ (chooser->getTextWhenNothingSelected(), "Please choose...") << chooser->getName();
        // This is the text a juce::ComboBox has by default, so the refill must restore it and not
        // just clear the message.
        EXPECT_EQ (chooser->getTextWhenNoChoicesAvailable(), "(no choices)") << chooser->getName();
    }
}

// Checks the path the fixture cannot: the page finds the main input missing, and the editor passes
// this on to the librarian page.
TEST (SetupPageInEditor, AMissingMainInputShowsOnTheLibrarian)
{
    OpenEditor session;
    // Stored before the editor opens, so that the page is built with the name of a port that does
    // not exist.
    session.built.processor->settingsFile->setValue ("DefaultMidiInput", "Unplugged");
    auto& editor = session.open();
    editor.setupPage->fillMidiPortCombos();

    auto& status = editor.librarianPage->hardwareBank->bankStatus_l;
    EXPECT_TRUE (status.isVisible());
    EXPECT_EQ (status.getText(), "HARDWARE DISCONNECTED");
    EXPECT_TRUE (showsWarningLook (*editor.setupPage->midiInput_k));
}

TEST (SetupPageInEditor, BecomingTheActiveInstanceTurnsTheInterfaceOnAndAsksForTheSettings)
{
    OpenEditor session;
    auto& editor = session.open();
    editor.setUiActive (false);
    ASSERT_FALSE (session.built.processor->pluginInstanceIsActive);

    const auto requestsBefore = session.requestsReceived (0x06, 0x04);
    // The change is made on the processor, not on the editor, so the editor has to notice it by
    // itself, close its window and ask for the settings. 06 04 are the bytes that identify that
    // request.
    session.built.processor->setPluginActive (true);
    EXPECT_TRUE (session.runUntil ([&] { return editor.getNoConnectionWindow() == nullptr; }));
    EXPECT_TRUE (session.built.processor->pluginInstanceIsActive);
    EXPECT_TRUE (session.runUntil ([&] { return session.requestsReceived (0x06, 0x04) > requestsBefore; }, 2000));
}

TEST (SetupPageInEditor, ASettingReportedDuringAnEditShowsOnceTheEditIsOver)
{
    // Declared before the session, so that it is destroyed after it.
    TemporaryHome home;
    OpenEditor session;
    auto& editor = session.openPastFirstRequest();
    editor.findButton ("showSetup_k")->triggerClick();
    session.run (300);

    auto& page = *editor.setupPage;
    // Fired by hand so that its answer is in before the edit begins. Arriving later, it could be
    // mistaken for the report under test.
    page.timerCallback (PanelSetup::globalRequestTimer);    // the page's first request, due anyway
    // Waits until the start-up exchange has passed its connection check, for the same reason: its
    // own requests should not fall into the edit.
    ASSERT_TRUE (session.runUntil ([&] { return editor.getStartupConversation().getTicks() > StartupConversation::checkConnectionTick; }));
    session.run (300);
    auto& brightness = control<juce::Slider> (page, "led_brightness");
    auto& channelOut = control<juce::ComboBox> (page, "midi_channel_out");
    ASSERT_EQ (channelOut.getText(), "1");

    page.sliderDragStarted (&brightness);
    brightness.setValue (120, juce::sendNotificationSync);
    session.instrument.changeSetting (25, 5);
    // First waits until the report is in the settings file, then runs on for 300 ms, so that a
    // refresh which wrongly ignored the drag would have time to show.
    ASSERT_TRUE (session.runUntil ([&] { return session.built.processor->settingsFile->getIntValue ("midi_channel_out") == 5; }));
    session.run (300);
    EXPECT_EQ (channelOut.getText(), "1") << "no recall under the musician's hand";

    page.sliderDragEnded (&brightness);
    // Ends the guard as its timer would. The test makes no recall of its own here: the page has to
    // catch up by itself with the refresh it held back. Value 5 is shown as channel 6.
    page.timerCallback (PanelSetup::editGuardTimer);

    EXPECT_TRUE (session.runUntil ([&] { return channelOut.getText() == "6"; }, 2000))
        << "what the instrument reported meanwhile is shown once the edit is over";
    EXPECT_EQ (brightness.getValue(), 120.0);
    EXPECT_EQ (session.instrument.getSetting (50), 120);
}

//==============================================================================
TEST_F (SetupPageTest, FactoryRestoreAsksFirstThenRequestsTheSettingsAMomentLater)
{
    {
        // In its own block because its destructor clears the global responder; living on, it would
        // take away the one installed further down.
        AnsweringDialogs cancel (false);
        page->restoreGlobals_k->triggerClick();
        settle();
        EXPECT_EQ (cancel.asked.size(), 1);
        EXPECT_TRUE (takeSent (built).isEmpty());
    }

    // Moves the brightness away from its factory value, so that the 82 at the end can only come
    // from the restore. The messages this causes are then discarded.
    instrument.changeSetting (50, 3);
    answerAll();
    takeSent (built);
    // The sending thread keeps sending while the test looks: the times are read under the route's lock.
    built.route->forgetSendTimes();
    AnsweringDialogs ok (true);

    // Pumps in steps of 1 ms to react soon after the condition holds, and gives up after 3 seconds
    // so that a failure cannot hang the test.
    const auto pumpUntil = [] (const std::function<bool()>& condition)
    {
        const auto end = juce::Time::getMillisecondCounter() + 3000;

        while (! condition() && juce::Time::getMillisecondCounter() < end)
            pumpMessagesFor (1);
    };

    // A port slow to take messages holds the restore in the queue: the instrument's moment
    // starts only once the restore has left.
    const auto queuedBefore = processor().bytesQueuedToInstrument();
    built.route->holdSending (true);
    page->restoreGlobals_k->triggerClick();
    // The click is posted and the dialog answered inside the loop, so the growing byte count is
    // the sign that the restore is in the queue.
    pumpUntil ([&] { return processor().bytesQueuedToInstrument() > queuedBefore; });
    const auto restoreQueued = processor().bytesQueuedToInstrument();
    // With sending held, a request timed from the click instead of from the restore's departure
    // would join the queue in these 50 ms and raise the count.
    pumpMessagesFor (50);
    EXPECT_EQ (processor().bytesQueuedToInstrument(), restoreQueued) << "no request while the restore waits";
    EXPECT_FALSE (page->isTimerRunning (PanelSetup::restoreRequestTimer)) << "the queue says when the restore has left: nothing polls";
    built.route->holdSending (false);

    // whenSent() gives 0.0 for a message that has not gone out.
    pumpUntil ([&] { return built.route->whenSent ("F0040C0604") != 0.0; });

    const auto restoreSent = built.route->whenSent ("F0040C1DF7"), requestSent = built.route->whenSent ("F0040C0604");
    EXPECT_EQ (ok.asked, juce::StringArray ("Warning: This will restore all global settings to factory default values.\n\nAre you sure ?"));
    // Both must be checked before the subtraction: with a restore time of 0.0 the difference would
    // be large and the spacing check would pass for nothing.
    ASSERT_GT (restoreSent, 0.0);
    ASSERT_GT (requestSent, 0.0);
    EXPECT_GE (requestSent - restoreSent, 10.0) << "on the wire, as the instrument sees it";

    answerAll();
    page->recallSettingsFromPrefs();
    EXPECT_EQ (control<juce::Slider> (*page, "led_brightness").getValue(), 82.0) << "the factory brightness";
}

// The button is a toggle with uneven sides: switching on asks first and falls back to off when
// refused, while switching off acts at once.
TEST_F (SetupPageTest, NoteCalibrationStartsOnlyWhenConfirmedAndStopsAtOnce)
{
    {
        AnsweringDialogs cancel (false);
        page->noteCalibration_k->triggerClick();
        settle();
        EXPECT_FALSE (page->noteCalibration_k->getToggleState());
        // Checks everything sent, not only settings, so a refused start must leave the wire
        // silent.
        EXPECT_TRUE (takeSent (built).isEmpty());
    }

    AnsweringDialogs ok (true);
    page->noteCalibration_k->triggerClick();
    settle();
    EXPECT_EQ (ok.asked, juce::StringArray ("Warning: This will start the note calibration of the instrument.\n\nAre you sure ?"));
    EXPECT_EQ (takeSent (built), juce::StringArray ("F0040C124874F7"));
    EXPECT_TRUE (instrument.calibratingNotes);

    page->noteCalibration_k->triggerClick();
    settle();
    // The count covers both clicks, so 1 means that only the start asked.
    EXPECT_EQ (ok.asked.size(), 1) << "stopping asks nothing";
    EXPECT_EQ (takeSent (built), juce::StringArray ("F0040C13F7"));
    EXPECT_FALSE (instrument.calibratingNotes);
    EXPECT_EQ (instrument.calibrationStops, 1);
}
