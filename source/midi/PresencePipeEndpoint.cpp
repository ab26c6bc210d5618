#include "PresencePipeEndpoint.h"
#include "PrivatePipeFolder.h"
#include "PrivatePipes.h"
#include <atomic>
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // The framework's pipe is a pair of FIFOs named after the pipe path.
    const char* const inputSuffix = "_in";
    const char* const outputSuffix = "_out";

    std::atomic<int> endpointsMade { 0 };

    juce::String uniqueName()
    {
        return juce::String ((int) ::getpid()) + "-" + juce::String (++endpointsMade);
    }
}

PresencePipeEndpoint::PresencePipeEndpoint (std::function<void()> onMessage)
    : juce::InterprocessConnection (true), onMessageWithData (std::move (onMessage))
{
    const auto endpoints = folder();

    if (endpoints == juce::File())
        return;

    removeEndpointsOfEndedProcesses();

    const auto candidate = endpoints.getChildFile (uniqueName()).getFullPathName();
    removeEndpoint (candidate);   // left by an ended process that had this process number

    // No read time-out: one would close the pipe while the editor waits for a probe.
    if (createPipe (candidate, -1, true))
        path = candidate;
}

PresencePipeEndpoint::~PresencePipeEndpoint()
{
    disconnect();
}

void PresencePipeEndpoint::messageReceived (const juce::MemoryBlock& message)
{
    if (message.getSize() > 0 && onMessageWithData != nullptr)
        onMessageWithData();
}

juce::File PresencePipeEndpoint::folder()
{
    const auto pipes = PrivatePipes::folder();

    if (pipes == juce::File())
        return {};

    const auto endpoints = pipes.getChildFile (folderName);
    endpoints.createDirectory();
    ::chmod (endpoints.getFullPathName().toRawUTF8(), S_IRWXU);
    return PrivatePipeFolder::isPrivate (endpoints) ? endpoints : juce::File();
}

juce::StringArray PresencePipeEndpoint::listEndpoints()
{
    juce::StringArray found;
    const auto endpoints = folder();

    if (endpoints == juce::File())
        return found;

    for (const auto& input : endpoints.findChildFiles (juce::File::findFiles, false, juce::String ("*") + inputSuffix))
    {
        const auto endpointPath = input.getFullPathName().dropLastCharacters ((int) strlen (inputSuffix));

        if (juce::File (endpointPath + outputSuffix).exists())
            found.add (endpointPath);
    }

    found.sort (false);
    return found;
}

int PresencePipeEndpoint::ownerOf (const juce::String& endpointPath)
{
    const auto name = juce::File (endpointPath).getFileName();
    const auto owner = name.upToFirstOccurrenceOf ("-", false, false);
    const auto counter = name.fromFirstOccurrenceOf ("-", false, false);

    if (owner.isEmpty() || counter.isEmpty() || ! owner.containsOnly ("0123456789") || ! counter.containsOnly ("0123456789"))
        return 0;

    return owner.getIntValue();
}

bool PresencePipeEndpoint::ownerMayBeAlive (const juce::String& endpointPath)
{
    const auto owner = ownerOf (endpointPath);
    return owner <= 0 || ::kill ((pid_t) owner, 0) == 0 || errno != ESRCH;
}

void PresencePipeEndpoint::removeEndpoint (const juce::String& endpointPath)
{
    juce::File (endpointPath + inputSuffix).deleteFile();
    juce::File (endpointPath + outputSuffix).deleteFile();
}

void PresencePipeEndpoint::removeEndpointsOfEndedProcesses()
{
    for (const auto& endpointPath : listEndpoints())
        if (ownerOf (endpointPath) > 0 && ! ownerMayBeAlive (endpointPath))
            removeEndpoint (endpointPath);
}
