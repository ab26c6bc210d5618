#pragma once

#include <juce_core/juce_core.h>

/** Where everything the editor keeps on disk lives, and the names inside it. */
struct DataFolder
{
    /** The per-user application-data folder plus "Drel Virid Inc./Quillatern 52". */
    static juce::File get();

    static juce::File hardwareBank()      { return get().getChildFile ("Hardware bank"); }
    static juce::File presetsLibrary()    { return get().getChildFile ("Presets Library"); }
    static juce::File userPresets()       { return presetsLibrary().getChildFile ("User"); }
    static juce::File factoryPresets()    { return presetsLibrary().getChildFile ("Drel Virid"); }
    static juce::File categoriesFile()    { return get().getChildFile ("PresetCategories.xml"); }

    static constexpr const char* pluginSettingsName     = "Quillatern 52 Editor";
    static constexpr const char* standaloneSettingsName = "Quillatern 52 Editor Standalone";

    static juce::File settingsFile (const juce::String& applicationName)
    {
        return get().getChildFile (applicationName + ".prefs");
    }
};
