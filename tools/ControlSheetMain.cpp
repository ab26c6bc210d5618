#include "Artwork.h"
#include "ControlSheet.h"
#include <iostream>

/** Renders every control in every look into one PNG, for a person to look at. */
int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: qln52_control_sheet <output.png> [scale]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    const auto scale = argc > 2 ? juce::String (argv[2]).getFloatValue() : 1.0f;
    const auto png = Artwork::encodePng (ControlSheet().render (scale));
    return juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]).replaceWithData (png.getData(), png.getSize()) ? 0 : 1;
}
