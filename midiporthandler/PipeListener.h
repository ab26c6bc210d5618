#pragma once

#include <juce_core/juce_core.h>

/** The handler's side of making the pipe: a local socket listening at a path inside a
    folder only this user can open. Its owner takes one peer and then closes it, so nobody
    else can join later; a peer running as another user is turned away. */
class PipeListener
{
public:
    /** Listens at socketPath; isListening() is false when its folder is not private or the
        socket could not be made. */
    explicit PipeListener (const juce::File& socketPath);
    /** Stops listening and removes the socket's name. */
    ~PipeListener();

    bool isListening() const noexcept   { return listeningSocket >= 0; }

    /** The connected socket of a peer of this user that is waiting, or -1 when none is. */
    int acceptPeer();

private:
    static bool isSameUser (int connectedSocket);

    const juce::File path;
    int listeningSocket = -1;

    JUCE_DECLARE_NON_COPYABLE (PipeListener)
};
