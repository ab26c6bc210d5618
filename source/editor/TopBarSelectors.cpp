/*
 * Keeps the category and preset boxes in step with the selector folder and the current preset, and
 * turns a choice in either into action. update() asks the lister for the folder; showListing()
 * later takes the result, refills the boxes and shows the current preset. A category choice runs
 * through update() again, while a preset choice goes to loadChosenPreset(). Both paths rest on the
 * listing held here: item ids are positions in it plus one, so the listing and the preset box's
 * items have to be replaced together.
 */
#include "TopBarSelectors.h"
#include "Dialogs.h"
#include "DisplayColours.h"
#include "EditorTopBar.h"
#include "HardwareBank.h"
#include "PanelLibrarian.h"
#include "PluginProcessor.h"
#include "PresetsDisplay.h"
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace
{
    const char* const noName = "(no name)";
    const char* const allCategories = "ALL";

    juce::String shownName (const juce::String& name)
    {
        return name.isEmpty() ? juce::String (noName) : name;
    }

    /** The names of the presets' categories, in the order they are first used. Tens of
        thousands of presets share a few dozen categories: each number is named once. */
    juce::StringArray namesInFirstUse (const std::vector<SysexReader::Summary>& presets, const juce::StringArray& categoryNames)
    {
        juce::StringArray used;
        // Checked by number first, which is cheap; the search by name then runs once per number
        // and merges two numbers that share a name.
        std::unordered_set<int> seen;

        for (const auto& preset : presets)
            if (seen.insert (preset.category).second && ! used.contains (categoryNames[preset.category]))
                used.add (categoryNames[preset.category]);

        return used;
    }
}

// The category box is listened to from here on, the preset selector only after
// listenToPresetSelector().
TopBarSelectors::TopBarSelectors (PluginAudioProcessor& processorToUse, PanelLibrarian& librarianToUse,
                                  juce::ComboBox& categories, juce::Label& categoryLabel, PresetSelector& presets)
    : processor (processorToUse), librarian (librarianToUse),
      categorySelector (categories), categorySelectorLabel (categoryLabel), presetSelector (presets),
      categoriesFileNames (processorToUse.categoriesFile),
      lister ([this] (PresetFolderRows::Listing&& listing) { showListing (std::move (listing)); },
              PresetFolderLister::Reading::telling (&processorToUse.unlistedNames))
{
    categorySelector.setEditableText (false);
    categorySelector.setJustificationType (juce::Justification::centred);
    categorySelector.setTextWhenNothingSelected ({});
    categorySelector.setTextWhenNoChoicesAvailable ("no choice");
    categorySelector.addListener (this);
    categorySelector.setLookAndFeel (&categorySelectorLook);
    categorySelector.setColour (juce::ComboBox::textColourId, DisplayColours::amber());

    for (auto id : { juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId,
                     juce::ComboBox::buttonColourId, juce::ComboBox::arrowColourId })
        categorySelector.setColour (id, juce::Colours::transparentBlack);

    categorySelectorLabel.setFont (juce::Font (15.0f, juce::Font::plain));
    categorySelectorLabel.setJustificationType (juce::Justification::centredLeft);
    categorySelectorLabel.setEditable (false);
    // The label's text is invisible: its bounds serve as the area that showCategoryMenuIfOver()
    // tests.
    categorySelectorLabel.setColour (juce::Label::textColourId, juce::Colours::transparentBlack);

    categoriesFileNames.onUnreadable = [] (const juce::File& file)
    {
        Dialogs::showMessage ("Quillatern 52 Editor : Category names unreadable",
                              "The category names file could not be read:\n" + file.getFullPathName()
                              + "\n\nThe default names are shown; the file was left as it is.");
    };
}

// The boxes belong to the editor and may outlive this object, so they must let go of its listeners
// and of the look it owns.
TopBarSelectors::~TopBarSelectors()
{
    categorySelector.removeListener (this);
    categorySelector.setLookAndFeel (nullptr);
    presetSelector.getNameLabel().removeListener (this);
    presetSelector.removeChangeListener (this);
    // Its items are named from the listing this holds.
    presetSelector.clear();
}

void TopBarSelectors::listenToPresetSelector()
{
    presetSelector.getNameLabel().addListener (this);
    presetSelector.addChangeListener (this);
}

void TopBarSelectors::layOut (juce::Rectangle<int> area)
{
    categorySelector.setBounds (EditorTopBar::proportional (area, 0.4604f, 0.0599f, 0.1444f, 0.0258f).translated (0, 2));
    categorySelectorLabel.setBounds (EditorTopBar::proportional (area, 0.4604f, 0.0563f, 0.1333f, 0.0282f).translated (0, 2));
    presetSelector.setBounds (EditorTopBar::proportional (area, 0.3035f, 0.0352f, 0.1444f, 0.0516f));
}

juce::StringArray TopBarSelectors::readCategoryNames()
{
    return categoriesFileNames.get();
}

//==============================================================================
void TopBarSelectors::showCategoryOfCurrentPreset()
{
    // "ALL" is a filter and not a preset's category, so it stays until something else is chosen.
    if (categorySelector.getText() == allCategories)
        return;

    const auto names = readCategoryNames();
    const int category = processor.copyOfCurrentPreset().getPresetCategory();
    // A category number without a name, such as 40 in a list of 30, shows an empty text.
    categorySelector.setText (juce::isPositiveAndBelow (category, names.size()) ? names[category] : juce::String(),
                              juce::dontSendNotification);
}

// The category saved in the loaded file is compared with that of the preset in memory. Once they
// differ, a filter on either could hide the other, so the box goes to "ALL".
void TopBarSelectors::followCurrentPreset()
{
    showCategoryOfCurrentPreset();

    const SysexReader lastLoaded (librarian.currentFile);

    if (librarian.currentFile != juce::File() && lastLoaded.getPresetCategory() != processor.copyOfCurrentPreset().getPresetCategory())
        categorySelector.setText (allCategories, juce::dontSendNotification);
}

bool TopBarSelectors::showBankFolder() const
{
    // Compared as text, so the setting has to hold the path exactly as the bank folder spells it.
    return processor.settingsFile->getValue ("PresetSelectorFolder") == librarian.hardwareBank->bankFolder.getFullPathName();
}

void TopBarSelectors::update()
{
    // Kept in the processor as well, where loadChosenPreset() compares it with the folder of the
    // presets table.
    processor.presetSelectorFolder = juce::File (processor.settingsFile->getValue ("PresetSelectorFolder"));

    // A listing on its way is abandoned for this one: it keeps the category list only when
    // every request since the last landing came from a category change.
    listingForCategoryChange = categoryChangeInProgress && (listingForCategoryChange || ! lister.isListing());
    // Only ever added to here and taken down in showListing(), so a request that is abandoned
    // passes its need on to the one that replaces it.
    listingShowsCurrentPreset = listingShowsCurrentPreset || librarian.selectorDirty;

    // Taken up by this listing: the editor's poll must not ask again while it is read, each
    // request abandoning the one before. A change from now on asks once more.
    librarian.selectorDirty = false;
    lister.request (processor.presetSelectorFolder, {});
}

void TopBarSelectors::showListing (PresetFolderRows::Listing&& listing)
{
    // The listing lands long after comboBoxChanged() has reset the flag, so the flag is raised
    // again for this call alone. The exchange clears the request's note, so that the next request
    // starts afresh.
    const juce::ScopedValueSetter<bool> asAsked (categoryChangeInProgress, std::exchange (listingForCategoryChange, false));
    const bool isFolder = listing.folder.isDirectory();
    // The exchange stands first so that the flag is cleared even when the folder alone would
    // decide.
    const bool showCurrentPreset = std::exchange (listingShowsCurrentPreset, false) || isFolder;
    // Read before the boxes are cleared below, as clearing the category box also empties its text.
    const auto shownCategory = categorySelector.getText();
    const auto categoryNames = readCategoryNames();

    // Must come before the listing is replaced: the old items look their names up in it.
    presetSelector.clear();

    if (! categoryChangeInProgress)
        categorySelector.clear (juce::dontSendNotification);

    // The rows of ten thousand presets take longer than a frame to free.
    lister.throwAway (std::exchange (listed, std::move (listing)));

    if (isFolder)
        listPresetsOfSelectorFolder (categoryNames, shownCategory);

    if (showCurrentPreset)
        showCurrentPresetInSelectors (shownCategory);
}

void TopBarSelectors::listPresetsOfSelectorFolder (const juce::StringArray& categoryNames, const juce::String& shownCategory)
{
    const auto usedCategories = namesInFirstUse (listed.presets, categoryNames);

    if (! categoryChangeInProgress)
    {
        // "ALL" has id 1, so the first category gets 2. With the names "Bass", "" and "Lead" the
        // ids are 1, 2 and 4.
        categorySelector.addItem (allCategories, 1);

        // An empty name takes no item but keeps its place, so ids follow the list.
        for (int i = 0; i < usedCategories.size(); ++i)
            if (usedCategories[i].isNotEmpty())
                categorySelector.addItem (usedCategories[i], i + 2);
    }

    // Without a library file loaded there is nothing to filter by.
    if (! librarian.currentFile.existsAsFile())
        categorySelector.setText (allCategories, juce::dontSendNotification);

    // With a library file the text from before the clearing counts, as the box may be empty by
    // now; without one the box was just set to "ALL".
    const auto filter = librarian.currentFile.existsAsFile() ? shownCategory : categorySelector.getText();
    selectedCategory = filter;
    std::unordered_map<int, bool> categoryPasses;

    const auto passes = [&] (int category)
    {
        // The names are compared once for each category number and the answer is kept, so a long
        // list costs one look-up per preset.
        const auto [known, isNew] = categoryPasses.try_emplace (category, false);

        if (isNew)
            known->second = filter == allCategories || categoryNames[category] == filter;

        return known->second;
    };

    // The bytes of the paths rather than their characters one by one: the same answer, sooner.
    const auto* currentPath = librarian.currentFile.getFullPathName().toRawUTF8();
    std::vector<int> ids;
    int currentId = 0;

    for (size_t i = 0; i < listed.presets.size(); ++i)
    {
        if (! passes (listed.presets[i].category))
            continue;

        // The id counts within the whole listing, not the filtered one. If only the first and
        // third of three presets pass, the ids are 1 and 3, and id 3 still leads to files[2].
        ids.push_back ((int) i + 1);

        if (std::strcmp (listed.files.getReference ((int) i).getFullPathName().toRawUTF8(), currentPath) == 0)
            currentId = (int) i + 1;
    }

    // The names are read from the listing at the moment they are shown, so this object and the
    // listing must stay in place as long as the items do.
    presetSelector.showItems (std::move (ids), [this] (int id) { return shownName (listed.presets[(size_t) id - 1].name); });

    // When the filter hides the loaded file, or it lies in another folder, no item is chosen and
    // the selector's currentId stays as it was.
    if (currentId != 0)
        presetSelector.setId (currentId, juce::dontSendNotification);
}

void TopBarSelectors::showCurrentPresetInSelectors (const juce::String& shownCategory)
{
    const auto categoryNames = readCategoryNames();
    const auto current = processor.copyOfCurrentPreset();
    // The name comes from the preset in memory, which may have been renamed since its file was
    // listed. Only the text changes, not the chosen id.
    presetSelector.setText (shownName (current.getPresetName()), juce::dontSendNotification);

    auto showCategory = [this] (const juce::String& category)
    {
        categorySelector.setText (category, juce::dontSendNotification);
        selectedCategory = categorySelector.getText();
    };

    if (librarian.currentFile.existsAsFile())
    {
        // A category the user has just picked, or "ALL", is put back as it was. Otherwise the box
        // shows the category saved in the loaded file.
        if (categoryChangeInProgress || shownCategory == allCategories)
            categorySelector.setText (shownCategory, juce::dontSendNotification);
        else
            showCategory (categoryNames[SysexReader (librarian.currentFile).getPresetCategory()]);
    }
    else if (! categoryChangeInProgress && categorySelector.getText() != allCategories)
    {
        // Reached when the selector folder does not exist: with a folder but no library file, the
        // box already shows "ALL".
        showCategory (categoryNames[current.getPresetCategory()]);
    }
}

//==============================================================================
void TopBarSelectors::holdFollowingTheInstrument()
{
    // Every choice starts the full second anew, so stepping quickly through presets keeps pushing
    // the timer back.
    processor.followHardwarePresets = false;
    processor.startTimer (PluginAudioProcessor::followPresetsTimer, 1000);
}

void TopBarSelectors::loadChosenPreset()
{
    // Ids start at 1, so a currentId of 0 gives -1, which the range checks below turn away.
    const int index = presetSelector.currentId - 1;
    auto& bank = *librarian.hardwareBank;
    auto& table = *librarian.presetsDisplay;

    // A slot is taken from the instrument's own bank; a library preset is sent as a whole.
    if (showBankFolder())
    {
        if (presetSelector.getNumItems() > 0 && juce::isPositiveAndBelow (index, listed.files.size()))
        {
            // The entry names its slot by its file name; the bank table may still list the
            // folder as it was before another program added a slot file to it.
            const int slot = bank.slotOfFile (listed.files[index]);
            bank.loadHardwarePreset (slot);
            holdFollowingTheInstrument();
            bank.sendProgramChange (slot);
        }

        return;
    }

    // The chosen id is a position in the selector folder and means nothing in a table that shows
    // another one; -1 is passed then.
    const bool tableShowsSelectorFolder = table.currentFolder.isDirectory() && table.currentFolder == processor.presetSelectorFolder;
    librarian.setRowActive (-1, tableShowsSelectorFolder ? presetSelector.currentId : -1);

    if (juce::isPositiveAndBelow (index, listed.files.size()))
    {
        // A copy, so it stays valid even if the calls below lead to a new listing.
        const auto file = listed.files[index];
        librarian.sendToPanelSound (file);
        holdFollowingTheInstrument();
        processor.loadPreset (file, false);
        table.reload();
    }
}

// The limits stop the choice at both ends: with five items, a step of 1 from index 4 stays at 4.
// When the box's text matches no item the index is -1, and any step goes to the first item.
void TopBarSelectors::stepCategory (int delta)
{
    const int count = categorySelector.getNumItems();

    if (count == 0)
        return;

    const int index = categorySelector.getSelectedItemIndex();
    categorySelector.setSelectedItemIndex (index < 0 ? 0 : juce::jlimit (0, count - 1, index + delta), juce::sendNotificationAsync);
}

void TopBarSelectors::showCategoryMenuIfOver (juce::Point<float> position)
{
    // The label's bounds are relative to its parent, so the position must be in the same
    // coordinates. A point exactly on the edge does not count.
    const auto area = categorySelectorLabel.getBounds().toFloat();

    if (position.x > area.getX() && position.x < area.getRight() && position.y > area.getY() && position.y < area.getBottom())
        showCategoryMenu();
}

void TopBarSelectors::showCategoryMenu()
{
    // A copy of the box's own menu, so the id it returns can be given straight to setSelectedId().
    juce::PopupMenu menu (*categorySelector.getRootMenu());
    // In the editor's look, which the label takes from it (the box has a look of its own).
    menu.setLookAndFeel (&categorySelectorLabel.getLookAndFeel());
    // The menu is answered later, when the box may already be gone.
    juce::Component::SafePointer<juce::ComboBox> selector (&categorySelector);
    const auto options = juce::PopupMenu::Options().withTargetComponent (&categorySelector)
                                                   .withMinimumWidth (categorySelector.getWidth())
                                                   .withMaximumNumColumns (1)
                                                   .withStandardItemHeight (16);

    // A menu closed without a choice answers 0, which leaves the category alone.
    menu.showMenuAsync (options, [selector] (int chosen)
    {
        if (selector != nullptr && chosen > 0)
            selector->setSelectedId (chosen, juce::sendNotificationAsync);
    });
}

void TopBarSelectors::showInitialPreset()
{
    // Set silently, as a notification would arrive in labelTextChanged() and be taken for a rename
    // by the user. The category does notify, so a change to "ALL" lists the folder again.
    presetSelector.getNameLabel().setText ("Init Preset", juce::dontSendNotification);
    categorySelector.setText (allCategories, juce::sendNotificationAsync);
}

//==============================================================================
void TopBarSelectors::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &categorySelector)
        return;

    // Raised only while update() notes what the request is for. Left up, it would make later
    // requests from elsewhere keep an outdated category list.
    categoryChangeInProgress = true;
    update();
    categoryChangeInProgress = false;
}

void TopBarSelectors::labelTextChanged (juce::Label* label)
{
    if (label == &presetSelector.getNameLabel() && onRename != nullptr)
        onRename (label->getText());
}

void TopBarSelectors::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &presetSelector)
        loadChosenPreset();
}
