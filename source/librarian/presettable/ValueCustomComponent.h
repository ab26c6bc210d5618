#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PresetsDisplay;

/** The name cell of the preset table: the preset's name, renamed in place. While idle the
    cell lets every click through to its row, so a double-click loads the preset and never
    opens the editor; the table opens the editor (startEditing). While the editor is open the
    cell keeps the clicks inside it from reaching the row. Return commits to the file the field
    was opened for; Escape, a loss of focus, or that file leaving the listing abandons. */
class ValueCustomComponent : public juce::Component,
                             private juce::Label::Listener
{
public:
    explicit ValueCustomComponent (PresetsDisplay& owner);
    ~ValueCustomComponent() override;

    /** Shows the name of the row's preset, "(no name)" for an empty one, in amber when it is
        the loaded one. */
    void setRowAndColumn (int row, int columnId);

    void startEditing();
    /** Back to idle: the label shown and clicks passed through to the row. */
    void stopTakingClicks();

    void resized() override;

    juce::Label label;
    int row = 0, columnId = 0;

private:
    void labelTextChanged (juce::Label*) override;
    void editorShown (juce::Label*, juce::TextEditor&) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override;

    PresetsDisplay& owner;
    /** The preset file the open field was opened for: Return renames this one, whichever row
        shows it by then. */
    juce::File fileBeingRenamed;
};
