/*
 * Runs the save and load dialogs for sequence files. Saving turns the page's settings and the
 * preset's sequence into bytes before the chooser opens; loading reads the chosen file and passes
 * its contents to the page's applier. The choosers answer through callbacks, which do nothing once
 * this object is gone.
 */
#include "SequencerFileActions.h"
#include "AtomicFile.h"
#include "Dialogs.h"
#include "PluginProcessor.h"

SequencerFileActions::SequencerFileActions (PluginAudioProcessor& p, SettingsSource source, Applier applier)
    : processor (p), settings (std::move (source)), applyContents (std::move (applier))
{
}

juce::File SequencerFileActions::rememberedFolder() const
{
    // A missing or relative setting, or a folder that has since been removed, falls back to the
    // processor's data folder.
    const auto stored = processor.settingsFile->getValue (folderKey);
    const juce::File folder = juce::File::isAbsolutePath (stored) ? juce::File (stored) : processor.dataFolder;
    return folder.isDirectory() ? folder : processor.dataFolder;
}

void SequencerFileActions::rememberFolderOf (const juce::File& file)
{
    processor.settingsFile->setValue (folderKey, file.getParentDirectory().getFullPathName());
    processor.settingsFile->saveIfNeeded();
}

void SequencerFileActions::save()
{
    const auto document = SequenceFile::toBytes (settings(), processor.copyOfCurrentPreset().sequence);
    // The callback holds a bare `this`, so it must test this weak pointer before it touches a
    // member.
    std::weak_ptr<bool> stillHere = alive;

    Dialogs::chooseFileToSave ("Save Sequence as ", rememberedFolder().getChildFile ("Quillatern 52 Sequence"), "*.seq",
        [this, stillHere, document] (const juce::File& target)
        {
            if (! stillHere.expired() && target != juce::File())
                write (target, document);
        }, &dialogs);
}

void SequencerFileActions::write (const juce::File& target, const juce::MemoryBlock& document)
{
    // The folder is remembered before writing, so it is kept even if the write fails.
    rememberFolderOf (target);

    if (! AtomicFile::write (target, document))
        Dialogs::showMessage ("Error", "Could not write sequence file '" + target.getFullPathName() + "'");
}

void SequencerFileActions::load()
{
    std::weak_ptr<bool> stillHere = alive;

    Dialogs::chooseFileToOpen ("Load Sequence ", rememberedFolder(), "*.seq",
        [this, stillHere] (const juce::File& chosen)
        {
            if (! stillHere.expired() && chosen.existsAsFile())
                apply (chosen);
        }, &dialogs);
}

void SequencerFileActions::apply (const juce::File& chosen)
{
    rememberFolderOf (chosen);

    // The applier runs only when the read gave contents; otherwise the page is left as it was.
    if (const auto contents = SequenceFile::read (chosen))
        applyContents (*contents);
    else
        Dialogs::showMessage ("Error", "Could not read sequence file '" + chosen.getFullPathName() + "'");
}
