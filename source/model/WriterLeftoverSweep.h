#pragma once

#include <juce_core/juce_core.h>
#include <memory>

/** A writer killed between writing its temporary file and renaming it leaves the temporary
    beside its target (WriterLeftovers). The sweep removes such files once they are a minute
    old, so that a save in progress in another program is left alone: beside the settings
    files in the data folder, in the bank mirror, in every folder of the preset library (links
    to folders are not followed) and in the folders last used for presets, bank files and
    sequences.

    It walks the whole library, so it runs on a thread of its own at the lowest priority, once
    per data folder and process, and never on the way to a processor's construction: a host
    makes instances by the dozen, and its scan opens no editor. The thread stops at the next
    folder and is joined when the last handle goes, so it never outlives the processors that
    hold it (a host unloads the plug-in only after those). */
class WriterLeftoverSweep : private juce::Thread
{
public:
    /** Starts the sweep of that data folder, or joins the one running; nullptr when one has
        already run to its end in this process. */
    static std::shared_ptr<WriterLeftoverSweep> startOnce (const juce::File& dataFolder, const juce::StringArray& lastUsedFolders);

    ~WriterLeftoverSweep() override;

    /** True once the sweep has run to its end. */
    bool waitUntilFinished (int timeoutMilliseconds) const;

private:
    WriterLeftoverSweep (const juce::File& dataFolder, const juce::StringArray& lastUsedFolders);

    void run() override;
    void removeLeftoversIn (const juce::File& folder);
    /** One walk over each folder finds both its leftovers and the folders below it. */
    void removeLeftoversBelow (const juce::File& folder, int depthLeft);

    const juce::File dataFolder;
    const juce::StringArray lastUsedFolders;

    JUCE_DECLARE_NON_COPYABLE (WriterLeftoverSweep)
};
