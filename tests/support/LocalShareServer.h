#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/** A stand-in for the preset sharing service: Python's http.server on 127.0.0.1 at a free
    port, over TLS with a throw-away certificate for the IP 127.0.0.1 or over plain HTTP,
    logging every request it receives to a file in the test's folder. */
class LocalShareServer
{
public:
    enum class Behaviour
    {
        accept,      // uploads answered "uploadSucceed", the mail request 200
        refuse,      // uploads answered 500 "error"
        hang,        // reads the request and never answers
        oversized,   // answers 200 with "uploadSucceed" and 70 KiB more
        redirect,    // answers 302 to the location given, every request but one for the location itself
        redirectKeepingMethod,   // the same with 307, which asks for the same request again there
        trickle,     // answers 200 and sends its body at two bytes a second
        slowRedirect // answers 307 to the location given after a second and a half, every request,
                     // unless the client closes the connection first; records which came first
    };
    enum class Transport { tls, plain };

    struct Request
    {
        enum class Ending { notRecorded, answered, clientLeft };

        int id = 0;
        juce::String method, path, contentType;
        juce::StringArray headerNames;   // lower case
        juce::MemoryBlock body;
        /** How the server's handling ended, where the behaviour records it. */
        Ending ending = Ending::notRecorded;
    };

    /** Makes the certificate and key in the folder (once per folder), the trust anchor for
        ShareServiceConfig::caFile. */
    static juce::File makeCertificate (const juce::File& folder);

    LocalShareServer (const juce::File& folder, Behaviour, Transport = Transport::tls, const juce::String& location = {});
    ~LocalShareServer();

    bool isRunning() const noexcept         { return port > 0; }
    /** "https://127.0.0.1:port" or "http://127.0.0.1:port". */
    juce::String getAddress() const;
    std::vector<Request> getRequests() const;

private:
    const juce::File folder;
    const juce::String name;
    const Transport transport;
    juce::ChildProcess process;
    int port = 0;

    JUCE_DECLARE_NON_COPYABLE (LocalShareServer)
};
