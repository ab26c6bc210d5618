/*
 * Keeps one reader per preset file of the current folder and draws them as rows. Showing another
 * folder, pasting and a sort request all end in reload(), which rebuilds the readers from disk and
 * repaints.
 */
#include "PresetsDisplay.h"
#include "CopyNaming.h"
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

void PresetsDisplay::loadData (const juce::File& folderToShow)
{
    if (! folderToShow.isDirectory())
        return;

    folder = folderToShow;
    reload();
}

void PresetsDisplay::pastePresets()
{
    for (const auto& path : copiedFiles)
        CopyNaming::copyInto (juce::File (path), folder, juce::File (path).getFileName());

    copiedFiles.clear();
    reload();
}

void PresetsDisplay::sortOrderChanged (int, bool)
{
    // The rows are listed in name order only.
    reload();
}

void PresetsDisplay::paint (juce::Graphics& g)
{
    // The empty function stands in for isModified, so this table gives the painter nothing to mark
    // as modified.
    PresetListPainter::paint (g, getLocalBounds(), readers, activeRow, {});
}
