#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The scroll bars of the long lists: a thin track stripe and a thumb of three small images
    (top cap, stretched body, bottom cap), no arrow buttons. Each owner keeps its own instance
    and outlives the viewports it decorates. */
class VerticalScrollBarLookAndFeel : public juce::LookAndFeel_V2
{
public:
    VerticalScrollBarLookAndFeel();

    bool areScrollbarButtonsVisible() override;
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int width, int height,
                              int buttonDirection, bool isScrollbarVertical,
                              bool isMouseOverButton, bool isButtonDown) override;
    int getScrollbarButtonSize (juce::ScrollBar&) override;
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;

private:
    juce::Image top, body, bottom;
};
