#pragma once

#include "Dialogs.h"

/** Reaches what the dialog layer keeps to itself: the step that settles a desktop
    chooser's answer, which no desktop chooser gives a test. */
struct DialogsTestAccess
{
    static void settleDesktopChoice (const Dialogs::Request& request, int flags, const juce::File& typed,
                                     std::function<void (const juce::File&)> onChosen)
    {
        Dialogs::settleDesktopChoice (request, flags, typed, std::move (onChosen));
    }
};
