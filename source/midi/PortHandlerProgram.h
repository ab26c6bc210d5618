#pragma once

#include "DataFolderSetup.h"

/** The MIDI port handler program this product was built with, and its installed copy.
    The bytes are linked into the plug-ins and the tests beside the core library, because
    the program is itself built from that library. */
struct PortHandlerProgram
{
    static constexpr const char* fileName = "Quillatern 52 MidiPortHandler";

    static DataFolderSetup::EmbeddedFile embedded();

    /** Makes file an owner-only copy of program, rewriting it unless it already holds
        exactly these bytes, belongs to this user and nobody else may write or run it.
        Whoever could change the file could make the plug-in run their code, so the check
        is made each time, right before the program is started. A failure says why, in
        words a user can act on. */
    static juce::Result install (const juce::File& file, DataFolderSetup::EmbeddedFile program);

    static bool isIntact (const juce::File& file, DataFolderSetup::EmbeddedFile program);
};
