#include "MappingMap.h"
#include "MappingLayout.h"

MappingMap::MappingMap()
{
    setSize (MappingLayout::gridWidth, MappingLayout::gridHeight);
}

// The page's background shows through between the rows.
void MappingMap::paint (juce::Graphics&) {}

// The page places the rows, since their sizes follow the page's width, not this component's.
void MappingMap::resized() {}
