#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "DialogScope.h"

class PanelLibrarian;
class PluginAudioProcessor;
class TopBarSelectors;

/** The top bar's preset actions: save (into the file or bank slot the sound was loaded from,
    or as a new file for a sound that comes from neither), save as, rename, randomize, initialise
    and capture the instrument's settings. Saving asks the instrument for its edit buffer
    first and waits for the answer. */
class PresetActions : private juce::Timer
{
public:
    PresetActions (PluginAudioProcessor& processor, PanelLibrarian& librarian, TopBarSelectors& selectors);

    /** Performs the action of the top-bar button with that name. */
    void perform (const juce::String& actionButtonName);

    /** Gives the current preset the name, in its file or in its bank slot; a sound that
        comes from no file is only named, until it is saved. */
    void renameCurrentPreset (const juce::String& name);

private:
    void timerCallback() override;

    void requestSave();
    bool soundHasAPlaceToSaveInto() const;
    void nameCurrentSoundOnly (const juce::String& name);
    void renameLoadedSlot (int slot, const juce::String& name);
    void saveToFileOrSlot();
    void saveIntoSlot (int slot);
    void saveAs();
    /** The file SAVE AS writes for a chosen one: its name made legal, with ".syx". */
    static juce::File legalTarget (const juce::File& chosen);
    /** A name keeps at least one character that shows once it is made legal. */
    static bool hasALegalName (const juce::String& name);
    void saveAsChosen (const juce::File& target);
    void writeSavedAs (const juce::File& target);
    void captureHardwareSettings();
    void randomizePreset();
    void loadInitialPreset();
    void reloadPresetTables();
    static void reportFailedSave (const juce::File& file);

    PluginAudioProcessor& processor;
    PanelLibrarian& librarian;
    TopBarSelectors& selectors;

    static constexpr int saveAnswerMilliseconds = 100;
    juce::uint32 saveRequestedAt = 0;
    // A chooser left open goes with the editor: its name would have nobody to save it.
    DialogScope dialogs;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetActions)
    JUCE_DECLARE_NON_COPYABLE (PresetActions)
};
