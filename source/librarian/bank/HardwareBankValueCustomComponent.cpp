#include "HardwareBankValueCustomComponent.h"

namespace
{
    const juce::Colour editingText (255, 182, 50), cellText (140, 140, 140), loadedText (175, 128, 9);
    const juce::Colour editorHighlight (0x509E9E9E);
    constexpr int slotColumn = 1;
}

HardwareBank::ValueCustomComponent::ValueCustomComponent (HardwareBank& owner)
    : bank (owner)
{
    label.setJustificationType (juce::Justification::centredLeft);
    label.setEditable (false, false, true);
    label.setColour (juce::Label::textColourId, editingText);
    label.setFont (bank.cellFont);
    label.addListener (this);
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
    setInterceptsMouseClicks (false, false);
    startTimer (250);
}

HardwareBank::ValueCustomComponent::~ValueCustomComponent()
{
    label.removeListener (this);
}

void HardwareBank::ValueCustomComponent::setRowAndColumn (int newRow, int newColumnId)
{
    row = newRow;
    columnId = newColumnId;

    if (! isEditing())
        label.setText (columnId == slotColumn ? bank.rowLabel (row) : bank.shownPresetName (row), juce::dontSendNotification);

    applyLook();
}

void HardwareBank::ValueCustomComponent::applyLook()
{
    const auto height = (float) juce::jmax (1, getHeight());
    label.setColour (juce::Label::textColourId, bank.rowMatchLoadedFile (row) ? loadedText : cellText);
    label.setFont (bank.isRowModified (row) ? bank.italicFont.withHeight (height * 17.0f / 20.0f)
                                            : bank.cellFont.withHeight (height * 14.0f / 20.0f));
}

void HardwareBank::ValueCustomComponent::resized()
{
    label.setBounds (getLocalBounds());
    applyLook();
}

void HardwareBank::ValueCustomComponent::startEditing()
{
    label.showEditor();
}

void HardwareBank::ValueCustomComponent::stopEditing()
{
    label.hideEditor (true);
}

void HardwareBank::ValueCustomComponent::editorShown (juce::Label*, juce::TextEditor& editor)
{
    // From the first click on, not a timer tick later: a click that reached the row would
    // select it and close the editor just opened.
    setInterceptsMouseClicks (true, false);
    editor.setColour (juce::TextEditor::textColourId, editingText);
    editor.setColour (juce::TextEditor::highlightedTextColourId, editingText);
    editor.setColour (juce::TextEditor::highlightColourId, editorHighlight);
    editor.setColour (juce::CaretComponent::caretColourId, editingText);
    editor.applyColourToAllText (editingText);
}

void HardwareBank::ValueCustomComponent::editorHidden (juce::Label*, juce::TextEditor&)
{
    setInterceptsMouseClicks (false, false);
}

void HardwareBank::ValueCustomComponent::labelTextChanged (juce::Label*)
{
    // The bank reloads its rows, which sets this cell again; the text is copied first.
    const auto typed = label.getText();
    bank.renameInPlace (row, typed);
}

void HardwareBank::ValueCustomComponent::timerCallback()
{
    // Other parts set the modified flags and the loaded file directly; the look follows
    // within a tick (nothing is repainted when it has not changed).
    applyLook();
}
