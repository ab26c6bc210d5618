#pragma once

#include <functional>
#include "DialogScope.h"
#include "SequenceFile.h"

class PluginAudioProcessor;

/** Save Sequence and Load Sequence: the dialogs, the folder remembered under
    "CurrentWorkingDirectorySequence" and the reports of what went wrong. The page supplies
    its settings and applies what a file holds. */
class SequencerFileActions
{
public:
    using SettingsSource = std::function<SequenceFile::Settings()>;
    using Applier = std::function<void (const SequenceFile::Contents&)>;

    SequencerFileActions (PluginAudioProcessor& processor, SettingsSource settings, Applier apply);

    /** The document is made from the settings and the sequence as they stand now; the
        answer of the dialog decides later where it goes. */
    void save();
    void load();

    static constexpr const char* folderKey = "CurrentWorkingDirectorySequence";

private:
    juce::File rememberedFolder() const;
    void rememberFolderOf (const juce::File& file);
    void write (const juce::File& target, const juce::MemoryBlock& document);
    void apply (const juce::File& chosen);

    PluginAudioProcessor& processor;
    const SettingsSource settings;
    const Applier applyContents;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
    // A chooser left open goes with the page: its choice would have nobody to act on it.
    DialogScope dialogs;
};
