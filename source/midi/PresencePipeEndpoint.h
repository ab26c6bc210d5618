#pragma once

#include <juce_events/juce_events.h>
#include <functional>

/** One plug-in editor's end of the presence pipe. Every editor gets a pipe of its own inside
    the private folder "Quillatern 52 Editor Plugin", named after its process and a counter,
    so an editor that closes takes only its own pipe away and the standalone program's probe
    always finds the editors still open.

    Peers write messages framed as the framework's interprocess connections frame them: its
    magic number, the size, then the data. A message with at least one byte of data calls
    onMessageWithData on the message thread; the standalone program's probe sends a message
    without data, so the editor that answers it stays active.

    The endpoint reads the pipe itself rather than through the framework's connection, which
    allocates whatever size a peer announces: a message here never needs more than a few
    bytes, so a header announcing more than maximumMessageSize, a header without the magic
    number or a message that does not arrive whole within a second is dropped together with
    whatever is waiting in the pipe, and reading starts afresh with the next message. */
class PresencePipeEndpoint : private juce::Thread,
                             private juce::AsyncUpdater
{
public:
    static constexpr const char* folderName = "Quillatern 52 Editor Plugin";
    static constexpr juce::uint32 magicHeader = 0xf2b49e2c;   // the framework's default
    static constexpr int maximumMessageSize = 256;
    static constexpr int messageDeadlineMilliseconds = 1000;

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
    void run() override;
    void handleAsyncUpdate() override;

    /** The size the next message announces; -1 when its header is not one of ours, is cut
        short or announces more than a message may hold. */
    int readHeader();
    bool readData (int size, juce::uint32 deadline);
    void dropWhatIsWaiting();

    static void removeEndpoint (const juce::String& endpointPath);
    static void removeEndpointsOfEndedProcesses();

    std::function<void()> onMessageWithData;
    juce::NamedPipe pipe;
    juce::String path;

    JUCE_DECLARE_NON_COPYABLE (PresencePipeEndpoint)
};
