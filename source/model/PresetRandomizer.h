#pragma once

#include "ParametersManager.h"
#include "SysexReader.h"

/** Gives a preset random sound settings: every parameter the preset record stores gets a
    value from its row's Min to its Max, except the performance and routing settings a player expects
    to keep (wheels, arpeggiator timing, volume, keyboard, sequencer modulation). The external
    inputs' mappings get a destination their input can drive. */
struct PresetRandomizer
{
    /** Changes the unpacked record only; the caller re-encodes the dump. */
    static void randomize (SysexReader& preset, const ParametersManager& parameters);

    static bool isKept (int parameterId) noexcept;
};
