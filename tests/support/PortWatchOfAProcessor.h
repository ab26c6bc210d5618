#pragma once

#include "PluginProcessor.h"

/** Reaches a processor's port watch, which only tests drive: the look it makes every few
    seconds, made now, and how often it looks. */
struct PortWatchOfAProcessor
{
    static void lookForChangedPortsNow (PluginAudioProcessor& processor)   { processor.ports->lookForChangedPorts(); }
    static int interval (const PluginAudioProcessor& processor)            { return processor.ports->watchInterval(); }
};
