#pragma once

#include <juce_core/juce_core.h>
#include "FolderCalls.h"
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
    hold it (a host unloads the plug-in only after those). Asked to stop, it opens no other
    folder, so the last processor waits no longer than one folder's open, however large the
    library and however slow its disk. */
class WriterLeftoverSweep : private juce::Thread
{
public:
    /** Starts the sweep of that data folder, or joins the one running; nullptr when one has
        already run to its end in this process. */
    static std::shared_ptr<WriterLeftoverSweep> startOnce (const juce::File& dataFolder, const juce::StringArray& lastUsedFolders,
                                                           const FolderCalls& libraryCalls = {});

    ~WriterLeftoverSweep() override;

    /** True once the sweep has run to its end. */
    bool waitUntilFinished (int timeoutMilliseconds) const;

    /** The system keeps at most 15 characters of a thread's name, and none of a longer one. */
    static constexpr const char* threadName = "Leftover sweep";

private:
    WriterLeftoverSweep (const juce::File& dataFolder, const juce::StringArray& lastUsedFolders, const FolderCalls& libraryCalls);

    void run() override;
    void removeLeftoversIn (const juce::File& folder);
    /** One walk over each folder finds both its leftovers and the folders below it. */
    void removeLeftoversBelow (const juce::File& folder, int depthLeft);

    const juce::File dataFolder;
    const juce::StringArray lastUsedFolders;
    /** How the library's folders are opened and read. */
    const FolderCalls libraryCalls;

    JUCE_DECLARE_NON_COPYABLE (WriterLeftoverSweep)
};
