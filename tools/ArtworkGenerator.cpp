#include "Artwork.h"
#include <iostream>

/** Writes every picture of the interface into the folder given, normally resources/images. */
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: qln52_artwork_generator <output folder>\n";
        return 2;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    return Artwork::writeAll (folder) ? 0 : 1;
}
