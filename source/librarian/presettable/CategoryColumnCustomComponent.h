#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "ComboboxGothamBookFont.h"

class PresetsDisplay;

/** The category cell of the preset table: a combo box of the 22 built-in categories. The
    cell lets every click through to its row, so a click selects the row and the table
    decides when the list opens (on the arrow, with Alt, or from the cell's menu). */
class CategoryColumnCustomComponent : public juce::Component,
                                      private juce::ComboBox::Listener
{
public:
    explicit CategoryColumnCustomComponent (PresetsDisplay& owner);
    ~CategoryColumnCustomComponent() override;

    /** Shows the category of the row's preset, in amber when it is the loaded one. */
    void setRowAndColumn (int row, int columnId);

    /** True when x, counted from the row's left edge (this cell is the first column), lies
        on the arrow at the right end of the combo box. */
    bool isOnArrow (int x) const;

    void resized() override;

    /** Declared before the combo box, which draws with it until its own end. */
    ComboboxGothamBookFont comboLook;
    juce::ComboBox comboBox;
    int row = 0, columnId = 0;

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void fillItems();
    void placeComboBox();

    PresetsDisplay& owner;
};
