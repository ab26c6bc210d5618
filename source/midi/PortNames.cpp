#include "PortNames.h"

juce::StringArray PortNames::numberRepeated (juce::StringArray names)
{
    for (int i = 0; i < names.size(); ++i)
    {
        const auto name = names[i];
        int number = 2;

        for (int j = i + 1; j < names.size(); ++j)
        {
            if (names[j] != name)
                continue;

            // A number another port already goes by ("X", "X 2", "X") is passed over, or two
            // ports would share a name and the second could never be opened.
            while (names.contains (name + " " + juce::String (number)))
                ++number;

            names.set (j, name + " " + juce::String (number++));
        }
    }

    return names;
}
