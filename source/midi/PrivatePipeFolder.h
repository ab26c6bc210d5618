#pragma once

#include <juce_core/juce_core.h>

/** A fresh folder that only this user can open, holding one port handler's pipe. Every
    plug-in instance starts its own handler, so each gets its own folder; the pipe keeps
    its one name inside it. The folder goes with the object; its name carries the id of
    the process that made it, so that the folder of a process that was killed can be
    recognised and removed by the next one. */
class PrivatePipeFolder
{
public:
    static constexpr const char* pipeName = "Drel Qln52 MidiPorthandler pipe";

    /** Made under $XDG_RUNTIME_DIR when that is this user's private folder, otherwise in
        the system's temporary folder; exists() is false when neither could hold it.
        Folders left there by processes of this user that are gone are removed first. */
    PrivatePipeFolder();
    ~PrivatePipeFolder();

    bool exists() const                    { return folder != juce::File(); }
    juce::File getPipePath() const         { return folder.getChildFile (pipeName); }

    /** True for a folder owned by this user that nobody else may enter. */
    static bool isPrivate (const juce::File& folder);

private:
    static juce::File makeUniqueFolderIn (const juce::File& parent);
    static void removeStaleFoldersIn (const juce::File& parent);

    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (PrivatePipeFolder)
};
