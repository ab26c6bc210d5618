#include "DragAndDropTableListBox.h"

DragAndDropTableListBox::DragAndDropTableListBox()
    : juce::TableListBox ({}, nullptr)
{
}

namespace
{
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

DragAndDropTableListBoxModel* DragAndDropTableListBox::dragModel() const
{
    return dynamic_cast<DragAndDropTableListBoxModel*> (getModel());
}

int DragAndDropTableListBox::rowUnder (const SourceDetails& details) const
{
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
    if (auto* model = dragModel())
    {
        const auto row = rowUnder (details);
        model->itemDragEnter (details, row);
        model->isDraggingOver = true;
        model->dragOverRow = row;
    }

    repaint();
}

void DragAndDropTableListBox::itemDragMove (const SourceDetails& details)
{
    auto* model = dragModel();

    if (model == nullptr)
        return;

    const auto row = rowUnder (details);
    model->itemDragMove (details, row);
    model->isDraggingOver = true;

    if (row != model->dragOverRow)
    {
        model->dragOverRow = row;
        repaint();
    }
}

void DragAndDropTableListBox::itemDragExit (const SourceDetails& details)
{
    if (auto* model = dragModel())
    {
        model->itemDragExit (details, 0);
        model->isDraggingOver = false;
        model->dragOverRow = -1;
    }

    repaint();
}

void DragAndDropTableListBox::itemDropped (const SourceDetails& details)
{
    if (auto* model = dragModel())
    {
        model->isDraggingOver = false;
        model->dragOverRow = -1;
        model->itemDropped (details, rowUnder (details));
    }

    repaint();
}

bool DragAndDropTableListBox::isInterestedInFileDrag (const juce::StringArray& files)
{
    return files[0].endsWithIgnoreCase (".syx");
}

void DragAndDropTableListBox::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    if (auto* model = dragModel())
    {
        model->fileDragEnter (files, x, y);
        model->isDraggingOver = true;
    }

    repaint();
}

void DragAndDropTableListBox::fileDragMove (const juce::StringArray& files, int x, int y)
{
    // Passed on for completeness; the drag-over state does not change on a move.
    if (auto* model = dragModel())
        model->fileDragMove (files, x, y);
}

void DragAndDropTableListBox::fileDragExit (const juce::StringArray& files)
{
    if (auto* model = dragModel())
    {
        model->fileDragExit (files);
        model->isDraggingOver = false;
    }

    repaint();
}

void DragAndDropTableListBox::filesDropped (const juce::StringArray& files, int x, int y)
{
    if (auto* model = dragModel())
    {
        model->filesDropped (files, x, y);
        model->isDraggingOver = false;
    }

    repaint();
}
