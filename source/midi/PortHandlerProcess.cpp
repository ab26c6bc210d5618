/*
 * Installs the program, makes the pipe's folder and launches the process, in that order, giving up
 * at the first step that fails with that step's reason in outcome. The destructor waits for the
 * process and kills it if it is still running.
 */
#include "PortHandlerProcess.h"
#include "PortHandlerProgram.h"

namespace
{
    constexpr int quitGraceMilliseconds = 1000;
}

std::unique_ptr<PortHandlerProcess> PortHandlerProcess::start (const juce::File& file, DataFolderSetup::EmbeddedFile program,
                                                               juce::Result& outcome, const juce::StringArray& extraArguments)
{
    outcome = PortHandlerProgram::install (file, program);

    if (outcome.failed())
        return nullptr;

    std::unique_ptr<PortHandlerProcess> handler (new PortHandlerProcess());
    // Set ahead of the test, so the early return already carries its reason.
    outcome = juce::Result::fail ("could not be started: no private folder for its pipe could be made");

    if (! handler->folder.exists())
        return nullptr;

    juce::StringArray arguments { file.getFullPathName(), "--pipe=" + handler->getPipePath().getFullPathName() };
    arguments.addArray (extraArguments);

    outcome = juce::Result::fail ("could not be started");

    if (! handler->process.start (arguments))
        return nullptr;

    outcome = juce::Result::ok();
    return handler;
}

PortHandlerProcess::~PortHandlerProcess()
{
    // The members are destroyed after this body, so the pipe's folder still exists while the
    // program ends.
    if (! process.waitForExit (quitGraceMilliseconds))
        process.kill();
}
