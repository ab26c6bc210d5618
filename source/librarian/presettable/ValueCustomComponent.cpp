#include "ValueCustomComponent.h"
#include "PresetsDisplay.h"

namespace
{
    const juce::Colour editingText (255, 182, 50);
}

ValueCustomComponent::ValueCustomComponent (PresetsDisplay& table)
    : owner (table)
{
    label.setName ("new label");
    label.setJustificationType (juce::Justification::centredLeft);
    label.setEditable (false, true, true);
    label.setColour (juce::Label::textColourId, editingText);
    label.setColour (juce::Label::textWhenEditingColourId, editingText);
    label.setFont (owner.nameFont);
    label.addListener (this);
    addAndMakeVisible (label);
    setInterceptsMouseClicks (false, false);
}

ValueCustomComponent::~ValueCustomComponent()
{
    label.removeListener (this);
}

void ValueCustomComponent::setRowAndColumn (int newRow, int newColumnId)
{
    // The table refreshes its rows whenever its header or content changes, and a listing
    // landing may have moved the renamed preset to another row: the open rename stays open,
    // and commits to its own file, for as long as that file is still listed. Setting the text
    // closes it and throws away what was typed.
    if (label.isBeingEdited() && newRow == row && newColumnId == columnId && owner.fileIdOf (fileBeingRenamed) >= 0)
        return;

    if (! label.isBeingEdited())
        fileBeingRenamed = juce::File();

    row = newRow;
    columnId = newColumnId;

    const int fileId = owner.fileIdOfRow (row);
    const auto name = owner.getPresetName (fileId);
    label.setText (name.isEmpty() ? juce::String ("(no name)") : name, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, owner.rowMatchLoadedFile (fileId) ? PresetsDisplay::loadedTextColour()
                                                                                   : juce::Colour (140, 140, 140));
}

void ValueCustomComponent::startEditing()
{
    label.showEditor();
}

void ValueCustomComponent::stopTakingClicks()
{
    label.setVisible (true);
    setInterceptsMouseClicks (false, false);
}

void ValueCustomComponent::resized()
{
    label.setBounds (getLocalBounds());
    owner.nameFont.setHeight ((float) getHeight() * 14.0f / 20.0f);
    label.setFont (owner.nameFont);
}

void ValueCustomComponent::editorShown (juce::Label*, juce::TextEditor& editor)
{
    editor.setColour (juce::TextEditor::textColourId, editingText);
    editor.setColour (juce::TextEditor::highlightColourId, juce::Colour (158, 158, 158).withAlpha ((juce::uint8) 80));
    editor.setColour (juce::TextEditor::highlightedTextColourId, editingText);
    editor.setColour (juce::CaretComponent::caretColourId, editingText);

    fileBeingRenamed = owner.fileOfRow (row);

    // Clicks into the open editor must not reach the row, which would select and end editing.
    setInterceptsMouseClicks (true, false);

    // The right-click that opened the rename menu gave this label the focus, and the window
    // hands the focus back to it when it is focused again after the menu: while the editor is
    // open the label declines it, so the focus stays in the editor and no key reaches the rows.
    label.setWantsKeyboardFocus (false);
}

void ValueCustomComponent::editorHidden (juce::Label*, juce::TextEditor&)
{
    setInterceptsMouseClicks (false, false);
    label.setWantsKeyboardFocus (true);
}

void ValueCustomComponent::labelTextChanged (juce::Label*)
{
    stopTakingClicks();
    const auto renamed = fileBeingRenamed == juce::File() ? owner.fileOfRow (row) : fileBeingRenamed;
    fileBeingRenamed = juce::File();
    owner.nameEdited (owner.fileIdOf (renamed), label.getText());
}
