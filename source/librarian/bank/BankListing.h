#pragma once

#include "SysexReader.h"

class UnlistedNames;

/** The bank folder as its table shows it: the preset files lying in it, in name order, and
    one decoded reader per file. Reading and decoding 256 slot files takes long enough to be
    felt, so after a bank has been written the writing thread makes the listing and the
    table only takes it over on the message thread. */
struct BankListing
{
    juce::Array<juce::File> files;
    juce::OwnedArray<SysexReader> readers;

    /** Reads the folder now, on whatever thread calls it; a folder holding names that are
        not UTF-8 is told to `toTell`, if given. */
    static BankListing of (const juce::File& folder, UnlistedNames* toTell = nullptr);
};
