#include "CategoryListComboBox.h"

void CategoryListComboBox::showPopup()
{
    tellListOpening();
    juce::ComboBox::showPopup();
}

bool CategoryListComboBox::keyPressed (const juce::KeyPress& key)
{
    // The framework opens the list from the message loop, after whatever lands first.
    if (key == juce::KeyPress::returnKey && ! isPopupActive())
        tellListOpening();

    return juce::ComboBox::keyPressed (key);
}

void CategoryListComboBox::tellListOpening()
{
    if (onListOpening != nullptr)
        onListOpening();
}
