#pragma once

#include "DragAndDropTableListBoxModel.h"

/** A table list that takes item drags from the librarian page and preset files from the
    desktop, and hands every drag event to its model (a DragAndDropTableListBoxModel, set with
    setModel) with the row under the mouse, keeping the model's drag-over state.

    The model is called before the state is set on an enter or a move, so it still sees the
    state of before; on a drop the state is cleared first, so the model may repaint freely.
    A drag leaving the list always reports row 0.

    While a text field is open in one of its cells (a rename), the field keeps the keys: focus
    coming back to the list, as when its window is focused again after a menu, goes on to the
    field, and keys that reach the list while the field is open are handed to the field, so no
    key meant for the field acts on the rows. */
class DragAndDropTableListBox : public juce::TableListBox,
                                public juce::DragAndDropTarget,
                                public juce::FileDragAndDropTarget
{
public:
    DragAndDropTableListBox();

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;
    bool shouldDrawDragImageWhenOver() override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;

    /** Only when the first path ends in ".syx", in any case; the others are not looked at. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void focusGained (FocusChangeType) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    DragAndDropTableListBoxModel* dragModel() const;
    int rowUnder (const SourceDetails&) const;
};
