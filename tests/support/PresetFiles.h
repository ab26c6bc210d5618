#pragma once

#include "SysexReader.h"
#include <fstream>

/** Preset files and a categories file for the tests that list and load presets. */
namespace PresetFiles
{
    inline juce::File write (const juce::File& folder, const juce::String& fileName,
                             const juce::String& presetName, int category = 0)
    {
        SysexReader preset;
        preset.setPresetName (presetName);
        preset.setPresetCategory (category);
        const auto file = folder.getChildFile (fileName);
        preset.writePresetToFile (file);
        return file;
    }

    /** `count` presets named "<prefix> n" in files "<prefix> n.syx", the categories going
        round; written without waiting for the disk, as a folder of thousands must be. */
    inline void writeMany (const juce::File& folder, const juce::String& prefix, int count)
    {
        folder.createDirectory();

        for (int i = 0; i < count; ++i)
        {
            const auto name = prefix + " " + juce::String (i);
            SysexReader preset;
            preset.setPresetName (name);
            preset.setPresetCategory (i % SysexReader::numCategories);
            preset.fillMemoryFromPreset();
            std::ofstream (folder.getChildFile (name + ".syx").getFullPathName().toStdString(), std::ios::binary)
                .write ((const char*) preset.sysexData.getData(), (std::streamsize) preset.sysexData.getSize());
        }
    }

    /** Category k is named names[k]. */
    inline void writeCategories (const juce::File& file, const juce::StringArray& names)
    {
        juce::XmlElement root ("CATEGORY");

        for (int k = 0; k < names.size(); ++k)
            root.createNewChildElement ("C" + juce::String (k + 1))->setAttribute ("Name", names[k]);

        root.writeTo (file);
    }

    inline juce::String nameIn (const juce::File& file)   { return SysexReader (file).getPresetName(); }
}
