#pragma once

#include <juce_core/juce_core.h>
#include <functional>

/** Where listings tell of folders holding names that are not UTF-8 and so were left out.
    A folder is told once per run, to the first listener there is (at once, or when one
    registers), always on the message thread; listings may report from any thread. */
struct UnlistedNames
{
    using Listener = std::function<void (const juce::File& folder)>;

    /** Called by a listing that left names out of `folder`. */
    static void report (const juce::File& folder);

    /** Registers a listener; the token takes it off again. Folders reported before any
        listener was there are told to the first one. */
    static int addListener (Listener);
    static void removeListener (int token);

    /** Forgets which folders were told, for tests that list the same folder afresh. */
    static void forgetToldFolders();
};
