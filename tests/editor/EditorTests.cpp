/*
 * Drives a whole plug-in editor against a simulated instrument and checks what the user would see
 * and what the instrument receives. OpenEditor supplies the processor, its route, the instrument
 * and the window; a test prepares settings or flags, opens the editor, then pumps messages with
 * run or runUntil, because timers and posted messages do the work. Settings and flags that steer
 * the opening have to be in place before open is called. Tests that restore a state share one
 * helper, which does so on either kind of thread.
 */
#include "HostStates.h"
#include "KeyboardInput.h"
#include "OpenEditor.h"
#include "PluginEditor.h"
#include "PresetFiles.h"
#include "ProcessorFixture.h"
#include "ShownMenus.h"
#include <thread>

namespace
{
    // A null component counts as not shown, so an overlay that was never made and one that is
    // hidden read alike. Only the component's own flag is asked, not whether its parents are
    // visible.
    bool isShown (juce::Component* component)
    {
        return component != nullptr && component->isVisible();
    }

    // Looks at direct children only. A missing name throws, so the test fails with the name in its
    // message instead of going on with a null control.
    juce::Component& childNamed (juce::Component& page, const juce::String& name)
    {
        for (auto* child : page.getChildren())
            if (child->getName() == name)
                return *child;

        throw std::runtime_error (("no control " + name).toStdString());
    }

    /** A double-click on the extended page over the control, as its knobs hand it on. */
    void doubleClickOn (juce::Component& page, juce::Component& control)
    {
        // The bounds are in the coordinates of the control's parent, so the control must be a
        // direct child of the page that receives the event.
        const auto at = control.getBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        page.mouseDoubleClick ({ juce::Desktop::getInstance().getMainMouseSource(), at,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &page, &page, now, at, now, 2, false });
    }
}

TEST_F (ProcessorTest, EditorRunsTheStartUpConversationOnItsTimers)
{
    OpenEditor c;
    // Named before the editor opens, because the opening conversation fetches this sound and the
    // name is compared after the first run.
    c.instrument.editBuffer.setPresetName ("Panel At Start");
    auto& editor = c.open();

    EXPECT_EQ (c.built.processor->editor, &editor);
    ASSERT_NE (editor.getParentComponent(), nullptr);
    EXPECT_EQ (editor.getWidth(), editor.getParentComponent()->getWidth());
    // The proportion is 1440 to 852, about 1.69; the tolerance leaves room for whole-pixel sizes.
    EXPECT_NEAR ((double) editor.getWidth() / editor.getHeight(), 1440.0 / 852.0, 0.01);

    // The runs add up, so the checks stand at about 300, 700, 1800 and 2800 ms. The later requests
    // are seen missing before their time and present after it: 0x32 is absent at 300 and there at
    // 700, 0x18 is absent at 700 and there at 1800.
    c.run (300);
    EXPECT_EQ (c.requestsReceived (0x06, 0x04), 1) << "globals asked at once";
    EXPECT_EQ (c.requestsReceived (0x06, 0x00), 1) << "and the panel sound, on the first editor";
    EXPECT_EQ (c.requestsReceived (0x32), 0);
    EXPECT_EQ (c.built.processor->currentPreset->getPresetName(), "Panel At Start");

    c.run (400);
    EXPECT_EQ (c.requestsReceived (0x32), 1) << "the edited parameter at half a second";
    EXPECT_EQ (c.requestsReceived (0x18, 0x01), 0);

    c.run (1100);
    EXPECT_EQ (c.requestsReceived (0x18, 0x01), 1) << "the control-change map at 1.5 s";

    c.run (1000);
    EXPECT_FALSE (isShown (editor.getNoConnectionWindow())) << "both ports are open";
    EXPECT_GE (editor.getStartupTicks(), 9);

    // The poll picks up changes made through the model.
    c.instrument.turnKnob ({ 3, 115 }, 4000);
    EXPECT_TRUE (c.runUntil ([&] { return ! c.built.processor->editorNeedsRefresh; }));
}

TEST_F (ProcessorTest, SecondEditorDoesNotAskForThePanelSoundAgain)
{
    OpenEditor c;
    c.open();
    c.run (100);
    c.close();
    c.open();
    c.run (100);
    // The count covers both openings, so 1 means that the second editor added no request of its
    // own.
    EXPECT_EQ (c.requestsReceived (0x06, 0x00), 1);
}

/** Some hosts make the new editor before they delete the old one. */
TEST_F (ProcessorTest, ClosingAnOlderEditorLeavesTheNewerOnesLinks)
{
    OpenEditor c;
    auto& processor = *c.built.processor;
    // Made straight from the processor, since the helper's open is needed for the newer editor
    // while this one still exists.
    std::unique_ptr<juce::AudioProcessorEditor> older (processor.createEditor());
    auto& newer = c.open();
    c.run (100);
    // Deleting the older editor must not clear links that by now lead to the newer one.
    older.reset();

    EXPECT_EQ (processor.editor, &newer);
    EXPECT_NE (processor.getEditorListener(), nullptr);
    EXPECT_EQ (processor.librarian, newer.librarianPage.get());
    EXPECT_EQ (processor.getLibrarianListener(), newer.librarianPage.get());

    // With the last editor gone all four links must be null, or the processor would go on calling
    // into a deleted page.
    c.close();
    EXPECT_EQ (processor.editor, nullptr);
    EXPECT_EQ (processor.getEditorListener(), nullptr);
    EXPECT_EQ (processor.librarian, nullptr);
    EXPECT_EQ (processor.getLibrarianListener(), nullptr);
}

/** The pointer rests on a control of the other page while a value is being typed: that
    page's pop-up shows, and the one being typed into stays open until its entry ends. */
TEST_F (ProcessorTest, AValueBeingTypedIsNotCutShortByTheOtherPagesPopUp)
{
    // Both directions are tried, since each page has its own pop-up and its own way of opening an
    // entry.
    struct Case { bool typedOnTheFrontPanel; const char* typedInto; const char* restedOn; };
    const Case cases[] = { { true, "p_Filter_Cutoff", "p_F_EG_Hold" }, { false, "p_F_EG_Hold", "p_Filter_Cutoff" } };

    for (const auto& c : cases)
    {
        OpenEditor e;
        auto& editor = e.openPastFirstRequest();
        e.shell->setVisible (true);
        auto& popups = *editor.getValuePopups();
        // Stopped so that the watching goes on only through the watchOnce calls below, not at
        // moments the test does not choose.
        popups.stop();

        juce::Component& frontPanel = *editor.frontPanel;
        juce::Component& extendedPage = *editor.extendedPage;
        auto& typingPage = c.typedOnTheFrontPanel ? frontPanel : extendedPage;
        auto& restingPage = c.typedOnTheFrontPanel ? extendedPage : frontPanel;
        auto& typingPopup = c.typedOnTheFrontPanel ? editor.frontPanel->getPopup() : *editor.extendedPage->popValue;
        auto& restingPopup = c.typedOnTheFrontPanel ? *editor.extendedPage->popValue : editor.frontPanel->getPopup();
        typingPage.setVisible (true);
        typingPage.toFront (false);

        auto& typedInto = childNamed (typingPage, c.typedInto);
        auto& restedOn = childNamed (restingPage, c.restedOn);
        const auto id = e.built.processor->getParameterIDFromName (c.typedInto);
        // Kept to show later that the half-typed 12 has not reached the parameter.
        const auto before = e.built.processor->parametersManager.getValue (id);

        // The front panel opens the entry where the pointer is; the extended page where the click was.
        if (c.typedOnTheFrontPanel)
            editor.frontPanel->openTypedEntry (&typedInto);
        else
            doubleClickOn (typingPage, typedInto);

        auto& entry = *typingPopup.getLabel();
        ASSERT_NE (entry.getCurrentTextEditor(), nullptr) << c.typedInto;
        entry.getCurrentTextEditor()->setText ("12", false);

        // Stands in for the real pointer: asked about the resting page it answers with the control
        // rested on, asked about the other page with the one being typed into.
        popups.componentUnderMouse = [&] (juce::Component& page) { return &page == &restingPage ? &restedOn : &typedInto; };

        // The pointer has to rest for some rounds before a value shows; four are enough here.
        for (int tick = 0; tick < 4; ++tick)
            popups.watchOnce();

        e.run (50);
        EXPECT_TRUE (restingPopup.isVisible()) << c.restedOn << ": the value under the pointer shows";
        EXPECT_TRUE (typingPopup.isVisible()) << c.typedInto;
        EXPECT_TRUE (entry.isBeingEdited()) << c.typedInto;
        EXPECT_EQ (e.built.processor->parametersManager.getValue (id), before) << c.typedInto << ": nothing committed yet";

        ASSERT_NE (entry.getCurrentTextEditor(), nullptr) << c.typedInto;
        entry.getCurrentTextEditor()->setText ("12000", false);
        // False keeps the typed text instead of discarding it, so ending the entry commits 12000.
        entry.hideEditor (false);
        EXPECT_FLOAT_EQ (e.built.processor->parametersManager.getValue (id), 12000.0f) << c.typedInto;
        EXPECT_FALSE (typingPopup.isVisible()) << c.typedInto << ": its entry ended";
    }
}

TEST_F (ProcessorTest, NoConnectionOverlayAppearsWhenAPortIsMissing)
{
    const juce::String noPort = "The Editor cannot connect to the hardware. \n"
                                "Please connect your Quillatern 52 and set MIDI In and Out on Setup page.\n";
    const juce::String noMidiSystem = "The Editor cannot connect to the hardware. \n"
                                      "No MIDI system was found on this computer.\n";
    // Each case opens without an output port, and the flags decide the rest: an earlier answer or
    // switched-off warnings keep the overlay away, while a missing MIDI system changes its
    // message.
    struct Case { const char* description; bool answerFirst, warningsOff, midiSystem; bool shown; juce::String message; };

    const Case cases[] =
    {
        { "no output, no answer", false, false, true, true, noPort },
        { "no output, but the instrument answered", true, false, true, false, {} },
        { "no output, warnings switched off", false, true, true, false, {} },
        { "no MIDI system on the computer", false, false, false, true, noMidiSystem },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        // A fresh home for each case, so that the warnings setting one case writes does not carry
        // over into the next.
        TemporaryHome caseHome;
        OpenEditor e (juce::StringArray {});

        if (c.warningsOff)
            e.built.processor->settingsFile->setValue ("MidiPortWarnings", false);

        // Both flags are set before the editor opens, so the connection check finds them whenever
        // its tick comes.
        e.built.processor->hardwareAnswered = c.answerFirst;
        e.built.route->midiSystem = c.midiSystem;
        auto& editor = e.open();
        // Followed tick by tick, not by the clock: the connection is checked on one tick,
        // 2.3 s in, however long a slow machine takes to get there.
        const auto& conversation = editor.getStartupConversation();
        constexpr auto checkTick = StartupConversation::checkConnectionTick;
        // Stops one tick short of the check to prove the overlay is not early; the next wait then
        // lets the check itself happen.
        ASSERT_TRUE (e.runUntil ([&] { return conversation.getTicks() >= checkTick - 1; }));
        EXPECT_FALSE (isShown (editor.getNoConnectionWindow())) << "not before 2.3 s";
        ASSERT_TRUE (e.runUntil ([&] { return conversation.getTicks() >= checkTick; }));
        EXPECT_EQ (isShown (editor.getNoConnectionWindow()), c.shown);

        if (c.shown)
        {
            EXPECT_EQ (editor.getNoConnectionWindow()->messageLabel.getText(), c.message);
        }
    }
}

TEST_F (ProcessorTest, InactiveInstanceShowsThatAnotherEditorIsRunning)
{
    OpenEditor c;
    // Cleared before opening, so the editor starts inactive and has no chance to send its first
    // requests.
    c.built.processor->pluginInstanceIsActive = false;
    auto& editor = c.open();
    c.run (800);

    ASSERT_TRUE (isShown (editor.getNoConnectionWindow()));
    EXPECT_EQ (editor.getNoConnectionWindow()->messageLabel.getText(), "Quillatern 52 Editor is already running");
    // Without this button the user cannot dismiss the message and edit all the same.
    EXPECT_FALSE (editor.getNoConnectionWindow()->continueButton.isVisible());
    EXPECT_TRUE (c.instrument.getReceived().empty()) << "an inactive instance sends nothing";
}

namespace
{
    /** An editor whose instance a host switches by restoring a state, on the message thread or
        on a thread of the host's own; its preset selector lists two presets. */
    struct StateSwitchesTheInstance : OpenEditor
    {
        explicit StateSwitchesTheInstance (bool restoresOnAHostThread) : onAHostThread (restoresOnAHostThread)
        {
            // The folder, its two presets and the setting that points to it exist before any
            // editor opens, so the selector has something to list from the start.
            folder = built.processor->presetsLibraryFolder.getChildFile ("Selector");
            folder.createDirectory();
            PresetFiles::write (folder, "Chosen.syx", "Chosen");
            PresetFiles::write (folder, "Other.syx", "Other");
            built.processor->settingsFile->setValue ("PresetSelectorFolder", folder.getFullPathName());
        }

        // Both ways return only after the state has been restored. The join also keeps the state
        // alive for the thread, which holds it by reference. What the editor does in answer may
        // still come later, so callers wait with runUntil.
        void restoreFlag (bool active)
        {
            const auto state = hostStateOfSound ("Recalled", active);
            const auto restore = [this, &state] { built.processor->setStateInformation (state.getData(), (int) state.getSize()); };

            if (onAHostThread)
                std::thread (restore).join();
            else
                restore();
        }

        // Needs an open editor, as the processor's link to it is followed without a check.
        bool showsAlreadyRunning() const
        {
            auto* overlay = built.processor->editor->getNoConnectionWindow();
            return isShown (overlay) && overlay->messageLabel.getText() == "Quillatern 52 Editor is already running"
                && ! overlay->continueButton.isVisible();
        }

        juce::String currentName() const   { return built.processor->copyOfCurrentPreset().getPresetName(); }

        const bool onAHostThread;
        juce::File folder;
    };
}

TEST_F (ProcessorTest, AnEditorWhoseInstanceAStateMakesActiveTalksAsOneOpenedActive)
{
    for (const bool onAHostThread : { false, true })
    {
        SCOPED_TRACE (onAHostThread ? "restored on a host thread" : "restored on the message thread");
        StateSwitchesTheInstance t (onAHostThread);
        // The instance is made inactive first, so the editor opens under the overlay and skips its
        // usual start. The second restore must then make up for all of that.
        t.restoreFlag (false);
        auto& editor = t.open();
        ASSERT_TRUE (t.showsAlreadyRunning());

        t.restoreFlag (true);
        // The overlay has to be gone altogether, not just hidden, before the rest is tried.
        ASSERT_TRUE (t.runUntil ([&] { return editor.getNoConnectionWindow() == nullptr; })) << "the overlay goes";
        ASSERT_TRUE (t.runUntil ([&] { return ! editor.presetSelectorIsListing() && editor.presetSelector->getNumItems() == 2; }))
            << "the selectors are filled";

        // The first of the two listed presets is "Chosen". The synchronous notification acts like
        // a user's choice, and the load is then waited for.
        editor.presetSelector->setId (1, juce::sendNotificationSync);
        EXPECT_TRUE (t.runUntil ([&] { return t.currentName() == "Chosen"; })) << "a preset chosen in the selector loads";

        editor.presetSelector->getNameLabel().setText ("Renamed", juce::sendNotificationSync);
        EXPECT_TRUE (t.runUntil ([&] { return t.currentName() == "Renamed"; })) << "the top bar renames";

        // Loaded past the selector, so its text can change only if the editor listens to the
        // processor again.
        t.built.processor->loadPreset (t.folder.getChildFile ("Other.syx"), false);
        EXPECT_TRUE (t.runUntil ([&] { return editor.presetSelector->getText() == "Other"; })) << "the selectors follow a load";
        EXPECT_GT (t.requestsReceived (0x32), 0) << "the opening conversation ran";
    }
}

TEST_F (ProcessorTest, AnEditorWhoseInstanceAStateMakesInactiveShowsTheOtherIsRunningAndTakesNoEdit)
{
    for (const bool onAHostThread : { false, true })
    {
        SCOPED_TRACE (onAHostThread ? "restored on a host thread" : "restored on the message thread");
        StateSwitchesTheInstance t (onAHostThread);
        auto& editor = t.open();
        // Keyboard focus can be taken only by a component that is really showing, so the window
        // goes onto the desktop and is made visible first.
        t.shell->addToDesktop (0);
        t.shell->setVisible (true);
        ASSERT_TRUE (t.runUntil ([&] { return ! editor.presetSelectorIsListing() && editor.presetSelector->getNumItems() == 2; }));
        editor.presetSelector->grabKeyboardFocus();
        ASSERT_TRUE (editor.presetSelector->hasKeyboardFocus (true));

        t.restoreFlag (false);
        ASSERT_TRUE (t.runUntil ([&] { return t.showsAlreadyRunning(); }));

        auto& overlay = *editor.getNoConnectionWindow();
        EXPECT_EQ (overlay.getBounds(), editor.getLocalBounds());
        auto& knob = childNamed (*editor.frontPanel, "p_Filter_Cutoff");
        // Asks the editor which component is topmost at the knob's centre. The overlay or one of
        // its children must answer, or a click would still turn the knob.
        const auto* clicked = editor.getComponentAt (editor.getLocalPoint (&knob, knob.getLocalBounds().getCentre()));
        EXPECT_TRUE (clicked == &overlay || overlay.isParentOf (clicked)) << "a click on a control lands on the overlay";
        EXPECT_FALSE (editor.presetSelector->hasKeyboardFocus (true)) << "the keys no longer reach the selector";

        const auto selected = editor.presetSelector->currentId;
        const auto ticks = editor.getStartupTicks();
        // The first Down would step a selector that kept the focus. Tab might lead to a control
        // beneath the overlay, and the second Down would then act on it.
        KeyboardInput::press (juce::KeyPress (juce::KeyPress::downKey));
        KeyboardInput::press (juce::KeyPress (juce::KeyPress::tabKey));
        KeyboardInput::press (juce::KeyPress (juce::KeyPress::downKey));
        t.run (600);
        EXPECT_EQ (editor.presetSelector->currentId, selected) << "no preset is chosen by key";
        EXPECT_TRUE (overlay.hasKeyboardFocus (false)) << "Tab leads back to no control";
        // Equal counts after 600 ms mean that no tick came in between, as a running poll would
        // have added several.
        EXPECT_EQ (editor.getStartupTicks(), ticks) << "the editor's poll stopped";
    }
}

namespace
{
    // True for LookAndFeel_V4 and for whatever derives from it, so a look built on another base
    // answers false.
    bool isFrameworksDarkLook (const juce::LookAndFeel& look)
    {
        return dynamic_cast<const juce::LookAndFeel_V4*> (&look) != nullptr;
    }
}

TEST_F (ProcessorTest, ClosingOneInstancesEditorLeavesTheLookOfAnothers)
{
    OpenEditor first, second;
    auto& kept = first.open();
    first.shell->addToDesktop (0);
    first.shell->setVisible (true);
    second.open();
    // Kept by reference because the checks below compare addresses: each part must still use this
    // very object, not one that merely looks the same.
    auto& lookBefore = kept.getLookAndFeel();
    ASSERT_FALSE (isFrameworksDarkLook (lookBefore));

    second.close();

    // The editor itself and parts inside it, as a part may have a look set on it directly instead
    // of taking its parent's.
    const juce::Component* parts[] = { &kept, kept.presetSelector.get(), &kept.categorySelectorLabel,
                                       kept.librarianPage.get(), kept.frontPanel.get() };

    for (auto* part : parts)
        EXPECT_EQ (&part->getLookAndFeel(), &lookBefore) << part->getName();

    EXPECT_FALSE (isFrameworksDarkLook (juce::LookAndFeel::getDefaultLookAndFeel())) << "the message boxes keep theirs";

    // The preset list opens as a menu window of its own.
    kept.presetSelector->showItems ({ 1 }, [] (int) { return juce::String ("Listed"); });
    const auto now = juce::Time::getCurrentTime();
    kept.presetSelector->mouseDown ({ juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, kept.presetSelector.get(), kept.presetSelector.get(), now, {}, now, 1, false });
    // Exactly one menu may be open, so the look that is compared surely belongs to the preset
    // list.
    const auto menus = shownMenus();
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (&menus[0]->getLookAndFeel(), &lookBefore);
    // Menus close through posted messages, so some are pumped before the editors go.
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessagesFor (50);
}

TEST_F (ProcessorTest, PagesSwitchAndTheLastOneIsRemembered)
{
    OpenEditor c;
    auto& editor = c.open();
    EXPECT_TRUE (editor.extendedPage->isVisible());
    EXPECT_FALSE (editor.setupPage->isVisible());

    struct Case { const char* button; juce::Component* page; const char* panel; };

    // The editor page comes last because it already shows at the start; clicking it first would
    // prove nothing.
    const Case cases[] =
    {
        { "showSetup_k", editor.setupPage.get(), "Setup" },
        { "showSequencer_k", editor.sequencerPage.get(), "Sequencer" },
        { "showMapping_k", editor.mappingPage.get(), "Mapping" },
        { "showLibrarian_k", editor.librarianPage.get(), "Librarian" },
        { "showEditor_k", editor.extendedPage.get(), "Editor" },
    };

    for (const auto& page : cases)
    {
        // triggerClick posts the click instead of making it at once, so the page changes only when
        // messages are pumped.
        editor.findButton (page.button)->triggerClick();
        pumpMessagesFor (20);
        EXPECT_TRUE (page.page->isVisible()) << page.button;
        EXPECT_TRUE (editor.frontPanel->isVisible());
        EXPECT_EQ (c.built.processor->settingsFile->getValue ("currentPanel"), page.panel);
    }

    editor.findButton ("showMapping_k")->triggerClick();
    pumpMessagesFor (20);
    c.close();

    auto& reopened = c.open();
    EXPECT_TRUE (reopened.mappingPage->isVisible());
    EXPECT_TRUE (reopened.findButton ("showMapping_k")->getToggleState());

    c.close();
    // An unknown page name in the settings must lead to the extended page, not to an editor
    // without one.
    c.built.processor->settingsFile->setValue ("currentPanel", "Nonsense");
    EXPECT_TRUE (c.open().extendedPage->isVisible());
}

TEST_F (ProcessorTest, MessageOnThePresencePipeDeactivatesTheEditor)
{
    OpenEditor c;
    auto& editor = c.open();
    c.run (100);

    struct Client : juce::InterprocessConnection
    {
        // False delivers callbacks off the message thread. The number is the message header that
        // both ends of a JUCE connection must share for a message to be accepted.
        Client() : juce::InterprocessConnection (false, 0xf2b49e2c) {}
        void connectionMade() override {}
        void connectionLost() override {}
        void messageReceived (const juce::MemoryBlock&) override {}
    } standalone;

    ASSERT_NE (editor.getPresenceEndpoint(), nullptr);
    ASSERT_TRUE (editor.getPresenceEndpoint()->isOpen());
    // Connects by the path the endpoint itself reports, waiting at most 500 ms.
    ASSERT_TRUE (standalone.connectToPipe (editor.getPresenceEndpoint()->getPath(), 500));

    // A message with data, as no probe of the standalone program ever sends.
    EXPECT_TRUE (standalone.sendMessage (juce::MemoryBlock ("x", 1)));
    c.run (300);

    ASSERT_TRUE (isShown (editor.getNoConnectionWindow()));
    EXPECT_EQ (editor.getNoConnectionWindow()->messageLabel.getText(), "Quillatern 52 Editor is already running");
    EXPECT_FALSE (c.built.processor->pluginInstanceIsActive);
    // A JUCE connection has to be closed before its derived object is destroyed, or a late
    // callback could reach one that is already half gone.
    standalone.disconnect();
}

TEST_F (ProcessorTest, MidiFromTheInstrumentFlashesTheLed)
{
    OpenEditor c;
    auto& editor = c.open();
    c.instrument.turnKnob ({ 3, 115 }, 100);
    // Waits for the light to go on and then off again instead of sleeping for fixed times, since a
    // short flash could fall between two looks.
    EXPECT_TRUE (c.runUntil ([&] { return editor.midiLed->led.getToggleState(); }));
    EXPECT_TRUE (c.runUntil ([&] { return ! editor.midiLed->led.getToggleState(); }));
}

TEST_F (ProcessorTest, ALoadRedrawsTheLibrarianRowsAgainASecondLater)
{
    OpenEditor c;
    auto& editor = c.open();
    auto& librarian = *editor.librarianPage;
    c.run (50);
    // Opening may have started this timer already. Stopped here, it can be running later only
    // because of the change message.
    librarian.stopTimer (PanelLibrarian::rowRepaintTimer);

    c.built.processor->sendChangeMessage();
    // Change messages arrive asynchronously, hence the run. 100 ms is well below the timer's 1000
    // ms, so the timer has not fired yet when it is looked at.
    c.run (100);
    EXPECT_TRUE (librarian.isTimerRunning (PanelLibrarian::rowRepaintTimer));
    EXPECT_EQ (librarian.getTimerInterval (PanelLibrarian::rowRepaintTimer), 1000);

    EXPECT_TRUE (c.runUntil ([&] { return ! librarian.isTimerRunning (PanelLibrarian::rowRepaintTimer); }, 5000))
        << "the timer fires once and stops";
}

TEST_F (ProcessorTest, AValuePopUpShowsOnlyWhereItsPageIsSeen)
{
    // Opened without ports so that the no-connection overlay appears by itself later and covers
    // the knob for the last check.
    OpenEditor e (juce::StringArray {});
    auto& editor = e.open();
    e.shell->setVisible (true);   // as the host's window shows it
    auto& popups = *editor.getValuePopups();
    popups.stop();
    auto& panel = *editor.frontPanel;
    juce::Component* knob = nullptr;

    for (auto* child : panel.getChildren())
        if (child->getName() == "p_Filter_Cutoff")
            knob = child;

    ASSERT_NE (knob, nullptr);
    const auto onKnob = knob->getScreenBounds().getCentre();
    // Uses the real lookup but with a fixed point on the knob, so the result does not depend on
    // where the pointer is.
    popups.componentUnderMouse = [&] (juce::Component& page) { return ValuePopups::componentAt (page, onKnob); };
    const auto restOnTheKnob = [&]
    {
        for (int tick = 0; tick < 4; ++tick)
            popups.watchOnce();

        return panel.getPopup().isVisible();
    };

    EXPECT_TRUE (restOnTheKnob()) << "the panel in view";

    // Nothing else in the window covers a control of either page.
    int controlsLookedAt = 0;

    for (auto* page : { (juce::Component*) &panel, (juce::Component*) editor.extendedPage.get() })
    {
        page->setVisible (true);

        // Only visible children whose name belongs to a parameter count; labels and other parts
        // are passed over.
        for (auto* control : page->getChildren())
            if (e.built.processor->getParameterIDFromName (control->getName()) >= 0 && control->isVisible())
            {
                ++controlsLookedAt;
                auto* seen = ValuePopups::componentAt (*page, control->getScreenBounds().getCentre());
                // A control may be built of smaller parts, so finding one of its children at its
                // centre is as good as finding the control.
                EXPECT_TRUE (seen == control || control->isParentOf (seen)) << control->getName()
                    << " under " << (seen != nullptr ? seen->getName() : juce::String ("nothing"));
            }
    }

    // Guards the loop above, which would pass without checking anything if no control matched.
    EXPECT_GT (controlsLookedAt, 100) << "the two pages' parameter controls";
    ASSERT_TRUE (e.runUntil ([&] { return isShown (editor.getNoConnectionWindow()); }));
    // The same point on the same knob as before; now the overlay lies over it, so no value may
    // show.
    EXPECT_FALSE (restOnTheKnob()) << "under the no-connection overlay";
}
