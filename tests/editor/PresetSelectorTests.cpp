/*
 * Opens a plugin editor on folders of small preset files and checks what its preset and category
 * selectors list, show and send. Listing is asynchronous: a test writes files, asks the editor to
 * list them, and runs the message loop until the listing lands before it reads any items. Picks
 * and key presses then go through the selector itself, and the results are read back from the
 * processor and from the instrument the fixture talks to. Ids matter throughout: an entry's id is
 * its position in the unfiltered listing plus one.
 */
#include "OpenEditor.h"
#include "HardwareBank.h"
#include "ListingLanded.h"
#include "PresetFiles.h"
#include "MessageThreadStallWatcher.h"
#include "ShownMenus.h"
#include "TemporaryFolder.h"

namespace
{
    /** An open editor whose preset selector lists a folder of its own. */
    struct SelectorTest : OpenEditor
    {
        SelectorTest()
        {
            PresetFiles::writeCategories (built.processor->categoriesFile, { "NONE", "BASS", "LEAD" });
            folder = built.processor->presetsLibraryFolder.getChildFile ("Selector");
            folder.createDirectory();
        }

        // The setting is written from the current value of folder, so a test that wants another
        // folder must replace that member before calling this.
        PluginAudioProcessorEditor& openOnFolder()
        {
            built.processor->settingsFile->setValue ("PresetSelectorFolder", folder.getFullPathName());
            auto& editor = open();
            run (50);
            relist (editor);
            return editor;
        }

        /** Asks for the selector folder's listing and waits for it to land. */
        void relist (PluginAudioProcessorEditor& editor)
        {
            // The fatal assertion below needs a function returning void, so the wait lives here
            // and not in openOnFolder(). If it fails it ends only this function: the test is
            // marked failed, but its caller goes on.
            editor.updateCategoryAndPresetSelectorsV1();
            // A bound that ends a hang: a sanitized build on a loaded machine lists a large
            // folder many times slower than a release build on an idle one.
            ASSERT_TRUE (runUntil ([&editor] { return ! editor.presetSelectorIsListing(); }, listingBoundMilliseconds))
                << "the selector's listing never landed";
        }

        // Ids come in display order. A category filter leaves gaps instead of renumbering: three
        // files with the second filtered out give 1, 3.
        std::vector<int> listedIds() const
        {
            std::vector<int> ids;
            auto& selector = *built.processor->editor->presetSelector;

            for (int i = 0; i < selector.getNumItems(); ++i)
                ids.push_back (selector.getItemId (i));

            return ids;
        }

        // Each item becomes text and id in one string, such as "BASS=2", so a single comparison
        // checks names, ids and order.
        juce::StringArray categoryItems() const
        {
            juce::StringArray items;
            auto& categories = built.processor->editor->getCategorySelector();

            for (int i = 0; i < categories.getNumItems(); ++i)
                items.add (categories.getItemText (i) + "=" + juce::String (categories.getItemId (i)));

            return items;
        }

        static constexpr int listingBoundMilliseconds = 120000;
        juce::File folder;
    };

    // Positions in the category list the fixture writes, where "NONE" is 0. The category
    // selector's ids are one higher, with "ALL" as id 1 in place of "NONE", so bass is chosen
    // there by id 2.
    constexpr int bass = 1, lead = 2;
}

// Six files are written and three are listed: the .txt file, the file with nothing before its
// extension and the 757-byte file are left out. The order follows the file names without regard to
// case and with numbers compared as numbers, a, B2, b10, while the text shown is the name stored
// inside each preset.
TEST_F (ProcessorTest, PresetSelectorListsTheAdmittedFilesInNaturalOrder)
{
    SelectorTest t;
    PresetFiles::write (t.folder, "b10.syx", "Ten");
    PresetFiles::write (t.folder, "B2.syx", "");
    PresetFiles::write (t.folder, "a.syx", "First");
    PresetFiles::write (t.folder, "a.txt", "Not a dump");
    PresetFiles::write (t.folder, ".syx", "Too short a name");
    // The temporary vector lives until the end of the whole statement, so its data pointer is
    // still valid while the file is written.
    t.folder.getChildFile ("long.syx").replaceWithData (std::vector<char> (757).data(), 757);

    auto& editor = t.openOnFolder();
    auto& selector = *editor.presetSelector;

    EXPECT_EQ (t.listedIds(), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ (selector.getItemText (0), "First");
    EXPECT_EQ (selector.getItemText (1), "(no name)");
    EXPECT_EQ (selector.getItemText (2), "Ten");
    EXPECT_EQ (editor.getCategorySelector().getText(), "ALL") << "no library file loaded: nothing to filter by";
}

TEST_F (ProcessorTest, PresetSelectorReadsItsFolderOffTheMessageThread)
{
    SelectorTest t;
    PresetFiles::write (t.folder, "1.syx", "One");
    auto& editor = t.openOnFolder();
    ASSERT_EQ (t.listedIds(), (std::vector<int> { 1 }));
    PresetFiles::write (t.folder, "2.syx", "Two");

    // The message thread only asks: it returns before a file is read, the items it showed
    // still in place, and the new listing lands from the message loop.
    editor.updateCategoryAndPresetSelectorsV1();
    // This check and the next must come before anything pumps the message loop, or the new listing
    // could land between the request and the checks.
    EXPECT_TRUE (editor.presetSelectorIsListing());
    EXPECT_EQ (t.listedIds(), (std::vector<int> { 1 })) << "the folder was read on the message thread";

    EXPECT_TRUE (t.runUntil ([&] { return t.listedIds().size() == 2; }));
    EXPECT_EQ (editor.presetSelector->getItemText (1), "Two");
}

// At 50,000 presets in one folder the selector held the message thread 139-162 ms each time
// it listed, filling a framework combo box that walks all its items for every look-up.
TEST_F (ProcessorTest, PresetSelectorListsFiftyThousandPresetsWithoutHoldingTheWindowAFrame)
{
    constexpr int presetCount = 50000;
    SelectorTest t;
    juce::StringArray categoryNames;

    for (int k = 0; k < SysexReader::numCategories; ++k)
        categoryNames.add ("C" + juce::String (k));

    PresetFiles::writeCategories (t.built.processor->categoriesFile, categoryNames);
    // In memory where the system has it: 50,000 files on a disk that discards every block
    // freed take a minute to remove.
    const TemporaryFolder inMemory ("qln52-selector-", nullptr, juce::File ("/dev/shm").isDirectory() ? "/dev/shm" : nullptr);
    // Replaced before openOnFolder(), which stores this path in the settings.
    t.folder = inMemory.getFolder();
    PresetFiles::writeMany (t.folder, "Many", presetCount);
    const auto current = t.folder.getChildFile ("Many 25000.syx");
    // The test counts on preset number i being in category i % numCategories. With 10 categories,
    // for example, preset 25000 would be in category 0 and the loop below would count 5,000
    // presets beside it.
    const int currentCategory = 25000 % SysexReader::numCategories;
    int inCurrentCategory = 0;

    for (int i = 0; i < presetCount; ++i)
        inCurrentCategory += i % SysexReader::numCategories == currentCategory ? 1 : 0;

    auto& editor = t.openOnFolder();
    // A preset has to be loaded before the filtered pass: with none loaded, a rebuild puts the
    // category selector back to "ALL" and nothing would be filtered.
    ASSERT_TRUE (t.built.processor->loadPreset (current, false));
    t.relist (editor);
    // The preset table follows the loaded preset to its folder: its listing is its own.
    ASSERT_TRUE (listingLanded (*editor.librarianPage->presetsDisplay, SelectorTest::listingBoundMilliseconds));
    ASSERT_EQ (editor.presetSelector->getNumItems(), presetCount);

    for (const bool allCategories : { true, false })
    {
        SCOPED_TRACE (allCategories ? "every category" : "the current preset's category");
        // Set without a notification, so the only listing started is the one timed below.
        editor.getCategorySelector().setText (allCategories ? "ALL" : categoryNames[currentCategory], juce::dontSendNotification);
        MessageThreadStallWatcher watcher;
        // The request itself is timed here and the tasks that deliver the listing are watched by
        // runUntil() on the next line, so the longest time covers both halves.
        watcher.time ([&] { editor.updateCategoryAndPresetSelectorsV1(); });
        ASSERT_TRUE (watcher.runUntil ([&] { return ! editor.presetSelectorIsListing(); }, SelectorTest::listingBoundMilliseconds));

        EXPECT_LT (watcher.longestMilliseconds(), MessageThreadStallWatcher::frameBudgetMilliseconds) << "the longest message-thread task, against a frame";
        EXPECT_EQ (editor.presetSelector->getNumItems(), allCategories ? presetCount : inCurrentCategory);
        // File numbers start at 0 and ids at 1. The id is the same in both passes because
        // filtering does not renumber.
        EXPECT_EQ (editor.presetSelector->currentId, 25000 + 1) << "the loaded preset is the chosen one";
        EXPECT_EQ (editor.presetSelector->getText(), "Many 25000");
    }
}

TEST_F (ProcessorTest, PresetSelectorFiltersByCategoryAndStepsWithoutWrapping)
{
    SelectorTest t;
    const auto first = PresetFiles::write (t.folder, "1.syx", "Bass One", bass);
    PresetFiles::write (t.folder, "2.syx", "Lead", lead);
    PresetFiles::write (t.folder, "3.syx", "Bass Two", bass);

    auto& editor = t.openOnFolder();
    auto& selector = *editor.presetSelector;
    EXPECT_EQ (t.categoryItems(), juce::StringArray ({ "ALL=1", "BASS=2", "LEAD=3" }));

    t.built.processor->loadPreset (first, false);
    // The synchronous notification starts the new listing before this call returns. With an
    // asynchronous one the wait below could end at once, on the old items.
    editor.getCategorySelector().setSelectedId (2, juce::sendNotificationSync);
    ASSERT_TRUE (t.runUntil ([&editor] { return ! editor.presetSelectorIsListing(); }));
    ASSERT_EQ (t.listedIds(), (std::vector<int> { 1, 3 }));
    EXPECT_EQ (selector.currentId, 1) << "the loaded file is chosen";
    EXPECT_EQ (t.categoryItems().size(), 3) << "a category change keeps the category list";

    struct Step { const char* what; bool down; int expectedId; };
    // The steps run in order on one selector, so each expected id depends on the step before: 1
    // stays 1, goes to 3 past the filtered id 2, stays 3, then returns to 1.
    const Step steps[] =
    {
        { "up at the first item stays",   false, 1 },
        { "down skips the filtered one",  true,  3 },
        { "down at the last item stays",  true,  3 },
        { "up goes back",                 false, 1 },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        selector.keyPressed (juce::KeyPress (step.down ? juce::KeyPress::downKey : juce::KeyPress::upKey));
        pumpMessagesFor (20);
        EXPECT_EQ (selector.currentId, step.expectedId);
    }
}

TEST_F (ProcessorTest, CategoryArrowsStopAtEitherEnd)
{
    SelectorTest t;
    const auto loaded = PresetFiles::write (t.folder, "1.syx", "Bass", bass);
    PresetFiles::write (t.folder, "2.syx", "Lead", lead);
    auto& editor = t.openOnFolder();
    auto& categories = editor.getCategorySelector();
    t.built.processor->loadPreset (loaded, false);   // without a loaded file every rebuild shows "ALL"
    t.run (50);

    struct Press { const char* arrow; int expectedIndex; };
    // The decrement arrow moves down the list and raises the index; the increment arrow lowers it.
    // From no selection the presses give 0, 0, 1, 2, 2, 1, which meets both ends of the three
    // items "ALL", "BASS" and "LEAD".
    const Press presses[] = { { "categoryDecrement_k", 0 }, { "categoryIncrement_k", 0 }, { "categoryDecrement_k", 1 },
                              { "categoryDecrement_k", 2 }, { "categoryDecrement_k", 2 }, { "categoryIncrement_k", 1 } };
    categories.setSelectedItemIndex (-1, juce::dontSendNotification);

    for (const auto& press : presses)
    {
        SCOPED_TRACE (press.arrow);
        // triggerClick() only posts the click, so the message loop must run before the index is
        // read.
        editor.findButton (press.arrow)->triggerClick();
        pumpMessagesFor (20);
        EXPECT_EQ (categories.getSelectedItemIndex(), press.expectedIndex);
    }
}

TEST_F (ProcessorTest, PickingALibraryPresetSendsItAsOneDump)
{
    SelectorTest t;
    PresetFiles::write (t.folder, "1.syx", "One");
    PresetFiles::write (t.folder, "2.syx", "Two");
    auto& editor = t.openOnFolder();
    // Taken after the editor has opened, so that only what the pick sends is counted.
    const int dumpsBefore = t.requestsReceived (0x04, 0x05);

    editor.presetSelector->setId (2, juce::sendNotificationAsync);

    EXPECT_TRUE (t.runUntil ([&] { return t.requestsReceived (0x04, 0x05) == dumpsBefore + 1
                                       && t.instrument.editBuffer.getPresetName() == "Two"; }));
    // Repeats part of the awaited condition so that a timeout reports the name actually found.
    EXPECT_EQ (t.instrument.editBuffer.getPresetName(), "Two");
    EXPECT_EQ (t.built.processor->currentPreset->getPresetName(), "Two");
    EXPECT_EQ (t.built.processor->librarian->currentFile, t.folder.getChildFile ("2.syx"));
}

TEST_F (ProcessorTest, PickingABankSlotSelectsItOnTheInstrument)
{
    OpenEditor t;
    const auto bankFolder = t.built.processor->dataFolder.getChildFile ("Hardware bank");

    // Names are padded to three digits, such as "007.syx", and slots count from 0, so slot 130 has
    // id 131.
    for (int slot = 0; slot < HardwareBank::numSlots; ++slot)
        PresetFiles::write (bankFolder, juce::String (slot).paddedLeft ('0', 3) + ".syx", "Slot " + juce::String (slot));

    // No selector folder is set in this test, and the selector then lists the hardware bank's
    // files.
    auto& editor = t.open();
    t.run (50);
    editor.updateCategoryAndPresetSelectorsV1();
    ASSERT_TRUE (t.runUntil ([&editor] { return ! editor.presetSelectorIsListing(); }));
    ASSERT_EQ (editor.presetSelector->getNumItems(), HardwareBank::numSlots);
    const int dumpsBefore = t.requestsReceived (0x04, 0x05);

    // Id 131 is slot 130, which is 128 + 2: hence bank 1, program 2 in the message below.
    editor.presetSelector->setId (131, juce::sendNotificationAsync);

    EXPECT_TRUE (t.runUntil ([&] { return t.instrument.getCurrentSlot() == 130
                                       && t.built.processor->currentPreset->getPresetName() == "Slot 130"; })) << "bank select 1, program 2";
    EXPECT_EQ (t.requestsReceived (0x04, 0x05), dumpsBefore) << "a slot is not sent as a dump";
    EXPECT_EQ (t.built.processor->currentPreset->getPresetName(), "Slot 130");
}

/** Another program sharing the mirror may add a slot file the bank table has not listed yet:
    an entry of the selector still names its own slot. */
TEST_F (ProcessorTest, APickedBankSlotIsTheOneItsEntryNames)
{
    OpenEditor t;
    const auto bankFolder = t.built.processor->dataFolder.getChildFile ("Hardware bank");
    const auto writeSlot = [&] (int slot) { PresetFiles::write (bankFolder, juce::String (slot).paddedLeft ('0', 3) + ".syx", "Slot " + juce::String (slot)); };

    for (int slot = 0; slot < HardwareBank::numSlots; ++slot)
        if (slot != 100)
            writeSlot (slot);

    auto& editor = t.open();
    auto& bank = *t.built.processor->librarian->hardwareBank;
    // The bank table must have finished listing without slot 100 before that file is written, or
    // it might include it and the two lists would agree.
    ASSERT_TRUE (t.runUntil ([&bank] { return bank.getNumRows() == HardwareBank::numSlots - 1; })) << bank.getNumRows();

    writeSlot (100);
    editor.updateCategoryAndPresetSelectorsV1();
    ASSERT_TRUE (t.runUntil ([&editor] { return ! editor.presetSelectorIsListing(); }));
    ASSERT_EQ (editor.presetSelector->getNumItems(), HardwareBank::numSlots);

    // Id 151 names slot 150. In the bank table, which lacks slot 100, row 150 holds slot 151, so a
    // pick resolved by row would select the wrong slot.
    editor.presetSelector->setId (151, juce::sendNotificationAsync);

    EXPECT_TRUE (t.runUntil ([&] { return t.instrument.getCurrentSlot() == 150; })) << t.instrument.getCurrentSlot();
    EXPECT_EQ (t.built.processor->currentPresetNumber, 150);
}

/** The list stays open while the folder may be listed again (another program saves into it,
    the instrument answers): the item picked is the preset it named, or none. */
TEST_F (ProcessorTest, APresetPickedFromTheListIsTheOneItNamed)
{
    SelectorTest t;
    PresetFiles::write (t.folder, "1.syx", "One");
    PresetFiles::write (t.folder, "3.syx", "Three");
    auto& editor = t.openOnFolder();
    t.shell->addToDesktop (0);
    t.shell->setVisible (true);
    auto& selector = *editor.presetSelector;

    // Opens the list, lets the folder be listed again meanwhile, and picks the list's second
    // item ("Three" as the list was opened), waiting until the list is gone.
    const auto pickTheSecondItemAfter = [&] (const std::function<void()>& changeTheFolder)
    {
        // A single click is built by hand and given straight to the selector, so no real pointer
        // is needed.
        const auto now = juce::Time::getCurrentTime();
        selector.mouseDown ({ juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f,
                              0.0f, 0.0f, &selector, &selector, now, {}, now, 1, false });
        const auto menus = shownMenus();
        // The keys below go to menus[0], so exactly one menu may be open.
        ASSERT_EQ (menus.size(), 1u);

        changeTheFolder();
        t.relist (editor);

        // The first down key highlights the first item, the second moves to the second item, and
        // return picks it.
        for (const auto key : { juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey })
            menus[0]->keyPressed (juce::KeyPress (key));

        ASSERT_TRUE (t.runUntil ([] { return shownMenus().empty(); })) << "the list never closed";
    };

    pickTheSecondItemAfter ([] {});
    EXPECT_TRUE (t.runUntil ([&] { return t.built.processor->currentPreset->getPresetName() == "Three"; }))
        << "a listing of the same files leaves the pick as it was";

    // The new file sorts between the other two, so "Three" moves from id 2 to id 3 while the open
    // list still shows it second. Taking the old id 2 at face value would load "Two".
    pickTheSecondItemAfter ([&] { PresetFiles::write (t.folder, "2.syx", "Two"); });
    ASSERT_EQ (t.listedIds(), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ (selector.currentId, 3) << "the neighbour of the picked preset was chosen";
    // "Three" is already the current preset from the first pick, so waiting for that name would
    // succeed at once. A fixed run gives a wrong pick time to show.
    t.run (100);
    EXPECT_EQ (t.built.processor->currentPreset->getPresetName(), "Three");
    EXPECT_EQ (t.instrument.editBuffer.getPresetName(), "Three");
}
