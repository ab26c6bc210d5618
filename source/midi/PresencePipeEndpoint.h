#pragma once

#include <juce_events/juce_events.h>
#include <functional>

/** One plug-in editor's end of the presence pipe. Every editor gets a pipe of its own inside
    the private folder "Quillatern 52 Editor Plugin", named after its process and a counter,
    so an editor that closes takes only its own pipe away and the standalone program's probe
    always finds the editors still open.

    A message with at least one byte of data calls onMessageWithData on the message thread.
    The standalone program's probe sends a message without data, which the framework's
    reader drops: the editor that answers it stays active. */
class PresencePipeEndpoint : private juce::InterprocessConnection
{
public:
    static constexpr const char* folderName = "Quillatern 52 Editor Plugin";

    explicit PresencePipeEndpoint (std::function<void()> onMessageWithData);
    ~PresencePipeEndpoint() override;

    /** False when no private folder could be had or the pipe could not be made. */
    bool isOpen() const noexcept                   { return path.isNotEmpty(); }
    const juce::String& getPath() const noexcept   { return path; }

    /** The endpoints' folder, owner-only; a default File when none can be had. */
    static juce::File folder();
    /** The pipe path of every endpoint whose two files are in the folder. An endpoint whose
        editor died without closing stays listed until the next editor opens. */
    static juce::StringArray listEndpoints();
    /** The process that made the endpoint at this path, read from its name; 0 when the name
        is not one an endpoint gets. */
    static int ownerOf (const juce::String& endpointPath);
    /** False only when the owner is known to have ended. */
    static bool ownerMayBeAlive (const juce::String& endpointPath);

private:
    void connectionMade() override {}
    void connectionLost() override {}
    void messageReceived (const juce::MemoryBlock& message) override;

    static void removeEndpoint (const juce::String& endpointPath);
    static void removeEndpointsOfEndedProcesses();

    std::function<void()> onMessageWithData;
    juce::String path;

    JUCE_DECLARE_NON_COPYABLE (PresencePipeEndpoint)
};
