/*
 * Shows the current preset's name and lets the user step through a list of presets, pick one from
 * a menu or type a new name. The owner hands over ids with a function that names them, then
 * chooses the current one through setId, which looks the name up at once and so needs the list
 * first. Arrow buttons, the up and down keys and the menu all end in setId, which tells listeners
 * by a change message. A new name leaves another way, as a text change of the hidden label, so the
 * rename itself is the listener's work.
 */
#include "PresetSelector.h"
#include <algorithm>
#include "BinaryData.h"
#include "ImageStrip.h"
#include "Dialogs.h"
#include "DisplayColours.h"
#include "DrelConverters.h"

PresetSelector::PresetSelector (const juce::String&)
{
    // The box is given no items of its own: its text is written by setId and setText, and showList
    // builds the menu from the ids.
    nameBox.setEditableText (true);
    nameBox.setJustificationType (juce::Justification::centred);
    nameBox.setTextWhenNothingSelected ({});
    nameBox.setTextWhenNoChoicesAvailable ("no choice");
    nameBox.addListener (this);
    addAndMakeVisible (nameBox);

    nameLabel.setFont (juce::Font (15.0f, juce::Font::plain));
    nameLabel.setJustificationType (juce::Justification::centredLeft);
    nameLabel.setEditable (false);
    addChildComponent (nameLabel);

    strip.setFont (juce::Font (15.0f, juce::Font::plain));
    strip.setJustificationType (juce::Justification::centredLeft);
    strip.setEditable (false);
    strip.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (strip);

    setUpArrow (downArrow, BinaryData::arrow_downPresetSelectorOff_png, BinaryData::arrow_downPresetSelectorOff_pngSize,
                BinaryData::arrow_downPresetSelectorOn_png, BinaryData::arrow_downPresetSelectorOn_pngSize);
    setUpArrow (upArrow, BinaryData::arrow_upPresetSelectorOff_png, BinaryData::arrow_upPresetSelectorOff_pngSize,
                BinaryData::arrow_upPresetSelectorOn_png, BinaryData::arrow_upPresetSelectorOn_pngSize);

    setSize (designWidth, designHeight);

    // Clicks on the box reach mouseDown, which offers the list or the rename.
    nameBox.setInterceptsMouseClicks (false, false);
    nameLabel.setInterceptsMouseClicks (false, false);

    nameBox.setColour (juce::ComboBox::textColourId, DisplayColours::amber());

    for (auto id : { juce::ComboBox::arrowColourId, juce::ComboBox::buttonColourId,
                     juce::ComboBox::outlineColourId, juce::ComboBox::backgroundColourId })
        nameBox.setColour (id, juce::Colours::transparentBlack);

    nameBox.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    nameBox.setColour (juce::TextEditor::highlightedTextColourId, nameBox.findColour (juce::TextEditor::textColourId));
    nameBox.setLookAndFeel (&look);
}

PresetSelector::~PresetSelector()
{
    // JUCE expects a look to be out of use by the time it is destroyed, so the box lets go of it
    // first.
    nameBox.setLookAndFeel (nullptr);
}

void PresetSelector::setUpArrow (juce::ImageButton& arrow, const void* off, int offSize, const void* on, int onSize)
{
    const auto offImage = ImageStrip::load (off, offSize);
    const auto onImage = ImageStrip::load (on, onSize);
    const juce::Colour overlay (0x30ffff00);

    arrow.addListener (this);
    arrow.setImages (false, true, false, offImage, 0.6f, overlay, offImage, 0.9f, overlay, onImage, 1.0f, {});
    arrow.setTriggeredOnMouseDown (true);
    // A held arrow steps again after 700 ms, then every 200 ms, speeding up to one step per 100
    // ms.
    arrow.setRepeatSpeed (700, 200, 100);
    addAndMakeVisible (arrow);
}

void PresetSelector::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    auto px = [] (float value) { return juce::roundToInt (value); };

    nameBox.setBounds (0, px (0.0909f * h), px (0.9087f * w), px (0.9546f * h));
    nameLabel.setBounds (px (0.0385f * w), px (1.2727f * h), px (0.601f * w), px (0.3636f * h));
    strip.setBounds (px (0.9087f * w), 0, px (0.0914f * w), px (h));
    // Placed by its bottom edge, to mirror the up arrow. At a height of 44 the up arrow spans 6 to
    // 23 and this one 25 to 42.
    downArrow.setBounds (px (0.899f * w), px (0.9546f * h) - px (0.3864f * h), px (0.0865f * w), px (0.3864f * h));
    upArrow.setBounds (px (0.899f * w), px (0.1364f * h), px (0.0865f * w), px (0.3864f * h));
}

//==============================================================================
void PresetSelector::showItems (std::vector<int> idsToList, NameOf namer)
{
    // The ids must ascend, for currentPosition, and be 1 or more, since the menu returns 0 when
    // dismissed. The shown text stays as it was until setId is called.
    ids = std::move (idsToList);
    nameOf = std::move (namer);
}

void PresetSelector::setId (int id, juce::NotificationType notification)
{
    // An id that is not listed is still remembered, with an empty text; it counts as current once
    // a list holding it arrives.
    currentId = id;
    nameBox.setText (currentPosition() > 0 ? nameOf (id) : juce::String(), notification);

    if (notification != juce::dontSendNotification)
        sendChangeMessage();

    keepKeysForSelector();
}

void PresetSelector::clear()
{
    // The text and the current id stay. Without ids no position is found, so the empty name
    // function is never called.
    ids.clear();
    nameOf = nullptr;
}

void PresetSelector::setText (const juce::String& text, juce::NotificationType notification)
{
    // Changes the text alone: the arrows still step from the current id.
    nameBox.setText (text, notification);
}

int PresetSelector::currentPosition() const
{
    // The ids ascend, so a search by halves finds the item at once.
    const auto found = std::lower_bound (ids.begin(), ids.end(), currentId);
    // Counted from 1, with 0 for an id not listed. With ids 3, 7, 9, a current 7 gives 2; a
    // current 8 stops the search at 9, which differs, and gives 0.
    return found != ids.end() && *found == currentId ? (int) (found - ids.begin()) + 1 : 0;
}

//==============================================================================
void PresetSelector::buttonClicked (juce::Button* button)
{
    // No wrap-around: the list stops at either end.
    const int position = currentPosition();
    const int count = getNumItems();

    // As the position counts from 1, it is also the index of the next id. At position 2 of 3, down
    // takes index 2 and up takes index 0; at position 0 neither moves.
    if (button == &downArrow && position >= 1 && position <= count - 1)
        setId (ids[(size_t) position], juce::sendNotificationAsync);
    else if (button == &upArrow && position >= 2)
        setId (ids[(size_t) position - 2], juce::sendNotificationAsync);
}

bool PresetSelector::keyPressed (const juce::KeyPress& key)
{
    // The keys go through the arrows' own clicks, so they stop at the same ends. Other keys are
    // left to the parent.
    if (key.isKeyCode (juce::KeyPress::upKey))
        upArrow.triggerClick();
    else if (key.isKeyCode (juce::KeyPress::downKey))
        downArrow.triggerClick();
    else
        return false;

    return true;
}

void PresetSelector::keepKeysForSelector()
{
    // A focused combo box handles the up and down keys itself, so the selector must be the one to
    // receive them.
    nameBox.setWantsKeyboardFocus (false);
    setWantsKeyboardFocus (true);
}

void PresetSelector::comboBoxChanged (juce::ComboBox*)
{
    if (nameBox.hasKeyboardFocus (true))
        keepKeysForSelector();
}

void PresetSelector::focusOfChildComponentChanged (FocusChangeType)
{
    keepKeysForSelector();
}

//==============================================================================
void PresetSelector::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isAltDown() || event.mods.isPopupMenu())
        askForNewName();
    else
        showList();
}

void PresetSelector::askForNewName()
{
    juce::Component::SafePointer<PresetSelector> self (this);

    Dialogs::askForText ("Rename", "Please enter a new name for the preset:", nameBox.getText(),
                         [self] (bool ok, const juce::String& text)
    {
        // The answer comes after this method has returned, when the selector may already be gone.
        if (! ok || self == nullptr)
            return;

        const auto legal = DrelConverters::createLegalPresetName (text);

        if (legal.trim().isEmpty())
            return Dialogs::showMessage ("Error", "This name holds no character a preset name can carry (plain ASCII letters, digits and signs).\n"
                                                  "The preset keeps its name.");

        // The label keeps the last name given: the same name given to another preset is told too.
        self->nameLabel.setText ({}, juce::dontSendNotification);
        self->nameLabel.setText (legal, juce::sendNotificationSync);
    }, &dialogs);
}

void PresetSelector::showList()
{
    juce::PopupMenu menu;

    // The preset ids serve as menu ids, so the result can go straight to setId.
    for (const int id : ids)
        menu.addItem (id, nameOf (id), true, id == currentId);

    // The list is drawn in the editor's look, which the selector takes from it.
    menu.setLookAndFeel (&getLookAndFeel());
    juce::Component::SafePointer<PresetSelector> self (this);
    const auto options = juce::PopupMenu::Options().withTargetComponent (&nameBox)
                                                   .withMinimumWidth (nameBox.getWidth())
                                                   .withMaximumNumColumns (2)
                                                   .withStandardItemHeight (16);

    menu.showMenuAsync (options, [self] (int chosen)
    {
        if (self == nullptr)
            return;

        // Choosing the ticked preset again still sends a change message, as setId does not compare
        // ids.
        if (chosen >= 1)
            self->setId (chosen, juce::sendNotificationAsync);
        else
            self->keepKeysForSelector();
    });
}
