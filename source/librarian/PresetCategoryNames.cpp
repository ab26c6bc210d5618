/*
 * Keeps the names between calls and compares the file's present time and size with those of the
 * last read.
 */
#include "PresetCategoryNames.h"
#include "PresetCategories.h"

const juce::StringArray& PresetCategoryNames::get()
{
    const auto time = file.getLastModificationTime();
    // A missing file counts as -1, which tells it from an empty one.
    const auto size = file.existsAsFile() ? file.getSize() : -1;

    if (! read || time != readTime || size != readSize)
    {
        names = PresetCategories::read (file);
        // These were taken before the read, so a write that comes during it shows as a change at
        // the next call.
        readTime = time;
        readSize = size;
        read = true;
    }

    return names;
}
