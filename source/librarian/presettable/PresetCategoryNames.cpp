/*
 * Caches the category names against the file's time and size, falling back to the defaults on a
 * refusal.
 */
#include "PresetCategoryNames.h"
#include "PresetCategories.h"
#include <utility>

const juce::StringArray& PresetCategoryNames::get()
{
    const auto time = file.getLastModificationTime();
    // A missing file counts as -1, which keeps it distinct from an empty one at 0.
    const auto size = file.existsAsFile() ? file.getSize() : -1;

    if (! read || time != readTime || size != readSize)
    {
        const auto reading = PresetCategories::readTellingRefusal (file);
        names = reading.refused ? PresetCategories::defaultNames() : reading.names;

        if (reading.refused && ! std::exchange (refusalTold, true) && onUnreadable != nullptr)
            onUnreadable (file);

        refusalTold = refusalTold && reading.refused;
        readTime = time;
        readSize = size;
        read = true;
    }

    return names;
}
