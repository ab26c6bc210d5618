#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

/** The combo box of the preset table's category cell: it tells the cell just before its list
    opens, however that is asked for (the cell's own call, the Return key, an accessibility
    client's press), so the list is tied to the preset the cell shows at that moment. */
class CategoryListComboBox : public juce::ComboBox
{
public:
    /** Told before the list opens; the Return key tells it when pressed, as the list then
        opens a moment later. */
    std::function<void()> onListOpening;

    void showPopup() override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    void tellListOpening();
};
