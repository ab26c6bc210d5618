#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws an image button as one frame of a four-frame strip stretched over the button:
    0 off, 1 off and held, 2 on, 3 on and held. The images given to the button only
    have to exist; they are never drawn. */
class ImageStripButtonLook : public juce::LookAndFeel_V2
{
public:
    explicit ImageStripButtonLook (juce::Image strip);

    void drawImageButton (juce::Graphics&, juce::Image*, int, int, int, int,
                          const juce::Colour&, float, juce::ImageButton&) override;

    static constexpr int frames = 4;
    const juce::Image image;
};
