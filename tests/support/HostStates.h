#pragma once

#include "HostState.h"
#include "SysexReader.h"

/** What a host saved: a sound of that name, with the instance's active flag after it. */
inline juce::MemoryBlock hostStateOfSound (const juce::String& name, bool active)
{
    SysexReader preset;
    preset.setPresetName (name);
    preset.fillMemoryFromPreset();
    auto state = preset.sysexData;
    const auto settings = HostState::settingsBlock (active);
    state.append (settings.getData(), settings.getSize());
    return state;
}
