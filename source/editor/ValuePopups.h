#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include "PanelExtended.h"
#include "Qln52PopValue.h"

class PanelEditor;
class PluginAudioProcessor;

/** The value pop-ups of the two pages that show parameter values: once the mouse has rested
    on a parameter's control for 750 ms, that page's pop-up shows the value beside it and the
    other page's goes. Nothing shows while a pop-up is edited or a slider of the page is dragged. */
class ValuePopups : private juce::Timer
{
public:
    /** Each page keeps its own pop-up and hover state; the watch drives them. */
    ValuePopups (PluginAudioProcessor& processor, PanelEditor& frontPanel, PanelExtended& extendedPage);

    /** Starts (or stops) watching the mouse. */
    void start();
    void stop();

    /** One look at the mouse, as the timer takes every 250 ms. */
    void watchOnce()   { timerCallback(); }

    /** The innermost component under the mouse within the page, or nullptr outside it. Tests,
        which cannot move the mouse, give their own. */
    std::function<juce::Component* (juce::Component& page)> componentUnderMouse = underMouseOnScreen;

    /** The innermost component seen at this point of the screen when it is one of the page's,
        or nullptr: outside the page, and where something covers it, such as the overlay that
        says the instrument cannot be reached. */
    static juce::Component* componentAt (juce::Component& page, juce::Point<int> onScreen);

private:
    /** A page's pop-up and the hover fields it reads and writes; the front panel owns its own. */
    struct HoverWatch
    {
        juce::Component& page;
        Qln52PopValue& popup;
        int& hoverTime;
        juce::String& lastName;
        std::function<bool()> isDragging;
    };

    static juce::Component* underMouseOnScreen (juce::Component& page);

    void timerCallback() override;
    void watchHover (HoverWatch& watch, HoverWatch& other);
    static bool isDraggingSliderOf (const juce::Component& page);
    static juce::Component* pageChildOf (juce::Component& page, juce::Component* under);

    static constexpr int watchMilliseconds = 250, restMilliseconds = 750;

    PluginAudioProcessor& processor;
    HoverWatch frontPanelHover, extendedPageHover;

    JUCE_DECLARE_NON_COPYABLE (ValuePopups)
};
