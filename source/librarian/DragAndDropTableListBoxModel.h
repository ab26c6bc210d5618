#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A table model that also hears the drags over its DragAndDropTableListBox, with the row
    under the mouse, and keeps the drag-over state its table paints from. What a drop does is
    each model's own business. */
class DragAndDropTableListBoxModel : public juce::TableListBoxModel
{
public:
    using SourceDetails = juce::DragAndDropTarget::SourceDetails;

    /** True while an item drag, or a file drag the list accepted, is over the list. */
    bool isDraggingOver = false;
    /** The row under an item drag; -1 for none. */
    int dragOverRow = -1;

    virtual void itemDropped (const SourceDetails& details, int row) = 0;
    virtual void itemDragEnter (const SourceDetails&, int /*row*/)                     {}
    virtual void itemDragMove (const SourceDetails&, int /*row*/)                      {}
    virtual void itemDragExit (const SourceDetails&, int /*row*/)                      {}
    virtual void fileDragEnter (const juce::StringArray& /*files*/, int /*x*/, int /*y*/) {}
    virtual void fileDragMove (const juce::StringArray& /*files*/, int /*x*/, int /*y*/)  {}
    virtual void fileDragExit (const juce::StringArray& /*files*/)                      {}
    virtual void filesDropped (const juce::StringArray& /*files*/, int /*x*/, int /*y*/)  {}
};
