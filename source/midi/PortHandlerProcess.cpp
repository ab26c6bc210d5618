#include "PortHandlerProcess.h"
#include "PortHandlerProgram.h"

namespace
{
    constexpr int quitGraceMilliseconds = 1000;
}

std::unique_ptr<PortHandlerProcess> PortHandlerProcess::start (const juce::File& file, DataFolderSetup::EmbeddedFile program,
                                                               const juce::StringArray& extraArguments)
{
    if (! PortHandlerProgram::install (file, program))
        return nullptr;

    std::unique_ptr<PortHandlerProcess> handler (new PortHandlerProcess());

    if (! handler->folder.exists())
        return nullptr;

    juce::StringArray arguments { file.getFullPathName(), "--pipe=" + handler->getPipePath().getFullPathName() };
    arguments.addArray (extraArguments);

    if (! handler->process.start (arguments, 0))
        return nullptr;

    return handler;
}

PortHandlerProcess::~PortHandlerProcess()
{
    if (! process.waitForProcessToFinish (quitGraceMilliseconds))
    {
        process.kill();
        process.waitForProcessToFinish (quitGraceMilliseconds);
    }
}
