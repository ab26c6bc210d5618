/*
 * Passes drag events from JUCE to the list's model and keeps keyboard input with a text field open
 * in a cell. Each drag handler looks the model up afresh, calls it if it takes drags, and updates
 * the drag-over state the model holds for painting. Item drags carry a row worked out from the
 * mouse position, while file drags carry the raw coordinates. Focus and keys take a separate path,
 * which searches the child components for a showing text field first.
 */
#include "DragAndDropTableListBox.h"

DragAndDropTableListBox::DragAndDropTableListBox()
    : juce::TableListBox ({}, nullptr)
{
}

namespace
{
    // Searches depth first and gives the first showing field, or null; `parent` itself is not
    // tested. Fields that exist but are hidden do not count as open.
    juce::TextEditor* openTextFieldIn (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* field = dynamic_cast<juce::TextEditor*> (child); field != nullptr && field->isShowing())
                return field;

            if (auto* field = openTextFieldIn (*child))
                return field;
        }

        return nullptr;
    }
}

void DragAndDropTableListBox::focusGained (FocusChangeType)
{
    if (auto* field = openTextFieldIn (*this))
        field->grabKeyboardFocus();
}

bool DragAndDropTableListBox::keyPressed (const juce::KeyPress& key)
{
    // While a field is open its label holds the keys of the whole window, and what the label
    // does not use climbs to the rows: wherever the window left the focus, it was typed for
    // the field.
    if (auto* field = openTextFieldIn (*this))
    {
        field->grabKeyboardFocus();
        // The field's answer is final: a key it does not use is not offered to the table, where it
        // could move or act on the selection.
        return field->keyPressed (key);
    }

    return juce::TableListBox::keyPressed (key);
}

DragAndDropTableListBoxModel* DragAndDropTableListBox::dragModel() const
{
    // Null when no model is set, as after construction, or when the model is of another type;
    // callers must test for it.
    return dynamic_cast<DragAndDropTableListBoxModel*> (getModel());
}

int DragAndDropTableListBox::rowUnder (const SourceDetails& details) const
{
    // Gives -1 below the last row, the same value dragOverRow uses for none.
    return getRowContainingPosition (details.localPosition.x, details.localPosition.y);
}

bool DragAndDropTableListBox::isInterestedInDragSource (const SourceDetails&)
{
    // Every drag is welcome here; each model sorts descriptions out when they are dropped.
    return true;
}

bool DragAndDropTableListBox::shouldDrawDragImageWhenOver()
{
    return true;
}

void DragAndDropTableListBox::itemDragEnter (const SourceDetails& details)
{
    if (auto* dropModel = dragModel())
    {
        const auto row = rowUnder (details);
        dropModel->itemDragEnter (details, row);
        dropModel->isDraggingOver = true;
        dropModel->dragOverRow = row;
    }

    repaint();
}

void DragAndDropTableListBox::itemDragMove (const SourceDetails& details)
{
    auto* dropModel = dragModel();

    if (dropModel == nullptr)
        return;

    const auto row = rowUnder (details);
    // dragOverRow still holds the previous row during this call, so the model can compare it with
    // the new one.
    dropModel->itemDragMove (details, row);
    dropModel->isDraggingOver = true;

    // Moves come with every mouse step, so the list is repainted only when the row changes.
    if (row != dropModel->dragOverRow)
    {
        dropModel->dragOverRow = row;
        repaint();
    }
}

void DragAndDropTableListBox::itemDragExit (const SourceDetails& details)
{
    if (auto* dropModel = dragModel())
    {
        dropModel->itemDragExit (details, 0);
        dropModel->isDraggingOver = false;
        dropModel->dragOverRow = -1;
    }

    repaint();
}

void DragAndDropTableListBox::itemDropped (const SourceDetails& details)
{
    if (auto* dropModel = dragModel())
    {
        dropModel->isDraggingOver = false;
        dropModel->dragOverRow = -1;
        // The row is worked out again from the drop position, since dragOverRow has just been
        // reset to -1.
        dropModel->itemDropped (details, rowUnder (details));
    }

    repaint();
}

bool DragAndDropTableListBox::isInterestedInFileDrag (const juce::StringArray& files)
{
    // An empty list gives an empty string here and is refused. The model receives the whole list
    // later, so it may still meet files of other kinds.
    return files[0].endsWithIgnoreCase (".syx");
}

void DragAndDropTableListBox::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    if (auto* dropModel = dragModel())
    {
        dropModel->fileDragEnter (files, x, y);
        // dragOverRow is left alone by file drags: they mark the list as a whole, not a row.
        dropModel->isDraggingOver = true;
    }

    repaint();
}

void DragAndDropTableListBox::fileDragMove (const juce::StringArray& files, int x, int y)
{
    // Passed on for completeness; the drag-over state does not change on a move.
    if (auto* dropModel = dragModel())
        dropModel->fileDragMove (files, x, y);
}

void DragAndDropTableListBox::fileDragExit (const juce::StringArray& files)
{
    if (auto* dropModel = dragModel())
    {
        dropModel->fileDragExit (files);
        dropModel->isDraggingOver = false;
    }

    repaint();
}

void DragAndDropTableListBox::filesDropped (const juce::StringArray& files, int x, int y)
{
    if (auto* dropModel = dragModel())
    {
        dropModel->filesDropped (files, x, y);
        dropModel->isDraggingOver = false;
    }

    repaint();
}
