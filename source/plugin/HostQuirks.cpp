#include "HostQuirks.h"

HostQuirks HostQuirks::detect()
{
    // The host is the process: asked once, not again for every processor it creates.
    static const HostQuirks ofThisProcess = detectNow();
    return ofThisProcess;
}

HostQuirks HostQuirks::detectNow()
{
    const juce::PluginHostType host;
    HostQuirks quirks;
    quirks.abletonLive = host.isAbletonLive();
    quirks.proTools = juce::String (host.getHostDescription()) == "ProTools";
    quirks.cubase = host.isCubase();
    quirks.scanner = juce::File::getSpecialLocation (juce::File::hostApplicationPath)
                         .getFullPathName().contains ("vst2xscanner");
    return quirks;
}
