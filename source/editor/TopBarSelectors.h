#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>
#include "CategorySelectorLookAndFeel.h"
#include "PresetCategoryNames.h"
#include "PresetFolderLister.h"
#include "PresetSelector.h"

class PanelLibrarian;
class PluginAudioProcessor;
class SysexReader;

/** What the top bar's category and preset selectors mean: the preset selector lists the
    presets of the selector folder, filtered by the chosen category, and the category
    selector offers the categories those presets use. Choosing a preset loads it: a bank
    slot is selected on the instrument, a library preset is sent as a whole. The editor
    owns the components; this looks after them. */
class TopBarSelectors : private juce::ComboBox::Listener,
                        private juce::Label::Listener,
                        private juce::ChangeListener
{
public:
    TopBarSelectors (PluginAudioProcessor& processor, PanelLibrarian& librarian,
                     juce::ComboBox& categorySelector, juce::Label& categorySelectorLabel, PresetSelector& presetSelector);
    ~TopBarSelectors() override;

    /** From now on a choice in the preset selector loads the preset, and a rename reaches onRename. */
    void listenToPresetSelector();

    /** Lists the selector folder again, on a thread of its own, and shows the current preset
        in both selectors once the listing has landed on the message thread. */
    void update();

    /** A listing asked for by update() has not landed yet. */
    bool isListing() const noexcept   { return lister.isListing(); }

    /** After the current preset changed: shows its category, or all when the loaded file's
        category is no longer the preset's. */
    void followCurrentPreset();

    /** The preset selector lists the instrument's bank, so its items are slots. */
    bool showBankFolder() const;

    /** Moves the category choice by delta items, staying inside the list. */
    void stepCategory (int delta);

    /** Opens the category menu when the position (in the editor) lies on the category's label. */
    void showCategoryMenuIfOver (juce::Point<float> positionInEditor);

    /** Shows the initial preset: its name, and every category. */
    void showInitialPreset();

    void layOut (juce::Rectangle<int> editorArea);

    /** The user gave the current preset a new name in the preset selector. */
    std::function<void (const juce::String& name)> onRename;

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void labelTextChanged (juce::Label*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    juce::StringArray readCategoryNames();
    void showCategoryOfCurrentPreset();
    void showListing (PresetFolderRows::Listing&&);
    void listPresetsOfSelectorFolder (const juce::StringArray& categoryNames, const juce::String& shownCategory);
    void showCurrentPresetInSelectors (const juce::String& shownCategory);
    void loadChosenPreset();
    void holdFollowingTheInstrument();
    void showCategoryMenu();

    PluginAudioProcessor& processor;
    PanelLibrarian& librarian;
    juce::ComboBox& categorySelector;
    juce::Label& categorySelectorLabel;
    PresetSelector& presetSelector;
    CategorySelectorLookAndFeel categorySelectorLook;
    PresetCategoryNames categoriesFileNames;
    juce::String selectedCategory;
    bool categoryChangeInProgress = false;
    /** What the listing on its way was asked for: a category change keeps the category
        list, and the current preset is shown when the selectors were outdated. */
    bool listingForCategoryChange = false, listingShowsCurrentPreset = false;
    /** The presets of the selector folder the preset selector lists, in list order: item
        id i + 1 is listed.presets[i], from listed.files[i]. */
    PresetFolderRows::Listing listed;
    // Last, so it is gone before what a landing listing fills.
    PresetFolderLister lister;

    JUCE_DECLARE_NON_COPYABLE (TopBarSelectors)
};
