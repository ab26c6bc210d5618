#pragma once

#include "HardwareBank.h"

/** One cell of the bank table: a label showing the slot's label (first column) or its
    preset's name (second column), amber when the slot is the one loaded in the editor and
    italic while the slot is flagged modified. Clicks pass through to the row, so selecting,
    dragging and double-clicking work on the whole row; only while its label's editor is open
    does the cell take clicks itself, so a click into the text being typed stays there.
    Return commits a rename of the slot's preset, Escape or a click elsewhere abandons it. */
class HardwareBank::ValueCustomComponent : public juce::Component,
                                           public juce::Label::Listener,
                                           private juce::Timer
{
public:
    explicit ValueCustomComponent (HardwareBank& bank);
    ~ValueCustomComponent() override;

    /** Shows the row's slot in the given column, as the bank has it now. */
    void setRowAndColumn (int row, int columnId);

    /** Opens the label's editor; what is committed there becomes the preset's name. */
    void startEditing();
    /** Closes the editor, keeping the old name, and lets clicks through to the row again. */
    void stopEditing();
    bool isEditing() const   { return label.isBeingEdited(); }

    void resized() override;
    void labelTextChanged (juce::Label*) override;
    /** The cell takes clicks exactly while the editor is open, so they do not reach (and
        reselect) the row. */
    void editorShown (juce::Label*, juce::TextEditor&) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override;

    int getRow() const      { return row; }
    int getColumn() const   { return columnId; }
    juce::Label label;

    /** Catches up with flags and the loaded file changed behind the bank's back; the cell's
        own timer calls it, and a caller may step it. */
    void timerCallback() override;

private:
    void applyLook();

    HardwareBank& bank;
    int row = -1, columnId = 0;
};
