#pragma once

#include "DiskWriter.h"
#include "HardwareBank.h"
#include "ModifiedRows.h"

/** The marks of the bank's modified slots as the file beside the mirror holds them on the disk,
    whatever the bank holds in memory, once the writes owed so far have landed. */
inline ModifiedRows::Flags storedSlotMarks (const HardwareBank& bank)
{
    DiskWriter::shared().flush();
    return ModifiedRows::fromText (bank.sharedMarks.getFile().loadFileAsString());
}
