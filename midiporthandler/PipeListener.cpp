/*
 * Puts a listening local socket at a path in a private folder and hands out peers that run as the
 * same user. The constructor keeps the descriptor only after both bind and listen succeed, so a
 * failed start leaves isListening() false and acceptPeer() returning -1.
 */
#include "PipeListener.h"
#include "PipeConnection.h"
#include "PrivatePipeFolder.h"
#include <sys/socket.h>
#include <unistd.h>

PipeListener::PipeListener (const juce::File& socketPath)
    : path (socketPath)
{
    sockaddr_un address;

    if (! PrivatePipeFolder::isPrivate (path.getParentDirectory()) || ! PipeConnection::makeAddress (path, address))
        return;

    // Non-blocking, so a timer can poll acceptPeer() without stalling its thread when no peer is
    // waiting.
    const int s = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);

    if (s < 0)
        return;

    if (::bind (s, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0 || ::listen (s, 1) != 0)
    {
        ::close (s);
        return;
    }

    listeningSocket = s;
}

PipeListener::~PipeListener()
{
    if (isListening())
    {
        ::close (listeningSocket);
        ::unlink (path.getFullPathName().toRawUTF8());
    }
}

int PipeListener::acceptPeer()
{
    if (! isListening())
        return -1;

    // On Linux the accepted socket does not inherit the listener's non-blocking mode, so the
    // peer's socket blocks.
    const int peer = ::accept4 (listeningSocket, nullptr, nullptr, SOCK_CLOEXEC);

    if (peer < 0)
        return -1;

    if (isSameUser (peer))
        return peer;

    ::close (peer);
    return -1;
}

bool PipeListener::isSameUser (int connectedSocket)
{
    ucred credentials {};
    socklen_t size = sizeof (credentials);

    // The kernel supplies these credentials, so the peer cannot claim another user id.
    return ::getsockopt (connectedSocket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0
        && credentials.uid == ::geteuid();
}
