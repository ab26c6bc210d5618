#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <atomic>
#include "SysexReader.h"

/** The librarian's preset table: the presets of one folder of the library, the row of the
    loaded preset drawn in amber. */
class PresetsDisplay : public juce::Component
{
public:
    PresetsDisplay();

    /** Re-reads the folder into the table. */
    void reload();

    void paint (juce::Graphics&) override;

    /** The folder shown; the library's own folder at start. */
    juce::File folder;
    /** The row of the loaded preset, -1 for none. */
    std::atomic<int> activeRow { -1 };
    juce::OwnedArray<SysexReader> readers;
};
