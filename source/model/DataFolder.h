#pragma once

#include <juce_core/juce_core.h>

/** Where everything the editor keeps on disk lives, and the names inside it. */
struct DataFolder
{
    /** The per-user application-data folder plus "Drel Virid Inc./Quillatern 52". */
    static juce::File get();

    static juce::File hardwareBank (const juce::File& dataFolder = get())     { return dataFolder.getChildFile ("Hardware bank"); }
    static juce::File presetsLibrary (const juce::File& dataFolder = get())   { return dataFolder.getChildFile ("Presets Library"); }
    static juce::File userPresets (const juce::File& dataFolder = get())      { return presetsLibrary (dataFolder).getChildFile ("User"); }
    static juce::File factoryPresets (const juce::File& dataFolder = get())   { return presetsLibrary (dataFolder).getChildFile ("Drel Virid"); }
    /** The name of the file that mirrors one of the instrument's bank slots: "000.syx" .. "255.syx". */
    static juce::String bankSlotFileName (int slot)   { return juce::String (slot).paddedLeft ('0', 3) + ".syx"; }
    static juce::File bankSlot (const juce::File& bankFolder, int slot)   { return bankFolder.getChildFile (bankSlotFileName (slot)); }

    static juce::File categoriesFile (const juce::File& dataFolder = get())   { return dataFolder.getChildFile ("PresetCategories.xml"); }

    static constexpr const char* pluginSettingsName     = "Quillatern 52 Editor";
    static constexpr const char* standaloneSettingsName = "Quillatern 52 Editor Standalone";

    static juce::File settingsFile (const juce::String& applicationName, const juce::File& dataFolder = get())
    {
        return dataFolder.getChildFile (applicationName + ".prefs");
    }
};
