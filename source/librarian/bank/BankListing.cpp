#include "BankListing.h"
#include "PresetFolderListing.h"

BankListing BankListing::of (const juce::File& folder)
{
    BankListing listing;
    listing.files = PresetFolderListing::presetFiles (folder);

    for (const auto& file : listing.files)
        listing.readers.add (new SysexReader (file));

    return listing;
}
