#include <map>
#include <thread>
#include <vector>
#include "CvDestinationLists.h"
#include "DesktopChooserPrograms.h"
#include "Dialogs.h"
#include "HostStates.h"
#include "FileBytes.h"
#include "DragDescription.h"
#include "FileChooserPanel.h"
#include "HardwareBank.h"
#include "HostState.h"
#include "KeyboardInput.h"
#include "LinkedFiles.h"
#include "ListingLanded.h"
#include "MessageThreadStallWatcher.h"
#include "OpenEditor.h"
#include "PointerInput.h"
#include "PresetFiles.h"
#include "PresetRandomizer.h"
#include "ReadOnlyFolder.h"
#include "Presetsbrowser.h"
#include "TemporaryFolder.h"
#include "TemporaryHome.h"

namespace
{
    /** An open editor with one library preset loaded and the dialogs answered by the test. */
    struct ActionsTest : OpenEditor
    {
        ActionsTest()
        {
            folder = built.processor->presetsLibraryFolder.getChildFile ("User");
            loaded = PresetFiles::write (folder, "Loaded.syx", "Loaded");
            instrument.editBuffer = SysexReader (loaded);   // in step, as after a load sent to it
            // SAVE gives the instrument a tenth of a second to answer.
            instrument.answerByItself();
            Dialogs::setResponder ([this] (const Dialogs::Request& request) { asked.push_back (request); return answer (request); });
            editor = &open();
            run (50);
            built.processor->loadPreset (loaded, false);
        }

        ~ActionsTest()   { Dialogs::setResponder ({}); }

        void click (const char* button)
        {
            editor->findButton (button)->triggerClick();
            run (250);
        }

        /** Fills every bank slot with a preset file named "Slot n", of category n mod 10. */
        HardwareBank& mirroredBank()
        {
            auto& bank = *built.processor->librarian->hardwareBank;

            for (int slot = 0; slot < HardwareBank::numSlots; ++slot)
                PresetFiles::write (bank.bankFolder, juce::String (slot).paddedLeft ('0', 3) + ".syx", "Slot " + juce::String (slot), slot % 10);

            bank.reloadFolder();
            return bank;
        }

        /** A mirrored bank with one slot loaded into the editor, as a double-click loads it. */
        HardwareBank& bankWithSlotLoaded (int loadedSlot)
        {
            auto& bank = mirroredBank();
            bank.loadHardwarePreset (loadedSlot);
            return bank;
        }

        /** The editor in a window of its own, showing the librarian. */
        void showLibrarian()
        {
            shell->addToDesktop (0);
            shell->setVisible (true);
            click ("showLibrarian_k");
        }

        /** Runs until the instrument has answered everything asked so far and the answers are
            applied: a late global-settings dump names the slot the instrument was on when asked. */
        bool answerEverythingAsked()
        {
            return runUntil ([this]
            {
                built.processor->handleQueuedIncomingMidi();
                built.processor->flushMessagesToInstrument();
                return instrument.getNumPendingReplies() == 0;
            });
        }

        int questionsOf (Dialogs::Kind kind) const
        {
            return (int) std::count_if (asked.begin(), asked.end(), [kind] (const auto& r) { return r.kind == kind; });
        }

        std::function<Dialogs::Answer (const Dialogs::Request&)> answer = [] (const Dialogs::Request&) { return Dialogs::Answer(); };
        std::vector<Dialogs::Request> asked;
        juce::File folder, loaded;
        PluginAudioProcessorEditor* editor = nullptr;
    };

    SysexReader& currentPreset (ActionsTest& t)   { return *t.built.processor->currentPreset; }

    /** The preset selector's rename gesture; the test's answer gives the new name. */
    void askToRename (ActionsTest& t)
    {
        auto& selector = *t.editor->presetSelector;
        auto mouse = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();

        selector.mouseDown (juce::MouseEvent (mouse, {}, juce::ModifierKeys (juce::ModifierKeys::altModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                              &selector, &selector, now, {}, now, 1, false));
    }

    Dialogs::Answer renameTo (const Dialogs::Request& request, const char* name)
    {
        return Dialogs::Answer { request.kind == Dialogs::Kind::textEntry, {}, name };
    }
}

TEST_F (ProcessorTest, SaveWritesTheInstrumentsEditBufferIntoTheLoadedFile)
{
    ActionsTest t;
    t.instrument.editBuffer.setPresetName ("Edited On Panel");

    t.click ("save_k");

    EXPECT_EQ (PresetFiles::nameIn (t.loaded), "Edited On Panel");
    EXPECT_EQ (t.questionsOf (Dialogs::Kind::message), 0) << "no error";
}

// SAVE renamed a new file over the loaded one: a linked preset became a private copy, its mode
// was reset, and a read-only preset was rewritten.
TEST_F (ProcessorTest, SaveWritesWhereALinkLeadsKeepsTheModeAndRefusesAReadOnlyPreset)
{
    struct Case
    {
        const char* what;
        bool linked;
        mode_t mode;
        bool saved;
    };

    const Case cases[] = {
        { "a private preset", false, 0600, true },
        { "a linked preset", true, 0640, true },
        { "a read-only preset", false, 0444, false },
        { "a linked read-only preset", true, 0444, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryHome caseHome;
        TemporaryFolder elsewhere;
        ActionsTest t;
        const auto file = c.linked ? elsewhere / "Shared/Loaded.syx" : t.loaded;

        if (c.linked)
        {
            ASSERT_TRUE (LinkedFiles::putBehindLink (t.loaded, file));
        }

        ASSERT_TRUE (LinkedFiles::setMode (file, c.mode));
        t.instrument.editBuffer.setPresetName ("Edited On Panel");

        t.click ("save_k");

        EXPECT_EQ (PresetFiles::nameIn (file), c.saved ? "Edited On Panel" : "Loaded");
        EXPECT_EQ (LinkedFiles::modeOf (file), (int) c.mode);
        EXPECT_EQ (t.loaded.isSymbolicLink(), c.linked) << "a link stays a link";
        ASSERT_EQ (t.questionsOf (Dialogs::Kind::message), c.saved ? 0 : 1);

        if (! c.saved)
        {
            EXPECT_TRUE (t.asked.back().text.contains ("could not be saved")) << t.asked.back().text;
        }

        LinkedFiles::setMode (file, 0600);
    }
}

TEST_F (ProcessorTest, SaveIntoABankSlotReachesTheInstrumentWithAutoSendOff)
{
    ActionsTest t;
    auto& bank = t.bankWithSlotLoaded (7);
    t.built.processor->librarian->autoSend_k.setToggleState (false, juce::dontSendNotification);
    t.instrument.editBuffer.setPresetName ("Into Slot 7");

    t.click ("save_k");

    // The edit buffer is read back from the instrument, written and sent: a busy machine may
    // need longer than the click's own wait.
    EXPECT_TRUE (t.runUntil ([&] { return t.instrument.bank[7].getPresetName() == "Into Slot 7"; }))
        << t.instrument.bank[7].getPresetName();
    EXPECT_EQ (PresetFiles::nameIn (bank.files[7]), "Into Slot 7");
    EXPECT_FALSE (bank.slotModified[7]) << "sent, so no longer marked";
    EXPECT_FALSE (t.built.processor->librarian->autoSend_k.getToggleState()) << "AUTO SEND shows its old state";
}

TEST_F (ProcessorTest, SaveAsAsksAboutTheFileItWillReallyReplace)
{
    struct Case
    {
        const char* what;
        const char* chosenName;      // as typed into the chooser
        const char* existing;        // a file already in the folder, or null
        bool replace;                // the answer to the overwrite question
        const char* writtenFile;     // null: nothing written
        int questions;
        int messages;                // boxes that say why nothing was written
    };

    const Case cases[] =
    {
        { "a new name",                            "New Sound.syx", nullptr,        false, "New Sound.syx", 0, 0 },
        { "a name that legalises onto a file",     "Bass.v2.syx",   "Bass_v2.syx",  true,  "Bass_v2.syx",   1, 0 },
        { "replacing it declined",                 "Bass.v2.syx",   "Bass_v2.syx",  false, nullptr,         1, 0 },
        { "only the name as typed exists",         "Bass.v2.syx",   "Bass.v2.syx",  false, "Bass_v2.syx",   0, 0 },
        { "a dotted name typed without .syx",      "Bass.v2",       "Bass.syx",     false, "Bass_v2.syx",   0, 0 },
        { "a name with nothing a preset can carry", "\xe3\x83\x99\xe3\x83\xbc\xe3\x82\xb9.syx", nullptr, false, nullptr, 0, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryHome caseHome;
        ActionsTest t;
        const auto chosen = t.folder.getChildFile (juce::CharPointer_UTF8 (c.chosenName));
        // The answer stands in for a desktop chooser, which asked itself about the name as
        // typed; shown again after a No, it is cancelled.
        t.answer = [&] (const Dialogs::Request& request)
        {
            if (request.kind != Dialogs::Kind::fileToSave)
                return Dialogs::Answer { c.replace, {}, {} };

            const bool first = t.questionsOf (Dialogs::Kind::fileToSave) == 1;
            return Dialogs::Answer { first, first ? chosen : juce::File(), {} };
        };

        if (c.existing != nullptr)
            PresetFiles::write (t.folder, c.existing, "Was There");

        t.click ("saveAs_k");

        ASSERT_GE (t.asked.size(), 1u);
        EXPECT_EQ (t.asked[0].folder.getFileName(), "Loaded.syx") << "proposed from the preset's name";
        EXPECT_EQ (t.questionsOf (Dialogs::Kind::yesNo), c.questions);
        EXPECT_EQ (t.questionsOf (Dialogs::Kind::message), c.messages);
        EXPECT_FALSE (t.folder.getChildFile (".syx").exists()) << "a file without a name is listed nowhere";

        if (c.questions > 0)
        {
            EXPECT_TRUE (t.asked[1].text.contains ("Bass_v2.syx"));
            EXPECT_EQ (t.questionsOf (Dialogs::Kind::fileToSave), c.replace ? 1 : 2) << "No goes back into the chooser";
        }

        if (c.writtenFile != nullptr)
        {
            const auto written = t.folder.getChildFile (c.writtenFile);
            const auto name = written.getFileNameWithoutExtension();
            EXPECT_EQ (PresetFiles::nameIn (written), name);
            EXPECT_EQ (t.built.processor->librarian->currentFile, written);
            EXPECT_EQ (t.instrument.editBuffer.getPresetName(), name);
        }

        const bool existingReplaced = c.existing != nullptr && c.writtenFile != nullptr && juce::String (c.existing) == c.writtenFile;

        if (c.existing != nullptr && ! existingReplaced)
        {
            EXPECT_EQ (PresetFiles::nameIn (t.folder.getChildFile (c.existing)), "Was There");
        }
    }
}

/** A folder made with the chooser's New Folder is a library folder like any other, and the
    folder the pane showed stays chosen. */
TEST_F (ProcessorTest, AFolderMadeInTheSaveAsChooserIsShownInTheFolderPane)
{
    const std::function<bool (const FolderTreeList::Node&, const juce::File&)> holds = [&holds] (const auto& node, const auto& folder)
    {
        return node.folder == folder || std::any_of (node.children.begin(), node.children.end(),
                                                     [&] (const auto& child) { return holds (child, folder); });
    };

    for (const bool saved : { true, false })
    {
        SCOPED_TRACE (saved ? "saved into it" : "chooser cancelled");
        TemporaryHome caseHome;
        ActionsTest t;
        const auto made = t.folder.getChildFile ("Made In Chooser");
        t.answer = [&] (const Dialogs::Request&)
        {
            made.createDirectory();
            return Dialogs::Answer { saved, saved ? made.getChildFile ("Sound.syx") : juce::File(), {} };
        };
        auto& pane = *t.built.processor->librarian->presetsbrowser;
        t.showLibrarian();
        ASSERT_TRUE (t.runUntil ([&] { return ! pane.isLoading(); }));
        t.run (700);
        pane.selectFolder (t.folder);
        ASSERT_EQ (pane.getSelectedFolder(), t.folder);

        t.click ("saveAs_k");

        EXPECT_TRUE (t.runUntil ([&] { return ! pane.isLoading() && holds (pane.folderList.getRoot(), made); }, 3000))
            << "the pane never shows the new folder";
        t.run (700);
        EXPECT_EQ (pane.getSelectedFolder(), t.folder);
    }
}

TEST_F (ProcessorTest, AFailedSaveAsIsShownAsAnError)
{
    ActionsTest t;
    const auto blocker = PresetFiles::write (t.folder, "Blocker.syx", "Not a folder");
    t.answer = [&] (const Dialogs::Request& request)
    {
        return Dialogs::Answer { true, request.kind == Dialogs::Kind::fileToSave ? blocker.getChildFile ("Sound.syx") : juce::File(), {} };
    };

    t.click ("saveAs_k");

    ASSERT_EQ (t.questionsOf (Dialogs::Kind::message), 1);
    EXPECT_EQ (t.asked.back().title, "Error");
    EXPECT_EQ (t.built.processor->librarian->currentFile, t.loaded) << "the loaded file stays the current one";
    EXPECT_EQ (currentPreset (t).getPresetName(), "Loaded") << "and the preset keeps its name";
}

/** Typed through the keyboard focus into the program's own chooser, with no test answers. */
TEST_F (ProcessorTest, SaveAsInTheChooserSavesUnderTheTypedNameAndLeavesTheLoadedFileAlone)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "a desktop chooser is installed, so the program's own one is not shown";

    ActionsTest t;
    Dialogs::setResponder ({});
    PresetFiles::write (t.folder, "Other.syx", "Other");
    t.instrument.editBuffer.setPresetName ("Edited On Panel");

    const auto contents = [&t]
    {
        std::map<juce::String, juce::MemoryBlock> files;
        for (const auto& file : t.folder.findChildFiles (juce::File::findFiles, false))
        {
            juce::MemoryBlock bytes;
            file.loadFileAsData (bytes);
            files[file.getFileName()] = bytes;
        }
        return files;
    };
    const auto before = contents();

    t.click ("saveAs_k");
    const auto chooserShown = []
    {
        auto* window = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
        return window != nullptr && dynamic_cast<FileChooserPanel*> (window->getContentComponent()) != nullptr;
    };
    ASSERT_GE (pumpMessagesUntil (chooserShown, 3000), 0);
    t.run (50);
    KeyboardInput::type ("Fresh Lead");
    KeyboardInput::press (KeyboardInput::returnKey);

    const auto saved = t.folder.getChildFile ("Fresh Lead.syx");
    EXPECT_GE (pumpMessagesUntil ([&] { return saved.existsAsFile(); }, 3000), 0) << "the typed name never reached the chooser";
    t.run (100);

    while (auto* window = juce::Component::getCurrentlyModalComponent())
    {
        ADD_FAILURE() << "still open: " << window->getName();
        window->exitModalState (0);
        t.run (50);
    }

    auto after = contents();
    EXPECT_EQ (PresetFiles::nameIn (saved), "Fresh Lead");
    after.erase ("Fresh Lead.syx");
    EXPECT_TRUE (after == before) << "another file changed";
    EXPECT_EQ (t.built.processor->librarian->currentFile, saved);
}

namespace
{
    FileChooserPanel* shownChooser()
    {
        auto* window = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
        return window != nullptr ? dynamic_cast<FileChooserPanel*> (window->getContentComponent()) : nullptr;
    }

    bool chooserListed()   { return shownChooser() != nullptr && ! shownChooser()->isListing(); }

    juce::TextEditor* focusedField()   { return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()); }

    /** The boxes, questions and choosers of the dialog layer still on the desktop. */
    int dialogWindowsOnTheDesktop()
    {
        auto& desktop = juce::Desktop::getInstance();
        int count = 0;

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = desktop.getComponent (i); dynamic_cast<juce::AlertWindow*> (window) != nullptr
                                                         || dynamic_cast<juce::DialogWindow*> (window) != nullptr)
                ++count;

        return count;
    }

    /** `name` in `folder` as a desktop chooser hands it over: a path of its own. */
    juce::File entryOf (const juce::File& folder, const juce::String& name)   { return juce::File (folder.getFullPathName() + "/" + name); }
}

/** In the program's own chooser No to replacing goes back into it with the name selected, and
    a letter typed in its list after picking a file goes into the name, before ".syx". */
TEST_F (ProcessorTest, SaveAsInOurChooserGoesBackIntoItAfterANoAndTypesBeforeTheExtension)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "a desktop chooser is installed, so the program's own one is not shown";

    ActionsTest t;
    Dialogs::setResponder ({});
    const auto other = PresetFiles::write (t.folder, "Other.syx", "Other");

    t.click ("saveAs_k");
    ASSERT_GE (pumpMessagesUntil (chooserListed, 3000), 0);
    ASSERT_EQ (shownChooser()->getFolder(), t.folder);
    // The chooser's own questions are answered No.
    Dialogs::setResponder ([&t] (const Dialogs::Request& request) { t.asked.push_back (request); return Dialogs::Answer(); });

    // Down onto "..", "Loaded.syx" and "Other.syx", and Return on it.
    for (int row = 0; row < 3; ++row)
        KeyboardInput::press (juce::KeyPress (juce::KeyPress::downKey));
    KeyboardInput::press (KeyboardInput::returnKey);
    ASSERT_GE (pumpMessagesUntil ([&t] { return ! t.asked.empty(); }, 3000), 0);
    t.run (100);

    ASSERT_EQ (t.asked.size(), 1u);
    EXPECT_EQ (t.asked[0].text, "Other.syx already exists.\nDo you want to replace it?");
    ASSERT_NE (shownChooser(), nullptr) << "No closed the chooser";
    ASSERT_NE (focusedField(), nullptr) << "the keys go back to the name";
    EXPECT_EQ (focusedField()->getText(), "Other.syx");
    EXPECT_EQ (focusedField()->getHighlightedRegion(), juce::Range<int> (0, 5)) << "the name is selected, ready to be typed over";

    KeyboardInput::press (juce::KeyPress (juce::KeyPress::downKey));
    KeyboardInput::type (" v2");
    KeyboardInput::press (KeyboardInput::returnKey);

    const auto saved = t.folder.getChildFile ("Other v2.syx");
    EXPECT_GE (t.runUntil ([&] { return saved.existsAsFile(); }, 3000), 0) << "saved as " << t.built.processor->librarian->currentFile.getFileName();
    EXPECT_EQ (PresetFiles::nameIn (saved), "Other v2");
    EXPECT_EQ (PresetFiles::nameIn (other), "Other");
    EXPECT_EQ (t.asked.size(), 1u);
}

/** A name that begins with "~" is a name in the folder chosen, whichever chooser took it,
    and a sound so named is proposed in the folder shown. */
TEST_F (ProcessorTest, ANameThatBeginsWithATildeIsSavedAndProposedInTheFolderChosen)
{
    {
        SCOPED_TRACE ("a desktop chooser's answer");
        TemporaryHome caseHome;
        ActionsTest t;
        t.built.processor->editCurrentPreset ([] (SysexReader& preset) { preset.setPresetName ("~Pad"); });
        t.instrument.editBuffer.setPresetName ("~Pad");
        t.answer = [&t] (const Dialogs::Request& request)
        {
            return Dialogs::Answer { true, request.kind == Dialogs::Kind::fileToSave ? entryOf (t.folder, "~Lead") : juce::File(), {} };
        };

        t.click ("saveAs_k");

        ASSERT_GE (t.asked.size(), 1u);
        EXPECT_EQ (t.asked[0].folder.getFileName(), "~Pad.syx");
        EXPECT_TRUE (t.asked[0].folder.isAChildOf (t.built.processor->presetsLibraryFolder)) << t.asked[0].folder.getFullPathName();
        const auto saved = entryOf (t.folder, "~Lead.syx");
        EXPECT_EQ (PresetFiles::nameIn (saved), "~Lead");
        EXPECT_EQ (t.built.processor->librarian->currentFile, saved);
        EXPECT_EQ (t.questionsOf (Dialogs::Kind::message), 0) << t.asked.back().text;
    }

    if (juce::FileChooser::isPlatformDialogAvailable())
        return;

    SCOPED_TRACE ("typed into ours");
    TemporaryHome caseHome;
    ActionsTest t;
    Dialogs::setResponder ({});
    t.click ("saveAs_k");
    ASSERT_GE (pumpMessagesUntil (chooserListed, 3000), 0);
    const auto saved = entryOf (shownChooser()->getFolder(), "~Lead.syx");

    KeyboardInput::type ("~Lead");
    KeyboardInput::press (KeyboardInput::returnKey);

    EXPECT_TRUE (t.runUntil ([&] { return saved.existsAsFile(); }, 3000)) << "the name never reached the folder shown";
    EXPECT_EQ (PresetFiles::nameIn (saved), "~Lead");
}

/** The first chooser a process shows (its first SAVE AS, with the editor open as a host
    opens it), on an empty folder: showing it and closing it each hold the message thread
    less than a frame of its own processor time. Run on its own in a fresh process below. */
TEST_F (ProcessorTest, TheFirstChooserOfAProcessOpensAndClosesWithinAFrame)
{
    if (DesktopChooserPrograms::anyInstalled())
        GTEST_SKIP() << "a desktop chooser is installed, so the program's own one is not shown";

    ActionsTest t;
    Dialogs::setResponder ({});
    const TemporaryFolder empty;
    t.built.processor->settingsFile->setValue ("CurrentWorkingDirectory", empty.getFolder().getFullPathName());
    const auto runFor = [] (MessageThreadStallWatcher& watcher, int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        watcher.runUntil ([end] { return juce::Time::getMillisecondCounter() >= end; });
    };

    MessageThreadStallWatcher showing;
    showing.time ([&t] { t.editor->findButton ("saveAs_k")->triggerClick(); });
    ASSERT_TRUE (showing.runUntil (chooserListed));
    ASSERT_EQ (shownChooser()->getFolder(), empty.getFolder());
    runFor (showing, 300);   // drawn

    MessageThreadStallWatcher closing;
    juce::Component::SafePointer<juce::Component> window (shownChooser()->getTopLevelComponent());
    closing.time ([] { KeyboardInput::press (juce::KeyPress (juce::KeyPress::escapeKey)); });
    ASSERT_TRUE (closing.runUntil ([&window] { return window == nullptr; }));
    runFor (closing, 200);

    EXPECT_LT (showing.longestMilliseconds(), MessageThreadStallWatcher::frameBudgetMilliseconds) << "showing it";
    EXPECT_LT (closing.longestMilliseconds(), MessageThreadStallWatcher::frameBudgetMilliseconds) << "closing it";
}

/** In a fresh process, and without starting a program: a host's process is large, and a
    program started from it (to ask whether a desktop chooser is installed) takes frames. */
TEST (FreshProcess, ItsFirstChooserOpensAndClosesWithinAFrameAndStartsNoProgram)
{
    // A "which" ahead of the real one on the PATH tells whenever it is run.
    const TemporaryFolder tools;
    const auto ran = tools.getFolder().getChildFile ("which ran");
    const auto which = tools.getFolder().getChildFile ("which");
    ASSERT_TRUE (which.replaceWithText ("#!/bin/sh\necho \"$@\" >> '" + ran.getFullPathName() + "'\nexec /usr/bin/which \"$@\"\n", false, false, "\n"));
    ASSERT_TRUE (which.setExecutePermission (true));
    juce::ChildProcess run;

    // A sharded run hands its shard to every process it starts: the child runs its one test whole.
    ASSERT_TRUE (run.start (juce::StringArray {
        "env", "-u", "GTEST_TOTAL_SHARDS", "-u", "GTEST_SHARD_INDEX", "-u", "GTEST_SHARD_STATUS_FILE",
        "PATH=" + tools.getFolder().getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", {}),
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
        "--gtest_filter=ProcessorTest.TheFirstChooserOfAProcessOpensAndClosesWithinAFrame" }));

    const auto output = run.readAllProcessOutput();
    ASSERT_TRUE (run.waitForProcessToFinish (120000));
    EXPECT_EQ (run.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test") || output.contains ("[  SKIPPED ] 1 test")) << output;
    EXPECT_FALSE (ran.exists()) << "started: which " << ran.loadFileAsString();
}

/** The chooser and the rename box are windows of their own: one left open when the editor
    closes goes with it, rather than take a name that nothing is left to save. */
TEST_F (ProcessorTest, AChooserOrRenameBoxLeftOpenGoesWithTheEditor)
{
    struct Case { const char* what; std::function<void (ActionsTest&)> open; };
    const Case cases[] = {
        { "SAVE AS",        [] (ActionsTest& t) { t.click ("saveAs_k"); } },
        { "the rename box", [] (ActionsTest& t) { askToRename (t); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        if (juce::String (c.what) == "SAVE AS" && juce::FileChooser::isPlatformDialogAvailable())
            continue;

        TemporaryHome caseHome;
        ActionsTest t;
        Dialogs::setResponder ({});
        const auto before = t.folder.findChildFiles (juce::File::findFiles, false).size();

        c.open (t);
        ASSERT_GE (pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }, 3000), 0);
        t.run (100);
        KeyboardInput::type ("Orphan");

        t.close();
        t.run (200);

        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
        EXPECT_EQ (dialogWindowsOnTheDesktop(), 0) << "left on the desktop";
        EXPECT_EQ (t.folder.findChildFiles (juce::File::findFiles, false).size(), before);
        EXPECT_EQ (currentPreset (t).getPresetName(), "Loaded");
    }
}

TEST_F (ProcessorTest, InitialPresetReachesModelInstrumentAndSelectors)
{
    ActionsTest t;

    t.click ("initPreset_k");

    EXPECT_EQ (currentPreset (t).getPresetName(), "Init Preset");
    EXPECT_EQ (t.instrument.editBuffer.getPresetName(), "Init Preset");
    EXPECT_EQ (t.editor->presetSelector->getNameLabel().getText(), "Init Preset");
    EXPECT_EQ (t.editor->getCategorySelector().getText(), "ALL");
}

TEST_F (ProcessorTest, RandomizeKeepsThePerformanceSettingsAndStaysWithinEachRowsRange)
{
    auto built = build();
    const auto& parameters = built.processor->parametersManager;
    SysexReader preset;

    // The external inputs' mappings (pitch, volume, gate) name destinations of their own input.
    const auto destinationsOf = [] (int id) -> const juce::StringArray*
    {
        return id == 167 || id == 168 ? &CvDestinationLists::pitchAndVolume() : id == 169 ? &CvDestinationLists::gate() : nullptr;
    };

    // Each round gives a Min-1 row (the LFO ranges) a one-in-four chance of falling below Min
    // when the range is ignored, so twenty rounds all but always show it.
    for (int round = 0; round < 20; ++round)
    {
        SysexReader before = preset;
        PresetRandomizer::randomize (preset, parameters);

        for (int id = 0; id < parameters.getNumParameters(); ++id)
        {
            const int field = parameters.getColumn (id, "StructureID").getIntValue();

            if (field <= 0 || field >= 184)
                continue;

            SCOPED_TRACE (parameters.getParameterName (id));

            if (PresetRandomizer::isKept (id))
                EXPECT_EQ (preset.preset[field], before.preset[field]);
            else if (const auto* destinations = destinationsOf (id))
            {
                const auto label = built.processor->cvSpecialValues[juce::Identifier (juce::String (preset.preset[field]))].toString();
                EXPECT_TRUE (destinations->contains (label)) << "key " << preset.preset[field] << " is a destination of this input";
            }
            else
            {
                EXPECT_LE ((int) preset.preset[field], parameters.getColumn (id, "Max").getIntValue());
                EXPECT_GE ((int) preset.preset[field], parameters.getColumn (id, "Min").getIntValue());
            }
        }
    }
}

TEST_F (ProcessorTest, RandomizeSendsTheNewSoundAndSetsTheParameters)
{
    ActionsTest t;
    const auto before = currentPreset (t).preset;

    t.click ("randomize_k");

    int changed = 0;

    for (int field = 1; field < 184; ++field)
        changed += currentPreset (t).preset[field] != before[field] ? 1 : 0;

    EXPECT_GT (changed, 20);

    for (int field = 1; field < 184; ++field)
        EXPECT_EQ (t.instrument.editBuffer.preset[field], currentPreset (t).preset[field]) << "field " << field;

    const auto& parameters = t.built.processor->parametersManager;
    const int cutoff = t.built.processor->getParameterIDFromName ("p_Filter_Cutoff");
    ASSERT_GE (cutoff, 0);
    EXPECT_NEAR (parameters.getHostValue (cutoff) * 16383.0f, (float) currentPreset (t).preset[parameters.getRowInfo (cutoff).structureId], 1.0f)
        << "the host parameters follow the new sound";
}

TEST_F (ProcessorTest, CaptureReadsTheInstrumentsStateBack)
{
    ActionsTest t;
    t.instrument.editBuffer.setPresetName ("Played Live");
    const int globalsBefore = t.requestsReceived (0x06, 0x04);

    t.click ("captureHardwareSettings_k");

    EXPECT_EQ (t.requestsReceived (0x06, 0x04), globalsBefore + 1);
    EXPECT_EQ (currentPreset (t).getPresetName(), "Played Live");
}

TEST_F (ProcessorTest, RenameWritesTheLegalNameIntoTheLoadedFile)
{
    ActionsTest t;
    t.answer = [] (const Dialogs::Request& request) { return Dialogs::Answer { request.kind == Dialogs::Kind::textEntry, {}, "Dark.Pad" }; };
    askToRename (t);

    EXPECT_TRUE (t.runUntil ([&] { return t.instrument.editBuffer.getPresetName() == "Dark_Pad"; }));
    ASSERT_EQ (t.questionsOf (Dialogs::Kind::textEntry), 1);
    EXPECT_EQ (t.asked[0].title, "Rename");
    EXPECT_EQ (PresetFiles::nameIn (t.loaded), "Dark_Pad");
    EXPECT_TRUE (t.loaded.existsAsFile()) << "the file keeps its name on disk";
    EXPECT_EQ (t.instrument.editBuffer.getPresetName(), "Dark_Pad");
}

TEST_F (ProcessorTest, EveryRenameReachesThePresetLoadedAtItsTime)
{
    ActionsTest t;
    const auto other = PresetFiles::write (t.folder, "Other.syx", "Other");
    juce::String typed;
    t.answer = [&typed] (const Dialogs::Request& request) { return renameTo (request, typed.toRawUTF8()); };

    typed = "Dark Pad";
    askToRename (t);
    ASSERT_TRUE (t.runUntil ([&] { return PresetFiles::nameIn (t.loaded) == "Dark Pad"; }));

    // The same name again, now for another preset.
    t.built.processor->loadPreset (other, false);
    askToRename (t);
    EXPECT_TRUE (t.runUntil ([&] { return PresetFiles::nameIn (other) == "Dark Pad"; })) << PresetFiles::nameIn (other);

    // A name with no character a preset name can carry leaves the name as it was and says so.
    typed = juce::CharPointer_UTF8 ("\xe3\x83\x99\xe3\x83\xbc\xe3\x82\xb9");
    const auto messagesBefore = t.questionsOf (Dialogs::Kind::message);
    askToRename (t);
    EXPECT_TRUE (t.runUntil ([&] { return t.questionsOf (Dialogs::Kind::message) == messagesBefore + 1; }));
    EXPECT_EQ (PresetFiles::nameIn (other), "Dark Pad");
    EXPECT_EQ (currentPreset (t).getPresetName(), "Dark Pad");
}

TEST_F (ProcessorTest, ASoundThatLeftItsFileIsSavedAsANewOne)
{
    for (const auto* action : { "initPreset_k", "captureHardwareSettings_k" })
    {
        SCOPED_TRACE (action);
        TemporaryHome caseHome;
        ActionsTest t;
        t.instrument.editBuffer.setPresetName ("Played Live");

        t.click (action);
        t.click ("save_k");

        EXPECT_EQ (t.questionsOf (Dialogs::Kind::fileToSave), 1) << "Save acts as Save As";
        EXPECT_EQ (PresetFiles::nameIn (t.loaded), "Loaded") << "the file loaded before is left alone";
    }
}

TEST_F (ProcessorTest, SaveAfterAStartWithoutAFileAsksForOne)
{
    ActionsTest t;
    t.built.processor->librarian->setCurrentFile ({});   // as after a restart

    t.click ("save_k");

    EXPECT_EQ (t.questionsOf (Dialogs::Kind::fileToSave), 1);
}

TEST_F (ProcessorTest, RenamingASoundWithoutAFileNamesOnlyTheSound)
{
    ActionsTest t;
    t.click ("initPreset_k");
    const auto filesBefore = t.folder.getNumberOfChildFiles (juce::File::findFiles);
    t.answer = [] (const Dialogs::Request& request) { return renameTo (request, "Night Lead"); };

    askToRename (t);

    EXPECT_TRUE (t.runUntil ([&] { return t.instrument.editBuffer.getPresetName() == "Night Lead"; })) << "the instrument's sound is named";
    EXPECT_EQ (currentPreset (t).getPresetName(), "Night Lead");
    EXPECT_EQ (PresetFiles::nameIn (t.loaded), "Loaded") << "the file loaded before Init keeps its name";
    EXPECT_EQ (t.folder.getNumberOfChildFiles (juce::File::findFiles), filesBefore);
    EXPECT_EQ (t.questionsOf (Dialogs::Kind::message), 0);
}

TEST_F (ProcessorTest, AFailedRenameOfABankSlotIsShownAsAnError)
{
    ActionsTest t;
    auto& bank = t.bankWithSlotLoaded (7);
    t.built.processor->settingsFile->setValue ("PresetSelectorFolder", bank.bankFolder.getFullPathName());

    // The slot's file can no longer be replaced: nothing can be written in the bank folder.
    const ReadOnlyFolder locked (bank.bankFolder);

    if (! locked.isLocked())
        GTEST_SKIP() << "this file system cannot make a folder read-only";

    t.answer = [] (const Dialogs::Request& request) { return renameTo (request, "Never Written"); };

    askToRename (t);

    EXPECT_TRUE (t.runUntil ([&] { return t.questionsOf (Dialogs::Kind::message) == 1; }));
    EXPECT_EQ (t.asked.back().title, "Error");
    EXPECT_TRUE (t.asked.back().text.contains ("007.syx"));
    EXPECT_FALSE (bank.slotModified[7]) << "nothing to send";
}

//==============================================================================
namespace
{
    /** Keeps the file's size, so the bank still lists it, but no longer a preset. */
    void damage (const juce::File& file)
    {
        auto dump = bytesOfFile (file);
        dump.at (500) = 0x80;
        file.replaceWithData (dump.data(), dump.size());
    }

    /** The instrument reports its current slot, as it does when its program knob turns. */
    void reportPresetNumber (ActionsTest& t, int slot)
    {
        const juce::uint8 report[] = { 0xF0, 0x04, 0x0C, 0x36, (juce::uint8) (slot / 128), (juce::uint8) (slot % 128), 0xF7 };
        t.instrument.editBuffer = t.instrument.bank[(size_t) slot];
        t.built.route->receive (MidiRoute::Input::instrument, juce::MidiMessage (report, (int) sizeof (report)));
        t.run (100);
    }

    /** Drags a bank row onto another with the mouse, from the middle of one to the middle of the other. */
    void dragBankRow (ActionsTest& t, int fromRow, int ontoRow)
    {
        auto& table = t.built.processor->librarian->hardwareBank->table;
        table.scrollToEnsureRowIsOnscreen (juce::jmin (fromRow, ontoRow));
        table.scrollToEnsureRowIsOnscreen (juce::jmax (fromRow, ontoRow));
        PointerInput::dragAt (table, table.getRowPosition (fromRow, true).getCentre(), table.getRowPosition (ontoRow, true).getCentre());
    }
}

// The instrument moved to a slot the editor could not load: SAVE fetched the instrument's
// sound and wrote it over the library preset loaded before, and into the slot.
TEST_F (ProcessorTest, ASlotThatCouldNotBeLoadedLeavesSaveAskingWhereToSave)
{
    struct Case { const char* what; bool damaged, programChange, report; int boxes; };
    const Case cases[] = {
        { "damaged, by program change",              true,  true,  false, 1 },
        { "damaged, by program change and report",   true,  true,  true,  1 },
        { "damaged, by preset-number report",        true,  false, true,  1 },
        { "missing, by program change",              false, true,  false, 0 },
        { "missing, by preset-number report",        false, false, true,  0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryHome caseHome;
        ActionsTest t;
        auto& bank = t.mirroredBank();
        const auto slotNine = bank.slotFile (9);

        if (c.damaged)
            damage (slotNine);
        else
            slotNine.deleteFile();

        bank.reloadFolder();
        const auto slotBytes = bytesOfFile (slotNine);
        t.instrument.bank[9].setPresetName ("Instrument Nine");

        if (c.programChange)
        {
            t.instrument.selectPreset (9);
            t.run (100);
        }

        if (c.report)
            reportPresetNumber (t, 9);

        ASSERT_EQ (t.instrument.editBuffer.getPresetName(), "Instrument Nine");
        t.click ("save_k");

        EXPECT_EQ (t.questionsOf (Dialogs::Kind::fileToSave), 1) << "Save acts as Save As";
        EXPECT_EQ (PresetFiles::nameIn (t.loaded), "Loaded") << "the preset loaded before is left alone";
        EXPECT_EQ (bytesOfFile (slotNine), slotBytes) << "the slot file too";
        EXPECT_EQ (slotNine.existsAsFile(), c.damaged);
        EXPECT_FALSE (bank.slotModified[9]);
        EXPECT_EQ (t.questionsOf (Dialogs::Kind::message), c.boxes);
        EXPECT_EQ (std::count_if (t.asked.begin(), t.asked.end(), [] (const auto& r) { return r.text.contains ("009.syx"); }), c.boxes)
            << "the box names the slot file";
    }
}

// Every global-settings dump lit the instrument's slot as the bank's active row, and SAVE of a
// library preset then wrote into that slot and sent it, whatever AUTO SEND said.
TEST_F (ProcessorTest, SaveOfALibraryPresetLeavesTheSlotTheInstrumentIsOnAlone)
{
    for (const bool selectorShowsBank : { false, true })
    {
        SCOPED_TRACE (selectorShowsBank ? "the preset selector shows the bank" : "the preset selector shows the library");
        TemporaryHome caseHome;
        ActionsTest t;
        auto& bank = t.mirroredBank();
        t.built.processor->librarian->autoSend_k.setToggleState (false, juce::dontSendNotification);
        t.instrument.globals[EmulatedInstrument::lastPresetWord] = 5;
        t.instrument.bank[5].setPresetName ("Instrument Five");
        const auto slotBytes = bytesOfFile (bank.slotFile (5));

        if (selectorShowsBank)
            t.built.processor->settingsFile->setValue ("PresetSelectorFolder", bank.bankFolder.getFullPathName());

        // Showing Setup asks for the global settings; the dump names the instrument's slot.
        t.click ("showSetup_k");
        ASSERT_TRUE (t.runUntil ([&] { return bank.activeRow == 5; })) << "the row shows where the instrument is";
        t.click ("showLibrarian_k");
        t.instrument.editBuffer.setPresetName ("Library Lead Edited");

        t.click ("save_k");

        EXPECT_TRUE (t.runUntil ([&] { return PresetFiles::nameIn (t.loaded) == "Library Lead Edited"; }));
        EXPECT_EQ (bytesOfFile (bank.slotFile (5)), slotBytes);
        EXPECT_FALSE (bank.slotModified[5]);
        EXPECT_EQ (t.instrument.bank[5].getPresetName(), "Instrument Five") << "nothing was stored into the instrument";
        EXPECT_EQ (t.questionsOf (Dialogs::Kind::fileToSave), 0);
    }
}

// After a swap with the loaded slot the editor stayed on slot 3, which then held slot 7's
// sound: SAVE wrote slot 3's old sound over it, and a rename gave it slot 3's category.
TEST_F (ProcessorTest, AfterARowSwapSaveAndRenameFollowTheSoundBeingEdited)
{
    struct Case { int dragged, onto; };

    for (const auto& c : { Case { 3, 7 }, Case { 7, 3 } })
    {
        SCOPED_TRACE (juce::String (c.dragged) + " onto " + juce::String (c.onto));
        TemporaryHome caseHome;
        ActionsTest t;
        auto& bank = t.mirroredBank();
        t.showLibrarian();
        ASSERT_TRUE (t.answerEverythingAsked());

        // Return on the row loads slot 3 and selects it on the instrument.
        bank.returnKeyPressed (3);
        t.runUntil ([&] { return t.built.processor->librarian->currentFile == bank.slotFile (3) && bank.activeRow == 3; });
        ASSERT_EQ (t.built.processor->librarian->currentFile, bank.slotFile (3));
        ASSERT_EQ (bank.activeRow, 3);
        ASSERT_TRUE (t.answerEverythingAsked());

        dragBankRow (t, c.dragged, c.onto);

        ASSERT_EQ (PresetFiles::nameIn (bank.slotFile (7)), "Slot 3") << "the rows were swapped";
        ASSERT_EQ (PresetFiles::nameIn (bank.slotFile (3)), "Slot 7");
        EXPECT_EQ (t.built.processor->librarian->currentFile, bank.slotFile (7));
        // Read at the swap itself: the instrument's next report of its settings lights the
        // slot it is on, which the swap did not change.
        EXPECT_EQ (bank.activeRow, 7) << "the lit row follows the sound";

        // A rename of the row that now holds slot 7's sound keeps that sound's category.
        bank.renameInPlace (3, "Renamed Seven");
        EXPECT_EQ (SysexReader (bank.slotFile (3)).getPresetCategory(), 7);
        EXPECT_EQ (PresetFiles::nameIn (bank.slotFile (3)), "Renamed Seven");

        t.instrument.editBuffer = SysexReader (bank.slotFile (7));
        t.instrument.editBuffer.setPresetName ("Slot 3 edited");
        t.click ("save_k");

        EXPECT_TRUE (t.runUntil ([&] { return PresetFiles::nameIn (bank.slotFile (7)) == "Slot 3 edited"; }));
        EXPECT_EQ (PresetFiles::nameIn (bank.slotFile (3)), "Renamed Seven");
        EXPECT_EQ (SysexReader (bank.slotFile (7)).getPresetCategory(), 3);
        EXPECT_EQ (t.instrument.bank[7].getPresetName(), "Slot 3 edited") << "the saved slot reaches the instrument";
        EXPECT_EQ (t.questionsOf (Dialogs::Kind::message), 0);
    }
}

// Another program may take the loaded preset away, or put another file at its path, while
// SAVE waits for the instrument's sound: SAVE then asks where to save, never goes quiet.
TEST_F (ProcessorTest, SaveAsksWhereToSaveWhenTheLoadedFileLeavesItsPathDuringTheWaitForTheInstrument)
{
    for (const bool anotherPutThere : { false, true })
    {
        SCOPED_TRACE (anotherPutThere ? "another file put at its path" : "removed");
        TemporaryHome caseHome;
        ActionsTest t;
        t.showLibrarian();
        const auto elsewhere = PresetFiles::write (t.folder, "Other.syx", "Other");
        t.instrument.editBuffer.setPresetName ("Edited");

        // The click runs at once, and nothing else can run before the file goes.
        PointerInput::click (*t.editor->findButton ("save_k"));
        ASSERT_EQ (t.questionsOf (Dialogs::Kind::fileToSave), 0) << "the wait has begun";
        ASSERT_TRUE (anotherPutThere ? elsewhere.moveFileTo (t.loaded) : t.loaded.deleteFile());

        EXPECT_TRUE (t.runUntil ([&] { return t.questionsOf (Dialogs::Kind::fileToSave) == 1; })) << "it asks where to save";
        if (anotherPutThere)
        {
            EXPECT_EQ (PresetFiles::nameIn (t.loaded), "Other") << "the other program's preset is left as it is";
        }
        else
        {
            EXPECT_FALSE (t.loaded.existsAsFile()) << "nothing is written at the path";
        }

        EXPECT_EQ (t.questionsOf (Dialogs::Kind::message), 0);
    }
}

// Presets dropped over the loaded slot: SAVE put the slot's old sound back over the one dropped.
TEST_F (ProcessorTest, PresetsDroppedOverTheLoadedSlotLeaveSaveAskingWhereToSave)
{
    ActionsTest t;
    auto& bank = t.bankWithSlotLoaded (3);
    const auto lead = PresetFiles::write (t.folder, "Lead.syx", "Lead");
    const auto pad = PresetFiles::write (t.folder, "Pad.syx", "Pad");
    const auto y = bank.table.getRowPosition (2, true).getCentreY();
    const juce::DragAndDropTarget::SourceDetails drop { DragDescription::forPresets ({ lead, pad }), nullptr, { 10, y } };

    bank.table.itemDropped (drop);
    ASSERT_TRUE (t.runUntil ([&] { return ! t.built.processor->librarian->fileJobs.isBusy(); }));
    ASSERT_EQ (PresetFiles::nameIn (bank.slotFile (3)), "Pad");
    t.click ("save_k");

    EXPECT_EQ (t.questionsOf (Dialogs::Kind::fileToSave), 1) << "Save acts as Save As";
    EXPECT_EQ (PresetFiles::nameIn (bank.slotFile (3)), "Pad") << "the dropped preset stays";
    EXPECT_EQ (PresetFiles::nameIn (bank.slotFile (2)), "Lead");
}

// A project's sound restored into a running instance was saved over the preset loaded before.
TEST_F (ProcessorTest, AHostStateRestoredIntoARunningInstanceIsSavedAsANewPreset)
{
    struct Case { const char* what; bool slotLoaded, onHostThread; };
    const Case cases[] = {
        { "library preset, message thread", false, false },
        { "library preset, host thread",     false, true },
        { "bank slot, message thread",       true,  false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryHome caseHome;
        ActionsTest t;
        auto& bank = c.slotLoaded ? t.bankWithSlotLoaded (4) : t.mirroredBank();
        const auto loadedBefore = t.built.processor->librarian->currentFile;

        const auto state = hostStateOfSound ("Project Sound", true);
        const auto restore = [&] { t.built.processor->setStateInformation (state.getData(), (int) state.getSize()); };

        if (c.onHostThread)
            std::thread (restore).join();
        else
            restore();

        t.run (100);
        t.instrument.editBuffer.setPresetName ("Project Sound");
        t.click ("save_k");

        EXPECT_EQ (t.questionsOf (Dialogs::Kind::fileToSave), 1) << "Save acts as Save As";
        EXPECT_NE (PresetFiles::nameIn (loadedBefore), "Project Sound") << "the file loaded before is left alone";
        EXPECT_FALSE (bank.slotModified[4]);
    }
}

//==============================================================================
namespace
{
    /** Drops presets on a folder's row of the librarian's folder pane, as a drag from the preset
        table ends, and waits for the move to end. */
    void dropOnFolder (ActionsTest& t, const juce::Array<juce::File>& presets, const juce::File& folder)
    {
        auto& librarian = *t.built.processor->librarian;
        auto& pane = *librarian.presetsbrowser;
        const auto rowOf = [&]() -> juce::TreeViewItem*
        {
            for (int row = 0; row < pane.tree->getNumRowsInTree(); ++row)
                if (auto* item = pane.tree->getItemOnRow (row); item != nullptr && item->getUniqueName() == folder.getFullPathName())
                    return item;

            return nullptr;
        };

        pane.refreshFolders();
        ASSERT_TRUE (t.runUntil ([&] { return ! pane.isLoading() && rowOf() != nullptr; })) << folder.getFullPathName();
        auto* item = rowOf();
        const auto at = item->getItemPosition (true).withHeight (item->getItemHeight()).getCentre();
        pane.tree->itemDropped ({ DragDescription::forPresets (presets), librarian.presetsDisplay, at });
        ASSERT_TRUE (t.runUntil ([&] { return ! librarian.fileJobs.isBusy(); }));
    }

    void renameFolder (ActionsTest& t, const juce::File& folder, const char* name)
    {
        t.answer = [name] (const Dialogs::Request& request) { return renameTo (request, name); };
        t.built.processor->librarian->presetsbrowser->folderMenuItemChosen (Presetsbrowser::renameItem, folder);
        t.run (50);
        t.answer = [] (const Dialogs::Request&) { return Dialogs::Answer(); };
    }
}

// Nothing followed the loaded preset: moved onto another folder (or its folder renamed), then
// another "Bass.syx" brought to its old path, SAVE and both renames wrote the editor's sound
// over that other preset, and the loaded one at its new place never got the change.
TEST_F (ProcessorTest, SaveAndRenamesFollowTheLoadedPresetAndNeverWriteOverOneThatTookItsPlace)
{
    enum class Way { rowMovedToAFolder, folderRenamed };
    enum class Action { save, tableRename, topBarRename };
    constexpr int loadedCategory = 1, otherCategory = 2;

    for (const auto way : { Way::rowMovedToAFolder, Way::folderRenamed })
    {
        for (const auto action : { Action::save, Action::tableRename, Action::topBarRename })
        {
            SCOPED_TRACE ((way == Way::rowMovedToAFolder ? "row moved, " : "folder renamed, ")
                          + std::string (action == Action::save ? "save" : action == Action::tableRename ? "table rename" : "top bar rename"));
            TemporaryHome caseHome;
            ActionsTest t;
            auto& librarian = *t.built.processor->librarian;
            const auto library = t.built.processor->presetsLibraryFolder;
            const auto basses = library.getChildFile ("Basses"), keep = library.getChildFile ("Keep"), other = library.getChildFile ("Other");
            ASSERT_TRUE (basses.createDirectory() && other.createDirectory() && keep.createDirectory());
            const auto bass = PresetFiles::write (basses, "Bass.syx", "Bass", loadedCategory);
            PresetFiles::write (other, "Bass.syx", "Other Bass", otherCategory);
            t.showLibrarian();
            t.built.processor->loadPreset (bass, false);
            t.instrument.editBuffer = SysexReader (bass);
            juce::File movedBass;

            if (way == Way::rowMovedToAFolder)
            {
                dropOnFolder (t, { bass }, keep);
                movedBass = keep.getChildFile ("Bass.syx");
                dropOnFolder (t, { other.getChildFile ("Bass.syx") }, basses);
            }
            else
            {
                renameFolder (t, basses, "Moved Basses");
                movedBass = library.getChildFile ("Moved Basses/Bass.syx");
                renameFolder (t, other, "Basses");
            }

            const auto oldPath = basses.getChildFile ("Bass.syx");
            ASSERT_EQ (PresetFiles::nameIn (movedBass), "Bass");
            ASSERT_EQ (PresetFiles::nameIn (oldPath), "Other Bass");
            EXPECT_EQ (librarian.currentFile, movedBass) << "the editor's file went with the preset";
            auto otherNow = oldPath;

            switch (action)
            {
                case Action::save:
                    t.instrument.editBuffer.setPresetName ("Edited");
                    t.click ("save_k");
                    EXPECT_TRUE (t.runUntil ([&] { return PresetFiles::nameIn (movedBass) == "Edited"; })) << "saved where the preset now lies";
                    break;

                case Action::tableRename:
                {
                    auto& table = *librarian.presetsDisplay;
                    table.loadData (basses);
                    ASSERT_TRUE (listingLanded (table));
                    const int row = table.rows.rowWithPathIn ({ oldPath.getFullPathName() });
                    ASSERT_GE (row, 0);
                    table.setPresetName (table.fileIdOfRow (row), "Renamed");
                    otherNow = basses.getChildFile ("Renamed.syx");
                    ASSERT_TRUE (otherNow.existsAsFile());
                    EXPECT_EQ (PresetFiles::nameIn (otherNow), "Renamed");
                    EXPECT_EQ (PresetFiles::nameIn (movedBass), "Bass") << "the loaded preset is another row";
                    break;
                }

                case Action::topBarRename:
                    t.answer = [] (const Dialogs::Request& request) { return renameTo (request, "Renamed"); };
                    askToRename (t);
                    EXPECT_TRUE (t.runUntil ([&] { return PresetFiles::nameIn (movedBass) == "Renamed"; })) << "renamed where the preset now lies";
                    break;
            }

            EXPECT_EQ (SysexReader (otherNow).getPresetCategory(), otherCategory) << "the other preset keeps its own sound";
            if (action != Action::tableRename)
            {
                EXPECT_EQ (PresetFiles::nameIn (otherNow), "Other Bass");
            }
            EXPECT_EQ (t.questionsOf (Dialogs::Kind::message), 0);
        }
    }
}

// SAVE AS onto "Hardware bank/005.syx" wrote the file alone: the slot was neither marked nor
// sent, so the next GET put the instrument's old preset back over the only copy.
TEST_F (ProcessorTest, SaveAsOntoABankSlotFileSavesItAsSaveSavesASlot)
{
    ActionsTest t;
    auto& bank = t.mirroredBank();
    t.built.processor->librarian->autoSend_k.setToggleState (false, juce::dontSendNotification);
    t.answer = [&] (const Dialogs::Request& request)
    {
        return request.kind == Dialogs::Kind::fileToSave ? Dialogs::Answer { true, bank.slotFile (5), {} } : Dialogs::Answer { true, {}, {} };
    };

    t.click ("saveAs_k");

    EXPECT_TRUE (t.runUntil ([&] { return t.instrument.bank[5].getPresetName() == "Loaded"; }))
        << "the slot reaches the instrument: " << t.instrument.bank[5].getPresetName();
    EXPECT_EQ (PresetFiles::nameIn (bank.slotFile (5)), "Loaded") << "the sound keeps its own name, not the file's";
    EXPECT_FALSE (bank.slotModified[5]) << "sent, so no longer marked";
    EXPECT_EQ (t.built.processor->librarian->currentFile, bank.slotFile (5));
    EXPECT_EQ (t.questionsOf (Dialogs::Kind::yesNo), 0) << "the chooser itself asked about the name as typed: no second question";
}
