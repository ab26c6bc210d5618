#pragma once

#include "ChildProgram.h"
#include "DataFolderSetup.h"
#include "PrivatePipeFolder.h"

/** A port handler program started for one plug-in instance, with the private folder that
    holds its pipe. It is started from an argument vector, never through a shell, and only
    once the installed file is known to hold the embedded program. It gets none of the
    host's open descriptors. */
class PortHandlerProcess
{
public:
    /** Installs program at file when needed, makes the pipe's folder and starts the program
        with the pipe's path (and any extra arguments). Null, with outcome saying why, when
        any of it failed. */
    static std::unique_ptr<PortHandlerProcess> start (const juce::File& file, DataFolderSetup::EmbeddedFile program,
                                                      juce::Result& outcome, const juce::StringArray& extraArguments = {});

    /** Gives the handler a moment to end after "quit", then ends it, so no process (and
        no zombie) outlives the plug-in instance. */
    ~PortHandlerProcess();

    juce::File getPipePath() const                 { return folder.getPipePath(); }
    bool hasEnded (int millisecondsToWait)         { return process.waitForExit (millisecondsToWait); }
    pid_t getProcessId() const noexcept            { return process.getProcessId(); }

private:
    PortHandlerProcess() = default;

    PrivatePipeFolder folder;
    ChildProgram process;

    JUCE_DECLARE_NON_COPYABLE (PortHandlerProcess)
};
