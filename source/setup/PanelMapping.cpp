/*
 * Shows and edits how the instrument's CV inputs and MIDI controllers are mapped, with the
 * processor holding the data and the page only displaying it. A CV choice or a toggle is sent to
 * the instrument by the setting's name and stored in the settings file, and the three CV choices
 * and the gate inversion are also written to the preset record. A CC choice changes the
 * processor's map and sends that map. Each such edit starts a one-second block in which
 * recallSettingsFromPrefs only notes that it was called; when the timer ends the block, the page
 * asks the instrument again. The rows have to be built before setComboboxesLook, because that call
 * is what connects the CC choosers to the page.
 */
#include "PanelMapping.h"
#include "BinaryData.h"
#include "ImageStrip.h"
#include "SteadyComboBox.h"
#include "CcAssignmentList.h"
#include "ControllerMapEdit.h"
#include "CvDestinationLists.h"
#include "Dialogs.h"
#include "InstrumentMessages.h"
#include "MappingLayout.h"
#include "MappingMap.h"
#include "PluginProcessor.h"

namespace
{
    // Fields of the preset record that keep the CV mappings when they follow the preset.
    constexpr int pitchMapField = 179, volumeMapField = 180, gateMapField = 181, gateInvertField = 182;

    // Seen wherever the background picture does not reach, since paint draws the picture over only
    // a share of the page's height.
    const juce::Colour pageFill { 32, 32, 32 };
    const juce::Colour ccChooserBackground { 116, 90, 17 };

    // The hover state reuses the normal picture, so only a pressed or toggled-on button looks
    // different. The first argument keeps the button from taking the picture's size, since resized
    // and positionElements set the bounds; the second lets the picture scale with them.
    void setSameImageForEveryState (juce::ImageButton& button, const juce::Image& normal, const juce::Image& down)
    {
        button.setImages (false, true, true,
                          normal, 1.0f, juce::Colours::transparentBlack,
                          normal, 1.0f, juce::Colours::transparentBlack,
                          down, 1.0f, juce::Colours::transparentBlack);
    }
}

PanelMapping::PanelMapping (PluginAudioProcessor* processorToShow)
    : processor (processorToShow)
{
    // Set on the look rather than on each chooser, so every chooser given this look finds the
    // colour there.
    comboLook.setColour (juce::ComboBox::textColourId, comboLook.colour);

    addCvChooser (extVolMap_k, MappingLayout::volumeChooser, CvDestinationLists::pitchAndVolume());
    addCvChooser (extPitchMap_k, MappingLayout::pitchChooser, CvDestinationLists::pitchAndVolume());
    addCvChooser (extGateMap_k, MappingLayout::gateChooser, CvDestinationLists::gate());

    addPushButton (mapPerPreset_k, MappingLayout::mapPerPresetToggle);
    addPushButton (extGateInvert_k, MappingLayout::gateInvertToggle);
    addPushButton (restoreDefaults_k, MappingLayout::restoreButton);

    // The viewport comes before setSize: that call runs resized at once, and resized uses the grid
    // pointer made here.
    addGridViewport();
    backgroundImage = ImageStrip::load (BinaryData::mapping_background_png, BinaryData::mapping_background_pngSize);

    // There are no rows yet when this runs resized, so positionElements has nothing to place;
    // buildComboboxes places the rows itself once they exist. The CV choosers do get their bounds
    // here, and the rows need the height of one of them.
    setSize (MappingLayout::designWidth, MappingLayout::designHeight);
    buildComboboxes();
}

PanelMapping::~PanelMapping()
{
    // JUCE asserts when a look is destroyed while a component still uses it.
    for (auto* chooser : ccComboboxes)
    {
        chooser->removeListener (this);
        chooser->setLookAndFeel (nullptr);
    }

    for (auto* frame : ccFrames)
        frame->removeListener (this);

    for (auto* chooser : { &extPitchMap_k, &extVolMap_k, &extGateMap_k })
        chooser->setLookAndFeel (nullptr);

    ccViewport.getVerticalScrollBar().setLookAndFeel (nullptr);
}

//==============================================================================
void PanelMapping::addCvChooser (juce::ComboBox& chooser, const char* name, const juce::StringArray& labels)
{
    // The name does three jobs: it finds the bounds in MappingLayout, the row in the processor's
    // globalSettingsTree and the key in the settings file. Changing it in one place only would cut
    // the control off from the others.
    chooser.setName (name);
    chooser.setEditableText (false);
    chooser.setJustificationType (juce::Justification::centredLeft);
    // Ids count from 1, so id 1 is the first label; restoreFactoryMappings relies on that when it
    // puts the inputs back.
    chooser.addItemList (labels, 1);
    chooser.addListener (this);
    addAndMakeVisible (chooser);
}

void PanelMapping::addPushButton (juce::ImageButton& button, const char* name)
{
    button.setName (name);
    // ImageButton shows the down picture while pressed and also while toggled on, so the "on"
    // picture serves as the lit state of the two toggles.
    setSameImageForEveryState (button,
                               ImageStrip::load (BinaryData::pushbutton_rectangle_off_png, BinaryData::pushbutton_rectangle_off_pngSize),
                               ImageStrip::load (BinaryData::pushbutton_rectangle_on_png, BinaryData::pushbutton_rectangle_on_pngSize));
    button.addListener (this);
    addAndMakeVisible (button);
}

void PanelMapping::addGridViewport()
{
    ccViewport.setScrollBarsShown (true, false);
    ccViewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never);
    ccViewport.setScrollBarThickness (14);
    grid = new MappingMap();
    // The second argument hands the grid to the viewport, which deletes it. The page's own pointer
    // is only for access and must not be deleted here.
    ccViewport.setViewedComponent (grid, true);
    ccViewport.getVerticalScrollBar().setLookAndFeel (&scrollBarLook);
    addAndMakeVisible (ccViewport);
}

//==============================================================================
void PanelMapping::buildComboboxes()
{
    // Deleting the rows also takes them out of the grid, since a JUCE component leaves its parent
    // when destroyed. The three arrays are emptied and refilled together because one index stands
    // for the same controller in all of them.
    ccComboboxes.clear();
    ccLabels.clear();
    ccFrames.clear();
    // New choosers have neither the look nor the page as listener, so the next setComboboxesLook
    // has to do its work again.
    comboboxesLookSet = false;

    for (int controller = CcAssignmentList::firstController; controller <= CcAssignmentList::lastController; ++controller)
        addRow (controller);

    positionElements();
}

// Rows are appended in controller order, so controller n sits at index n - 1 in each array, which
// ccChooser and positionElements count on. The frame is added first so that the label and the
// chooser are drawn over it.
void PanelMapping::addRow (int controller)
{
    // Also the chooser's name, from which ccChooserChanged reads the controller back.
    const juce::String number (controller);

    auto* frame = ccFrames.add (std::make_unique<juce::ImageButton> (number));
    const auto window = ImageStrip::load (BinaryData::window_png, BinaryData::window_pngSize);
    setSameImageForEveryState (*frame, window, window);
    frame->addListener (this);
    grid->addAndMakeVisible (frame);

    auto* label = ccLabels.add (std::make_unique<juce::Label> (juce::String(), number));
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, juce::Colours::black);
    label->setEditable (false);
    // Clicks pass through the number to whatever lies beneath it, such as the row's frame.
    label->setInterceptsMouseClicks (false, false);
    grid->addAndMakeVisible (label);

    grid->addAndMakeVisible (ccComboboxes.add (createCcChooser (controller)));
}

// The page is not added as a listener here; setComboboxesLook does that, so nothing chosen before
// then is treated as an edit.
std::unique_ptr<juce::ComboBox> PanelMapping::createCcChooser (int controller) const
{
    auto chooser = std::make_unique<SteadyComboBox> (juce::String (controller));
    chooser->setEditableText (false);
    chooser->setJustificationType (juce::Justification::centredLeft);
    chooser->setColour (juce::ComboBox::backgroundColourId, ccChooserBackground);
    chooser->setTextWhenNothingSelected (CcAssignmentList::unassigned);
    chooser->addItem (CcAssignmentList::unassigned, CcAssignmentList::unassignedItemId);
    chooser->addSeparator();

    switch (CcAssignmentList::kindOf (controller))
    {
        case CcAssignmentList::Kind::reserved:
            // Removes the unassigned item added above as well, leaving a list with no items. The
            // text set below then stays, because showControllerMap passes reserved controllers by.
            chooser->clear (juce::dontSendNotification);
            chooser->setEnabled (false);
            chooser->setText (CcAssignmentList::reserved, juce::dontSendNotification);
            chooser->setTextWhenNothingSelected (CcAssignmentList::reserved);
            break;

        // Cannot be opened, but unlike a reserved controller it still shows a text if the map
        // holds one for it.
        case CcAssignmentList::Kind::disabled:
            chooser->setEnabled (false);
            chooser->setTextWhenNothingSelected (CcAssignmentList::disabled);
            break;

        // Empty tokens are left out without closing the gap in the ids: row 1 gets id 3 and row 40
        // gets id 42 even if some rows between them have no description. ccChooserChanged works
        // with the item's text, not with this id.
        case CcAssignmentList::Kind::assignable:
            // Token i of the list describes the parameter row i; the ids leave 2 to the separator.
            for (int i = 1; i < processor->parametersManager.getNumParameters(); ++i)
                if (const auto description = CcAssignmentList::token (i); description.isNotEmpty())
                    chooser->addItem (description, i + 2);
            break;
    }

    return chooser;
}

//==============================================================================
void PanelMapping::paint (juce::Graphics& g)
{
    g.fillAll (pageFill);
    g.drawImage (backgroundImage, 0, 0, getWidth(), juce::roundToInt (MappingLayout::backgroundHeightShare * (float) getHeight()),
                 0, 0, backgroundImage.getWidth(), backgroundImage.getHeight());
}

void PanelMapping::resized()
{
    // Looks up the bounds by the same names the controls were given, from the page's current size.
    const std::pair<juce::Component*, const char*> placed[] = {
        { &extPitchMap_k, MappingLayout::pitchChooser },         { &extVolMap_k, MappingLayout::volumeChooser },
        { &extGateMap_k, MappingLayout::gateChooser },           { &mapPerPreset_k, MappingLayout::mapPerPresetToggle },
        { &extGateInvert_k, MappingLayout::gateInvertToggle },   { &restoreDefaults_k, MappingLayout::restoreButton },
        { &ccViewport, MappingLayout::gridViewport },
    };

    for (const auto& [control, name] : placed)
        control->setBounds (MappingLayout::bounds (name, getWidth(), getHeight()));

    // The grid follows the width alone; its height may exceed the viewport's, which then scrolls.
    // With a design width of 1440, a page 720 wide gives a scale of 0.5, so the scroll bar becomes
    // 8 thick.
    const auto scale = (float) getWidth() / (float) MappingLayout::designWidth;
    grid->setSize ((int) ((float) MappingLayout::gridWidth * scale), (int) ((float) MappingLayout::gridHeight * scale));
    ccViewport.setScrollBarThickness ((int) (16.0f * scale));
    // Needed although the grid was just resized, because MappingMap::resized places nothing. It
    // has to follow the loop above, since the rows take their chooser height from extPitchMap_k.
    positionElements();
}

void PanelMapping::positionElements()
{
    const auto scale = (float) getWidth() / (float) MappingLayout::designWidth;

    for (int i = 0; i < ccComboboxes.size(); ++i)
    {
        // Index 0 is controller 1, the reverse of the n - 1 in ccChooser.
        const int controller = i + 1;
        ccFrames[i]->setBounds (MappingLayout::frameBounds (controller, scale));
        ccLabels[i]->setBounds (MappingLayout::labelBounds (controller, scale));
        ccLabels[i]->setFont (juce::Font ((float) MappingLayout::labelFontHeight * scale, juce::Font::plain));
        ccComboboxes[i]->setBounds (MappingLayout::chooserBounds (controller, scale, extPitchMap_k.getHeight()));
    }
}

//==============================================================================
void PanelMapping::setComboboxesLook()
{
    // Guards against repeating the work until buildComboboxes makes new rows and clears the flag.
    if (! comboboxesLookSet)
    {
        // Until this is set, a click reports to buttonClicked without changing the toggle's state.
        mapPerPreset_k.setClickingTogglesState (true);
        extGateInvert_k.setClickingTogglesState (true);

        for (auto* chooser : { &extPitchMap_k, &extVolMap_k, &extGateMap_k })
            chooser->setLookAndFeel (&comboLook);

        for (auto* chooser : ccComboboxes)
        {
            chooser->setLookAndFeel (&comboLook);
            chooser->addListener (this);
        }
    }

    comboboxesLookSet = true;
}

void PanelMapping::comboBoxChanged (juce::ComboBox* chooser)
{
    // A choice is an edit as much as a click: an answer to a request sent before it still
    // holds the old destination or the old map, and shown or stored it would undo the choice.
    recallBlocked = true;
    // Starting a running timer again restarts its interval, so the block ends one second after the
    // last edit, not after the first.
    startTimer (editGuardTimer, editGuardMilliseconds);

    if (isCvChooser (chooser))
        cvChooserChanged (*chooser);
    else
        ccChooserChanged (*chooser);
}

bool PanelMapping::isCvChooser (const juce::ComboBox* chooser) const noexcept
{
    return chooser == &extPitchMap_k || chooser == &extVolMap_k || chooser == &extGateMap_k;
}

void PanelMapping::cvChooserChanged (juce::ComboBox& chooser)
{
    // The instrument and the settings file deal in keys, the chooser in labels. A text without a
    // key gives -1, and then nothing is sent or stored.
    const int key = keyOfLabel (chooser.getText());

    if (key < 0)
        return;

    // The key travels as two 7-bit halves: 300 becomes 2 and 44, since 2 * 128 + 44 = 300.
    sendSetting (chooser.getName(), key / 128, key % 128);
    storeSetting (chooser.getName(), key);
    // Written whatever the state of mapPerPreset_k; this page does not test the toggle here.
    writePresetField (&chooser == &extPitchMap_k ? pitchMapField : &chooser == &extVolMap_k ? volumeMapField : gateMapField, key);
}

void PanelMapping::ccChooserChanged (juce::ComboBox& chooser)
{
    // Deselecting empties the chooser's text, so the map is given an empty text for this
    // controller. The chooser still reads as unassigned, because that is its text for nothing
    // selected.
    if (chooser.getText() == CcAssignmentList::unassigned)
        chooser.setSelectedId (0, juce::dontSendNotification);

    const int controller = chooser.getName().getIntValue();

    if (! juce::isPositiveAndBelow (controller, 128))
        return;

    // The map has to change before showControllerMap runs, since that call redraws the whole grid
    // from the map and would otherwise put the old choice back.
    ControllerMapEdit::assign (processor->ccMapping, controller, chooser.getText());

    // The grid shows what the page has just written while the block keeps out answers still
    // on their way. When the block ends the instrument is asked again, and its map, which
    // now holds the edit, becomes the stored one as well.
    showControllerMap();
    refreshSkipped = true;
    processor->sendCCMappingToHardware();
}

// The grid's frames report here too; a click on one starts the block and does nothing more.
void PanelMapping::buttonClicked (juce::Button* button)
{
    recallBlocked = true;
    startTimer (editGuardTimer, editGuardMilliseconds);

    if (button == &mapPerPreset_k || button == &extGateInvert_k)
        toggleClicked (*button);
    else if (button == &restoreDefaults_k)
        askToRestoreFactoryMappings();
}

void PanelMapping::toggleClicked (juce::Button& toggle)
{
    // JUCE flips the state before it reports the click, so this is already the new one.
    const bool on = toggle.getToggleState();
    sendSetting (toggle.getName(), 0, on ? 1 : 0);

    // Only the gate inversion has a field in the preset record; mapPerPreset_k goes to the
    // instrument and the settings file alone.
    if (&toggle == &extGateInvert_k)
        writePresetField (gateInvertField, on ? 1 : 0);

    // A bool is stored as "1" or "0", which showStoredToggle reads back as a number.
    storeSetting (toggle.getName(), on);
}

void PanelMapping::timerCallback (int timerId)
{
    if (timerId != editGuardTimer)
        return;

    // A timer of MultiTimer repeats until stopped, and the block should end once per edit. It is
    // lifted before the requests below, so that the refresh their answers bring is not kept out.
    stopTimer (editGuardTimer);
    recallBlocked = false;

    // What the block kept out is asked for anew rather than shown from what is stored: an
    // answer to a request older than the edit may have been stored meanwhile, and the
    // instrument now holds the edit. The answers bring the refresh.
    if (refreshSkipped)
    {
        refreshSkipped = false;
        processor->requestGlobal();
        processor->requestMapping();
    }
}

//==============================================================================
void PanelMapping::askToRestoreFactoryMappings()
{
    // The answer comes after this method has returned, and the page may be gone by then; the safe
    // pointer is null in that case.
    Dialogs::askOkCancel ("Warning", "This will restore all mappings to factory default values.\n\nAre you sure ?",
                          [page = juce::Component::SafePointer<PanelMapping> (this)] (bool ok)
                          {
                              if (ok && page != nullptr)
                                  page->restoreFactoryMappings();
                          });
}

// Putting the choosers back goes the same way as an edit by hand: comboBoxChanged runs later, then
// sends, stores and starts the block. A chooser already on its first item does not change, so it
// reports nothing.
void PanelMapping::restoreFactoryMappings()
{
    const auto sysexId = InstrumentMessages::dataByte (processor->settingsFile->getIntValue ("sysex_id", 0));
    processor->createAndSendSysex (InstrumentMessages::fill (InstrumentMessages::mappingsRestore,
                                                             { { "[sysex id]", InstrumentMessages::twoDigitHex (sysexId) } }));

    // Mappings that follow the preset stay with it; otherwise the inputs go back to their
    // defaults, which the choosers send once the requests below have left.
    if (! mapPerPreset_k.getToggleState())
        for (auto* chooser : { &extPitchMap_k, &extVolMap_k, &extGateMap_k })
            chooser->setSelectedId (1, juce::sendNotificationAsync);

    // If a chooser above did change, its notification starts the block, and a recall in that
    // second only sets refreshSkipped; the same two requests then go out again when the block
    // ends.
    processor->requestGlobal();
    processor->requestMapping();
}

//==============================================================================
int PanelMapping::keyOfLabel (const juce::String& label) const
{
    // A reverse lookup: the property names are the keys and their values the labels. Where two
    // keys share a label, the first one found is taken.
    const auto& labels = processor->cvSpecialValues;

    for (int i = 0; i < labels.getNumProperties(); ++i)
        if (const auto key = labels.getPropertyName (i); labels[key].toString() == label)
            return key.toString().getIntValue();

    return -1;
}

void PanelMapping::sendSetting (const juce::String& name, int valueHigh, int valueLow)
{
    // A name without a row, or a row without a SysexID, sends nothing; the callers still store the
    // value.
    const auto row = processor->globalSettingsTree.getChildWithProperty ("Name", name);
    const auto sysexId = row["SysexID"].toString();

    if (row.isValid() && sysexId.isNotEmpty())
        processor->sendGlobalSysexToHardware (sysexId.getIntValue(), valueHigh, valueLow);
}

void PanelMapping::storeSetting (const juce::String& name, const juce::var& value)
{
    processor->settingsFile->setValue (name, value);
    // Written to disk at once, so the choice does not depend on a later save.
    processor->settingsFile->saveIfNeeded();
}

void PanelMapping::writePresetField (int field, int value)
{
    processor->writePresetField (field, (juce::uint16) value);
}

//==============================================================================
void PanelMapping::recallSettingsFromPrefs()
{
    // Nothing is shown during the block; the note left here makes timerCallback ask the instrument
    // again.
    if (recallBlocked)
    {
        refreshSkipped = true;
        return;
    }

    refreshSkipped = false;

    for (auto* chooser : { &extPitchMap_k, &extVolMap_k, &extGateMap_k })
        showStoredDestination (*chooser);

    showStoredToggle (extGateInvert_k);
    showStoredToggle (mapPerPreset_k);
    showControllerMap();
}

/** A label among the chooser's items selects it; another label shows as text with nothing
    selected; a key without a label leaves the chooser empty. */
void PanelMapping::showStoredDestination (juce::ComboBox& chooser)
{
    // A chooser whose name has no row in the table keeps what it shows. A row without a stored
    // value counts as key 0.
    if (! processor->globalSettingsTree.getChildWithProperty ("Name", chooser.getName()).isValid())
        return;

    const auto key = processor->settingsFile->getIntValue (chooser.getName(), 0);
    chooser.setText (processor->cvSpecialValues[juce::Identifier (juce::String (key))].toString(), juce::dontSendNotification);
}

void PanelMapping::showStoredToggle (juce::Button& toggle)
{
    // With nothing stored, the toggle keeps its state rather than going to off.
    const auto stored = processor->settingsFile->getValue (toggle.getName());

    if (processor->globalSettingsTree.getChildWithProperty ("Name", toggle.getName()).isValid() && stored.isNotEmpty())
        toggle.setToggleState (stored.getIntValue() != 0, juce::dontSendNotification);
}

/** Reserved controllers always show that they are reserved, whatever the map says. */
void PanelMapping::showControllerMap()
{
    // Every row that is not reserved is emptied first, because the map may have no entry for a
    // controller that had one before, and the old text would otherwise remain. The choosers must
    // already exist, which the constructor sees to.
    for (int controller = CcAssignmentList::firstController; controller <= CcAssignmentList::lastController; ++controller)
        if (CcAssignmentList::kindOf (controller) != CcAssignmentList::Kind::reserved)
            ccChooser (controller)->setSelectedId (0, juce::dontSendNotification);

    const auto& map = processor->ccMapping;

    for (int i = 0; i < map.getNumProperties(); ++i)
    {
        // Property names are controller numbers as text. The digits test keeps out a name such as
        // "12x", which getIntValue would read as 12, and the null test keeps out numbers beyond
        // the grid: 0 and 120 have no chooser.
        const auto name = map.getPropertyName (i).toString();
        const int controller = name.getIntValue();

        if (name.containsOnly ("0123456789") && ccChooser (controller) != nullptr
            && CcAssignmentList::kindOf (controller) != CcAssignmentList::Kind::reserved)
            ccChooser (controller)->setText (map[map.getPropertyName (i)].toString(), juce::dontSendNotification);
    }
}
