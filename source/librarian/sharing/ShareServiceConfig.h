#pragma once

#include <juce_core/juce_core.h>

/** Where the preset sharing service lies and how long a request may take. It is made in
    code only, never from the settings file, so nobody can point the shared presets and the
    two e-mail addresses at another server by editing a file. */
struct ShareServiceConfig
{
    /** Scheme, host, optional port and path, without a trailing slash; "/upload.php" and
        "/sendEmail.php" are appended to it. */
    juce::String baseAddress;
    /** The only certificates trusted for the service; empty trusts the system's store. */
    juce::File caFile;
    int connectTimeoutMs = 10000;
    /** A transfer slower than this many bytes a second for lowSpeedSeconds is given up, so a
        server that stops answering cannot hold the sharing forever. */
    int lowSpeedBytesPerSecond = 1;
    int lowSpeedSeconds = 30;
    /** No request takes longer than this in all, so a server that trickles its reply just
        above the low-speed limit cannot hold the sharing either. */
    int totalTimeoutSeconds = 120;
    /** Lets a test talk plain HTTP to a server of its own on 127.0.0.1, and nowhere else.
        The product never sets it. */
    bool allowPlainHttpToLoopback = false;

    /** False for a build made without a service address: the address is missing or lies
        under ".invalid", a name that never resolves. */
    bool isSetUp() const;

    /** The service the product was built for. */
    static ShareServiceConfig standard();
};
