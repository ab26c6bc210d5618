#pragma once

#include <juce_core/juce_core.h>

/** The names of the categories file as the top bar shows them, read once and again only
    when the file's modification time or size has changed since, so a refresh costs one
    look at the file and a hand edit still shows at the next refresh. */
class PresetCategoryNames
{
public:
    explicit PresetCategoryNames (const juce::File& categoriesFile) : file (categoriesFile) {}

    /** As PresetCategories::read gives them, read afresh only after a change. */
    const juce::StringArray& get();

private:
    const juce::File file;
    juce::StringArray names;
    juce::Time readTime;
    juce::int64 readSize = -1;
    bool read = false;
};
