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
    comboBox.onListOpening = [this] { tieListToShownPreset(); };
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
    // The table refreshes its rows whenever a listing lands, and that may move another preset
    // into this row while the list is open: the list stays open on its own preset for as long
    // as that is listed and the cell shows its category meanwhile.
    if (keepsOpenList (newRow, newColumnId))
        return;

    row = newRow;
    columnId = newColumnId;
    fillItems();

    const int fileId = owner.fileIdOfRow (row);
    comboBox.setColour (juce::ComboBox::textColourId, owner.rowMatchLoadedFile (fileId) ? PresetsDisplay::loadedTextColour()
                                                                                         : juce::Colour (148, 148, 148));
    shownId = owner.getCategoryId (fileId) + 1;
    comboBox.setSelectedId (shownId, juce::dontSendNotification);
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

bool CategoryColumnCustomComponent::keepsOpenList (int newRow, int newColumnId)
{
    if (! listOpenedFor.has_value())
        return false;

    if (! comboBox.isPopupActive())
    {
        // Answered, and the change not yet told: applied before the cell shows another preset.
        applyChoice();
        return false;
    }

    if (newRow == row && newColumnId == columnId && owner.fileIdOf (*listOpenedFor) >= 0)
        return true;

    listOpenedFor.reset();
    comboBox.hidePopup();
    return false;
}

void CategoryColumnCustomComponent::openList()
{
    comboBox.showPopup();
}

void CategoryColumnCustomComponent::tieListToShownPreset()
{
    // Asked from the keyboard, the list is already active, tied, when it shows.
    if (! comboBox.isPopupActive() || ! listOpenedFor.has_value())
        listOpenedFor = owner.fileOfRow (row);
}

juce::File CategoryColumnCustomComponent::applyChoice()
{
    const auto file = listOpenedFor.value_or (owner.fileOfRow (row));
    listOpenedFor.reset();
    const int chosen = comboBox.getSelectedId();

    if (chosen == shownId)
        return {};

    shownId = chosen;
    owner.setCategoryId (owner.fileIdOf (file), chosen - 1);
    owner.presetNameHasChanged();
    return file;
}

void CategoryColumnCustomComponent::comboBoxChanged (juce::ComboBox*)
{
    const auto changed = applyChoice();

    // The row may show another preset by now: the cell shows that one again.
    if (changed != juce::File() && changed != owner.fileOfRow (row))
        setRowAndColumn (row, columnId);
}
