#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>
#include "CategoryListComboBox.h"
#include "ComboboxGothamBookFont.h"

class PresetsDisplay;

/** The category cell of the preset table: a combo box of the 22 built-in categories. The
    cell lets every click through to its row, so a click selects the row and the table
    decides when the list opens (on the arrow, with Alt, or from the cell's menu). The
    category chosen in the list goes to the preset the list was opened for, whichever row
    shows it by then; the list closes unanswered when that preset leaves the listing. */
class CategoryColumnCustomComponent : public juce::Component,
                                      private juce::ComboBox::Listener
{
public:
    explicit CategoryColumnCustomComponent (PresetsDisplay& owner);
    ~CategoryColumnCustomComponent() override;

    /** Shows the category of the row's preset, in amber when it is the loaded one. */
    void setRowAndColumn (int row, int columnId);
    /** Opens the list of categories for the preset the row shows now, as every other way of
        opening it does. */
    void openList();

    /** True when x, counted from the row's left edge (this cell is the first column), lies
        on the arrow at the right end of the combo box. */
    bool isOnArrow (int x) const;

    void resized() override;

    /** Declared before the combo box, which draws with it until its own end. */
    ComboboxGothamBookFont comboLook;
    CategoryListComboBox comboBox;
    int row = 0, columnId = 0;

private:
    void comboBoxChanged (juce::ComboBox*) override;
    /** Gives the preset the category the combo box holds, when it differs from the one shown;
        returns the preset's file, or none when nothing was chosen. */
    juce::File applyChoice();
    /** True while the list is open in this cell on a preset still listed. Otherwise a choice
        made in it and not yet applied is applied now, or the list closes unanswered. */
    bool keepsOpenList (int newRow, int newColumnId);
    void fillItems();
    void placeComboBox();
    /** Ties the list about to open to the preset the cell shows, unless it is already open on one. */
    void tieListToShownPreset();

    PresetsDisplay& owner;
    /** The preset the list was opened for, until its choice is applied or the list closes. */
    std::optional<juce::File> listOpenedFor;
    /** The item the cell last showed: a different one in the combo box is a choice. */
    int shownId = 0;
};
