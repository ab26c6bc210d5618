#include "PresencePipeEndpoint.h"
#include "CheckedListing.h"
#include "PrivatePipeFolder.h"
#include "PrivatePipes.h"
#include "Utf8Text.h"
#include <atomic>
#include <cerrno>
#include <csignal>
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
    : juce::Thread ("Presence pipe"), onMessageWithData (std::move (onMessage))
{
    const auto endpoints = folder();

    if (endpoints == juce::File())
        return;

    removeEndpointsOfEndedProcesses();

    const auto candidate = endpoints.getChildFile (uniqueName()).getFullPathName();
    removeEndpoint (candidate);   // left by an ended process that had this process number

    if (pipe.createNewPipe (candidate, true))
    {
        path = candidate;
        startThread();
    }
}

PresencePipeEndpoint::~PresencePipeEndpoint()
{
    signalThreadShouldExit();
    pipe.close();   // wakes the reader and removes the pipe's files
    stopThread (2000);
    cancelPendingUpdate();
}

void PresencePipeEndpoint::run()
{
    while (! threadShouldExit())
    {
        const auto size = readHeader();

        if (size < 0 || ! readData (size, juce::Time::getMillisecondCounter() + (juce::uint32) messageDeadlineMilliseconds))
            dropWhatIsWaiting();
        else if (size > 0)
            triggerAsyncUpdate();
    }
}

int PresencePipeEndpoint::readHeader()
{
    juce::uint8 header[8];

    // No deadline for the first byte: the editor waits for a probe as long as it is open.
    if (pipe.read (header, 1, -1) != 1)
        return -1;

    if (pipe.read (header + 1, (int) sizeof (header) - 1, messageDeadlineMilliseconds) != (int) sizeof (header) - 1)
        return -1;

    const auto magic = juce::ByteOrder::littleEndianInt (header);
    const auto size = juce::ByteOrder::littleEndianInt (header + 4);

    return magic == magicHeader && size <= (juce::uint32) maximumMessageSize ? (int) size : -1;
}

bool PresencePipeEndpoint::readData (int size, juce::uint32 deadline)
{
    juce::uint8 data[maximumMessageSize];
    const auto remaining = (int) (deadline - juce::Time::getMillisecondCounter());
    return size == 0 || (remaining > 0 && pipe.read (data, size, remaining) == size);
}

void PresencePipeEndpoint::dropWhatIsWaiting()
{
    // Out of step with the writer: what follows is no header to be trusted, so the bytes
    // waiting now go, and the next message a peer writes is read from its start.
    char scrap[4096];

    while (! threadShouldExit() && pipe.read (scrap, (int) sizeof (scrap), 0) == (int) sizeof (scrap))
        ;

    if (! threadShouldExit() && ! pipe.isOpen())
        wait (100);   // nothing more will come: do not spin until the owner closes
}

void PresencePipeEndpoint::handleAsyncUpdate()
{
    if (onMessageWithData != nullptr)
        onMessageWithData();
}

juce::File PresencePipeEndpoint::folder()
{
    const auto pipes = PrivatePipes::folder();

    if (pipes == juce::File())
        return {};

    const auto endpoints = pipes.getChildFile (folderName);
    return PrivatePipes::makeOwnerOnlyFolder (endpoints) && PrivatePipeFolder::isPrivate (endpoints) ? endpoints : juce::File();
}

juce::StringArray PresencePipeEndpoint::listEndpoints()
{
    juce::StringArray found;
    const auto endpoints = folder();

    if (endpoints == juce::File())
        return found;

    // The folder is private, but it is still listed by the checked listing: a name that is
    // not UTF-8 makes the framework's iterator write past its buffer.
    CheckedListing::forEachRawName (endpoints.getFullPathName().toStdString(), [&] (const std::string& name)
    {
        if (! Utf8Text::isWellFormed (name.data(), name.size()))
            return true;

        const auto input = endpoints.getChildFile (juce::String::fromUTF8 (name.data(), (int) name.size()));
        const auto endpointPath = input.getFullPathName().dropLastCharacters ((int) strlen (inputSuffix));

        if (input.getFileName().endsWith (inputSuffix) && ! input.isDirectory() && juce::File (endpointPath + outputSuffix).exists())
            found.add (endpointPath);

        return true;
    });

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
