#include "CategoryColumnCustomComponent.h"
#include "PresetsDisplay.h"

CategoryColumnCustomComponent::CategoryColumnCustomComponent (PresetsDisplay& table)
    : owner (table)
{
    comboBox.setName ("new combo box");
    comboBox.setLookAndFeel (&comboLook);
    comboBox.setJustificationType (juce::Justification::centredLeft);
    comboBox.setWantsKeyboardFocus (false);

    for (const auto id : { juce::ComboBox::arrowColourId, juce::ComboBox::buttonColourId,
                           juce::ComboBox::outlineColourId, juce::ComboBox::backgroundColourId })
        comboBox.setColour (id, juce::Colours::transparentBlack);

    fillItems();
    comboBox.addListener (this);
    addAndMakeVisible (comboBox);
    setInterceptsMouseClicks (false, false);
}

CategoryColumnCustomComponent::~CategoryColumnCustomComponent()
{
    comboBox.removeListener (this);
    comboBox.setLookAndFeel (nullptr);
}

void CategoryColumnCustomComponent::fillItems()
{
    // Without notification: an emptied combo box must not read as a category chosen.
    comboBox.clear (juce::dontSendNotification);
    const auto& names = PresetFolderRows::builtInCategoryNames();

    for (int k = 0; k < names.size(); ++k)
        comboBox.addItem (names[k], k + 1);
}

void CategoryColumnCustomComponent::setRowAndColumn (int newRow, int newColumnId)
{
    row = newRow;
    columnId = newColumnId;
    fillItems();

    const int fileId = owner.fileIdOfRow (row);
    comboBox.setColour (juce::ComboBox::textColourId, owner.rowMatchLoadedFile (fileId) ? PresetsDisplay::loadedTextColour()
                                                                                         : juce::Colour (148, 148, 148));
    comboBox.setSelectedId (owner.getCategoryId (fileId) + 1, juce::dontSendNotification);
    comboBox.setWantsKeyboardFocus (false);
    placeComboBox();
}

bool CategoryColumnCustomComponent::isOnArrow (int x) const
{
    const auto width = (double) comboBox.getWidth();
    return x > 0.9 * width && x < 1.02 * width;
}

void CategoryColumnCustomComponent::resized()
{
    comboLook.font.setHeight ((float) getHeight() * 16.0f / 20.0f);
    placeComboBox();
}

void CategoryColumnCustomComponent::placeComboBox()
{
    const auto inset = getLocalBounds().reduced (1);
    comboBox.setBounds (inset.getX(), inset.getY(), (int) ((float) inset.getWidth() * 0.95f), getHeight());
}

void CategoryColumnCustomComponent::comboBoxChanged (juce::ComboBox*)
{
    owner.setCategoryId (owner.fileIdOfRow (row), comboBox.getSelectedId() - 1);
    owner.presetNameHasChanged();
}
