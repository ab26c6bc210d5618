#include "HostQuirks.h"

HostQuirks HostQuirks::detect()
{
    const juce::PluginHostType host;
    HostQuirks quirks;
    quirks.abletonLive = host.isAbletonLive();
    quirks.logic = host.isLogic();
    quirks.proTools = juce::String (host.getHostDescription()) == "ProTools";
    quirks.cubase = host.isCubase();
    quirks.scanner = juce::File::getSpecialLocation (juce::File::hostApplicationPath)
                         .getFullPathName().contains ("vst2xscanner");
    return quirks;
}
