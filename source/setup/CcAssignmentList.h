#pragma once

#include <juce_core/juce_core.h>

/** What each MIDI controller number of the instrument's CC map may hold: the kind of the
    number, and the descriptions of the parameters a controller can be assigned to. */
struct CcAssignmentList
{
    static constexpr int firstController = 1, lastController = 119;

    /** assignable: any description; reserved: taken by MIDI itself (bank select, data entry,
        NRPN, sustain, legato); disabled: the low halves of 14-bit controllers. */
    enum class Kind { assignable, reserved, disabled };
    static Kind kindOf (int controller) noexcept;

    static constexpr const char* unassigned = "--Unassigned--";
    static constexpr const char* reserved = "--Reserved--";
    static constexpr const char* disabled = "--Disabled--";
    static constexpr int unassignedItemId = 1, firstDescriptionItemId = 3;

    /** The descriptions between the bars of the instrument's assignment list, in its order. */
    static const juce::String& assignmentText();

    /** Token `index` of the list split at its bars; empty for any index the text does not
        have, so a reader may walk as far as the parameter table reaches. */
    static juce::String token (int index);
};
