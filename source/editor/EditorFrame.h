#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's frame: the top bar's face behind everything, and the left, right and bottom
    edges drawn over the pages. The bottom edge follows the window shell, which may show
    the editor folded to its upper part. */
class EditorFrame
{
public:
    EditorFrame();

    /** Paints what lies behind the editor's children. */
    void paintBehind (juce::Graphics&, juce::Rectangle<int> editorArea) const;

    /** Paints the edges over the children; the editor's parent tells its shown size. */
    void paintOver (juce::Graphics&, const juce::Component& editor, int designWidth, int designHeight) const;

private:
    juce::Image topBar, frameBottom, frameBottomClosed, frameLeft, frameRight;
};
