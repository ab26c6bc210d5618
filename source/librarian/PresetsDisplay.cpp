#include "PresetsDisplay.h"
#include "DataFolder.h"
#include "PresetFolderListing.h"
#include "PresetListPainter.h"

PresetsDisplay::PresetsDisplay()
    : folder (DataFolder::presetsLibrary())
{
    setName ("PresetsDisplay");
    reload();
}

void PresetsDisplay::reload()
{
    readers.clear();

    for (const auto& file : PresetFolderListing::presetFiles (folder))
        readers.add (new SysexReader (file));

    repaint();
}

void PresetsDisplay::paint (juce::Graphics& g)
{
    PresetListPainter::paint (g, getLocalBounds(), readers, activeRow, {});
}
