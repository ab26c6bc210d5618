#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

/** The knob of the parameter pages, with the feel of a hardware knob: the pointer hides
    while dragging and is not stopped by the screen edges, and comes back where the press
    began; an Alt-click puts the knob back to its double-click value; Alt held mid-drag
    freezes it; a double-click asks the parent page for typed entry. Range, style, look and
    listener come from the page and the editor. */
class Qln52Slider : public juce::Slider
{
public:
    explicit Qln52Slider (const juce::String& name);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    /** How the knob reads the Alt key: the live keyboard state by default, so Alt pressed or
        released after the press counts. Tests, which cannot press keys, give their own. */
    std::function<bool()> isAltDown = [] { return juce::ModifierKeys::getCurrentModifiersRealtime().isAltDown(); };

    /** How the knob puts the pointer back: through the desktop by default. Tests, whose
        virtual display may not move its pointer, watch the call instead. */
    std::function<void (juce::Point<int>)> movePointerTo = [] (juce::Point<int> position) { juce::Desktop::setMousePosition (position); };

private:
    juce::Point<int> mouseDownPosition;
};
