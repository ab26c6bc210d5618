/*
 * Pairs each preset file of a folder with its own reader, both lists in the same order.
 */
#include "BankListing.h"
#include "PresetFolderListing.h"

BankListing BankListing::of (const juce::File& folder, UnlistedNames* toTell)
{
    BankListing listing;
    listing.files = PresetFolderListing::presetFiles (folder, toTell);

    for (const auto& file : listing.files)
        listing.readers.add (new SysexReader (file));

    return listing;
}
