#pragma once

#include <juce_core/juce_core.h>
#include <optional>

/** The path the system itself reaches for an existing entry, every link on the way followed
    (realpath(3)): what a write must go beside when it is to land where the links lead, since a
    relative link is read from the folder it really lies in. */
struct RealPath
{
    /** Nullopt when nothing is there or a link on the way leads nowhere. */
    static std::optional<juce::File> of (const juce::File& entry);

    /** As `of`, and for a link that leads nowhere (a folder moved aside, a disk not mounted)
        the path it would reach: the real folder that would hold its last name, and that name.
        Nullopt when not even that folder is there, or the links go round. */
    static std::optional<juce::File> ofWhereItLeads (const juce::File& entry);
};
