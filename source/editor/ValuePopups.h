#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "Qln52PopValue.h"

class PanelEditor;
class PluginAudioProcessor;

/** The value pop-ups of the two pages that show parameter values: once the mouse has rested
    on a parameter's control for 750 ms, that page's pop-up shows the value beside it and the
    other page's goes. Nothing shows while a pop-up is edited or a slider of the page is dragged. */
class ValuePopups : private juce::Timer
{
public:
    ValuePopups (PluginAudioProcessor& processor, PanelEditor& frontPanel, juce::Component& extendedPage);

    /** Starts (or stops) watching the mouse. */
    void start();
    void stop();

private:
    /** A page's pop-up and the hover fields it reads and writes; the front panel owns its own. */
    struct HoverWatch
    {
        juce::Component& page;
        Qln52PopValue& popup;
        int& hoverTime;
        juce::String& lastName;
        const bool& dragging;
    };

    void timerCallback() override;
    void watchHover (HoverWatch& watch, HoverWatch& other);
    static bool isDraggingSliderOf (const juce::Component& page);
    static juce::Component* pageChildUnderMouse (juce::Component& page);

    static constexpr int watchMilliseconds = 250, restMilliseconds = 750;

    PluginAudioProcessor& processor;
    Qln52PopValue extendedPagePopup;
    int extendedHoverTime = 0;
    juce::String extendedHoveredName;
    const bool extendedDragging = false;
    HoverWatch frontPanelHover, extendedPageHover;

    JUCE_DECLARE_NON_COPYABLE (ValuePopups)
};
