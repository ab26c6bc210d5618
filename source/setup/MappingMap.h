#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The content of the Mapping page's scrolling viewport: it only holds the CC grid's rows,
    which the page builds, places and owns; it draws nothing of its own. */
class MappingMap : public juce::Component
{
public:
    MappingMap();

    void paint (juce::Graphics&) override;
    void resized() override;
};
