#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The hosts whose behaviour the processor adapts to, decided once from the host type so
    that every branch can also be exercised without that host. */
struct HostQuirks
{
    bool abletonLive = false;   // instrument changes are applied on the message thread, echoes guarded
    bool proTools = false;      // no instrument input opened before the editor exists
    bool cubase = false;
    bool scanner = false;       // a plug-in scanner: no port scan

    static HostQuirks detect();

private:
    static HostQuirks detectNow();
};
