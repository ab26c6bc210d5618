#include "PortNames.h"

juce::StringArray PortNames::numberRepeated (juce::StringArray names)
{
    for (int i = 0; i < names.size(); ++i)
    {
        const auto name = names[i];
        int number = 2;

        for (int j = i + 1; j < names.size(); ++j)
            if (names[j] == name)
                names.set (j, name + " " + juce::String (number++));
    }

    return names;
}
