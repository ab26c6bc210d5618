#pragma once

#include <juce_core/juce_core.h>
#include <functional>

/** The names of the categories file as the top bar shows them, read once and again only
    when the file's modification time or size has changed since, so a refresh costs one
    look at the file and a hand edit still shows at the next refresh. */
class PresetCategoryNames
{
public:
    explicit PresetCategoryNames (const juce::File& categoriesFile) : file (categoriesFile) {}

    /** As PresetCategories::read gives them, read afresh only after a change; the default
        names while the file is one the reader refuses, which is left as it is. */
    const juce::StringArray& get();

    /** Told when the file is refused, once until it has been read again. */
    std::function<void (const juce::File&)> onUnreadable;

private:
    const juce::File file;
    juce::StringArray names;
    juce::Time readTime;
    juce::int64 readSize = -1;
    bool read = false;
    bool refusalTold = false;
};
