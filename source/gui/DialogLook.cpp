#include "DialogLook.h"

DialogLook::DialogLook()
{
    juce::LookAndFeel::setDefaultLookAndFeel (this);
}

DialogLook::~DialogLook()
{
    // Something else may have made its own look the default meanwhile: that one stays.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
