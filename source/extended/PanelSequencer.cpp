/*
 * Fills the sequencer page from the processor and turns changes to its controls into preset edits,
 * host parameter changes and sequence sends. A control finds its parameter by component name, and
 * a negative id means it has none; the first and last step fields go through storeFirstAndLast
 * instead. An edit of the sequence follows one order: change the preset or parameter, send the
 * sequence, refill the page with updateSequencer. The fields show steps counted from 1, while the
 * preset, the parameters and the column ids count from 0.
 */
#include "PanelSequencer.h"
#include "AutomationTimers.h"
#include "BinaryData.h"
#include "ImageStrip.h"
#include "KnobBehaviour.h"
#include "PluginProcessor.h"
#include "SequenceRandomizer.h"
#include "SequencerDestinations.h"

namespace
{
    // Only the normal image is given. ImageButton falls back to it for the over and down states,
    // so hovering, pressing or toggling changes nothing in the picture.
    void setUpPushButton (juce::ImageButton& button)
    {
        const auto off = ImageStrip::load (BinaryData::pushbutton_rectangle_off_png, BinaryData::pushbutton_rectangle_off_pngSize);
        button.setImages (false, true, true, off, 1.0f, {}, {}, 1.0f, {}, {}, 1.0f, {});
    }

    void setUpStepField (juce::Slider& field, double minimum, double maximum)
    {
        field.setRange (minimum, maximum, 1.0);
        field.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        field.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    }
}

PanelSequencer::PanelSequencer (PluginAudioProcessor* processorToShow)
    : processor (processorToShow),
      fileActions (*processorToShow, [this] { return currentSettings(); },
                   [this] (const SequenceFile::Contents& contents) { applyFile (contents); })
{
    for (auto& column : columns)
    {
        column = std::make_unique<SequenceStepComponent> (processor);
        addAndMakeVisible (*column);
        stepColumns.push_back (column.get());
    }

    setUpControls();
    backgroundImage = ImageStrip::load (BinaryData::sequencer_background_png, BinaryData::sequencer_background_pngSize);

    for (const auto& item : SequencerDestinations::items())
        seqModDest_k.addItem (item.text, item.id);

    // setSize calls resized at once, which indexes stepColumns, so the columns must exist by now.
    setSize (designWidth, designHeight);
    // Matches currentPage, which starts at 0. No click is sent, so the step ids are assigned
    // directly afterwards.
    page1_k.setToggleState (true, juce::dontSendNotification);
    assignStepIds();
}

PanelSequencer::~PanelSequencer() = default;

void PanelSequencer::setUpControls()
{
    seqModDest_k.setEditableText (false);
    seqModDest_k.setJustificationType (juce::Justification::centredLeft);
    seqModDest_k.setTextWhenNothingSelected ({});
    seqModDest_k.setTextWhenNoChoicesAvailable (TRANS ("(no choices)"));
    addAndMakeVisible (seqModDest_k);
    seqModDest_k.addListener (this);

    for (auto* button : { &page1_k, &page2_k, &page3_k, &page4_k, &seqModOnly_k, &loadSequence_k, &saveSequence_k, &discardChanges_k, &randomize_k })
    {
        setUpPushButton (*button);
        addAndMakeVisible (button);
        button->addListener (this);
    }

    for (auto* page : { &page1_k, &page2_k, &page3_k, &page4_k })
    {
        page->setRadioGroupId (1);
        page->setClickingTogglesState (true);
    }

    seqModOnly_k.setClickingTogglesState (true);

    setUpStepField (lastStep_k, 1.0, SysexReader::numSteps);
    setUpStepField (firstStep_k, 1.0, SysexReader::numSteps);
    setUpStepField (seqModAmt_k, 0.0, 16383.0);
    setUpStepField (ratchetCount_k, 0.0, 7.0);
    // The offset is for display only: the value and the parameter run from 0 to 7, and a value of
    // 3 reads 4.
    ratchetCount_k.setOffset (1);

    for (juce::Slider* field : { (juce::Slider*) &lastStep_k, (juce::Slider*) &firstStep_k, (juce::Slider*) &seqModAmt_k })
    {
        addAndMakeVisible (field);
        field->addListener (this);
    }

    setUpArrow (firstStepUp_k, true, 700, 200, 100);
    setUpArrow (firstStepDown_k, false, 700, 200, 100);
    setUpArrow (lastStepUp_k, true, 700, 200, 100);
    setUpArrow (lastStepDown_k, false, 700, 200, 100);
    setUpArrow (seqModAmtUp_k, true, 700, 200, 50);
    setUpArrow (seqModAmtDown_k, false, 700, 200, 50);
    addAndMakeVisible (ratchetCount_k);
    ratchetCount_k.addListener (this);
    setUpArrow (ratchetCountUp_k, true, 700, 250, 200);
    setUpArrow (ratchetCountDown_k, false, 700, 200, 50);
}

// The arrow fires on mouse down and goes on sending clicks while held, so buttonClicked adds one
// step per repeat. The three times are in milliseconds: with 700, 200 and 100 the first repeat
// comes after 700, the next ones 200 apart, speeding up to 100.
void PanelSequencer::setUpArrow (Arrow& arrow, bool up, int initialDelay, int repeat, int fastest)
{
    const auto off = up ? ImageStrip::load (BinaryData::arrow_upOff_10px_png, BinaryData::arrow_upOff_10px_pngSize)
                        : ImageStrip::load (BinaryData::arrow_downOff_10px_png, BinaryData::arrow_downOff_10px_pngSize);
    const auto on = up ? ImageStrip::load (BinaryData::arrow_upOn_10px_png, BinaryData::arrow_upOn_10px_pngSize)
                       : ImageStrip::load (BinaryData::arrow_downOn_10px_png, BinaryData::arrow_downOn_10px_pngSize);
    arrow.button.setImages (false, true, true, off, 0.8f, {}, {}, 1.0f, juce::Colour (255, 255, 0).withAlpha ((juce::uint8) 48),
                            on, 1.0f, {});
    arrow.button.setTriggeredOnMouseDown (true);
    arrow.button.setRepeatSpeed (initialDelay, repeat, fastest);
    addAndMakeVisible (arrow.button);
    arrow.button.addListener (this);
}

// The names are those of the members, not the component names used to find parameters. An arrow
// gives its inner button, and an unknown name gives nullptr. resized uses the result directly, so
// a name added to the layout table needs an entry here as well.
juce::Component* PanelSequencer::childForPlace (const juce::String& name)
{
    const std::pair<const char*, juce::Component*> children[] = {
        { "seqModDest_k", &seqModDest_k }, { "page1_k", &page1_k }, { "page2_k", &page2_k }, { "page3_k", &page3_k },
        { "page4_k", &page4_k }, { "seqModOnly_k", &seqModOnly_k }, { "loadSequence_k", &loadSequence_k },
        { "saveSequence_k", &saveSequence_k }, { "discardChanges_k", &discardChanges_k }, { "randomize_k", &randomize_k },
        { "ratchetCount_k", &ratchetCount_k }, { "ratchetCountUp_k", &ratchetCountUp_k.button },
        { "ratchetCountDown_k", &ratchetCountDown_k.button }, { "firstStep_k", &firstStep_k },
        { "firstStepUp_k", &firstStepUp_k.button }, { "firstStepDown_k", &firstStepDown_k.button },
        { "lastStep_k", &lastStep_k }, { "lastStepUp_k", &lastStepUp_k.button }, { "lastStepDown_k", &lastStepDown_k.button },
        { "seqModAmt_k", &seqModAmt_k }, { "seqModAmtUp_k", &seqModAmtUp_k.button }, { "seqModAmtDown_k", &seqModAmtDown_k.button },
    };

    for (const auto& [memberName, child] : children)
        if (name == memberName)
            return child;

    return nullptr;
}

void PanelSequencer::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
    g.drawImage (backgroundImage, getLocalBounds().toFloat());
}

void PanelSequencer::resized()
{
    for (int n = 0; n < SequencerLayout::numColumns; ++n)
        stepColumns[(size_t) n]->setBounds (SequencerLayout::bounds (SequencerLayout::column (n), getWidth(), getHeight()));

    for (const auto& place : SequencerLayout::places())
        childForPlace (place.name)->setBounds (SequencerLayout::bounds (place, getWidth(), getHeight()));
}

//==============================================================================
void PanelSequencer::updateSequencer()
{
    // The fields come first because showSteps reads them to decide which columns are dimmed.
    showFirstAndLast();
    showSteps (processor->copyOfCurrentPreset().sequence);
}

void PanelSequencer::showFirstAndLast()
{
    const auto& manager = processor->parametersManager;

    // The values come from the host parameters, not from the preset, so an edit must set the
    // parameter before it refreshes the page, or the old step returns to the field. The parameter
    // counts from 0: a converted value of 15 is shown as 16.
    for (auto [field, id] : { std::pair<Qln52_NumSlider*, int> { &firstStep_k, PluginAudioProcessor::sequenceFirstStepId },
                              std::pair<Qln52_NumSlider*, int> { &lastStep_k, PluginAudioProcessor::sequenceLastStepId } })
    {
        field->setValue ((int) manager.convertFrom01 (id, manager.getHostValue (id)) + 1, juce::dontSendNotification);

        // The field's own display follows its value a message later; the page shows the step now.
        if (! field->getLabel()->isBeingEdited())
            field->getLabel()->setText (juce::String ((int) field->getValue()), juce::dontSendNotification);
    }
}

void PanelSequencer::showSteps (const SysexReader::CArpeg& sequence)
{
    // Both ends are in range. With the fields at 5 and 8 the limits are 4 and 7, so ids 4 to 7
    // keep their full colours and id 8 is dimmed.
    const auto first = (int) firstStep_k.getValue() - 1, last = (int) lastStep_k.getValue() - 1;

    for (auto* column : stepColumns)
    {
        column->showStep (sequence);
        column->setEnabledColours (column->getStepID() >= first && column->getStepID() <= last);
    }
}

void PanelSequencer::updateParametersFromFilter()
{
    const auto behaviour = processor->settingsFile->getValue ("KnobBehavior");

    for (auto* child : getChildren())
    {
        const auto id = processor->getParameterIDFromName (child->getName());

        if (id < 0)
            continue;

        // The value is in the parameter's own units. A slider takes it as it is, a button is on
        // unless it rounds to 0, and a chooser selects value + 1, because a ComboBox keeps id 0
        // for no selection: value 4 selects id 5.
        const auto value = processor->parametersManager.getValue (id);

        if (auto* slider = dynamic_cast<juce::Slider*> (child))
        {
            slider->setValue (value, juce::dontSendNotification);

            KnobBehaviour::apply (*slider, behaviour);
        }
        else if (auto* button = dynamic_cast<juce::Button*> (child))
            button->setToggleState (juce::roundToInt (value) != 0, juce::dontSendNotification);
        else if (auto* chooser = dynamic_cast<juce::ComboBox*> (child))
            chooser->setSelectedId (juce::roundToInt (value) + 1, juce::dontSendNotification);
    }

    // A host that moves the first or last step is shown here too, with the dimming that follows.
    updateSequencer();
}

//==============================================================================
void PanelSequencer::setParameterFromControl (const juce::String& name, float value)
{
    const auto id = processor->getParameterIDFromName (name);

    if (id >= 0)
        processor->applyParameterNotifyingHost (id, processor->parametersManager.convertTo01 (id, value), true);
}

// Also called directly by applyFile. The item id is one above the parameter value, so id 5 sets 4,
// the reverse of updateParametersFromFilter.
void PanelSequencer::comboBoxChanged (juce::ComboBox* chooser)
{
    // Inside a gesture, as the extended page's chooser of the same parameter reaches the host.
    if (const auto id = processor->getParameterIDFromName (chooser->getName()); id >= 0)
        processor->automationTimers->startAutomation (id);

    // No item selected stands for the lowest value, not for one below it.
    setParameterFromControl (chooser->getName(), (float) juce::jmax (0, chooser->getSelectedId() - 1));
}

// Must run before the caller reads the field, since Alt replaces its value. The keys are those
// held during this call, which may come later than the change itself.
void PanelSequencer::applyFieldModifiers (juce::Slider& field, int parameterId)
{
    const auto modifiers = juce::ModifierKeys::currentModifiers;

    // The value is put to its default here and now rather than by a later notification,
    // so that Alt gives one parameter change and one sequence sent.
    if (modifiers.isAltDown())
        field.setValue (processor->parametersManager.getDefaultValue (parameterId), juce::dontSendNotification);

    // The number is the drag distance in pixels for the whole range, so Shift makes dragging four
    // times finer. It is set either way, so the next change without Shift brings back 100.
    field.setMouseDragSensitivity (modifiers.isShiftDown() ? 400 : 100);

    // Unbounded movement lets a drag go on past the edge of the screen. A change need not come
    // from a drag, for instance when a file is loaded, and then there may be no dragging source.
    if (modifiers.isCtrlDown())
        if (auto* source = juce::Desktop::getInstance().getDraggingMouseSource (0))
            source->enableUnboundedMouseMovement (true, false);
}

void PanelSequencer::sliderValueChanged (juce::Slider* slider)
{
    // A field with a parameter sets it directly. The first and last step depend on each other and
    // are also stored in the preset, so they take their own route. Both routes end in the same
    // single send and refill.
    const auto id = processor->getParameterIDFromName (slider->getName());

    if (id >= 0)
    {
        applyFieldModifiers (*slider, id);
        // As on the other pages, the moves of one edit reach the host inside one gesture.
        processor->automationTimers->startAutomation (id);
        setParameterFromControl (slider->getName(), (float) slider->getValue());
    }
    else if (slider == &lastStep_k || slider == &firstStep_k)
    {
        storeFirstAndLast (slider == &lastStep_k);
    }

    processor->sendActiveSequenceToHardware();
    updateSequencer();
}

/** Keeps first <= last by moving the field that was changed, then stores both 0-based in
    the sequence and in host parameters 171 and 172. The snapped value is set without a
    notification: the handling goes on with it now, so one change sends one sequence. */
void PanelSequencer::storeFirstAndLast (bool lastMoved)
{
    // The moved field gives way, not the other one. With first at 5 and last at 8, moving first to
    // 10 puts it at 8, and moving last to 3 puts it at 5. Equal fields are allowed and leave a
    // range of one step.
    if (firstStep_k.getValue() >= lastStep_k.getValue())
        (lastMoved ? lastStep_k : firstStep_k).setValue ((lastMoved ? firstStep_k : lastStep_k).getValue(), juce::dontSendNotification);

    // The fields start at 1, so the subtraction cannot wrap the unsigned type: 1 becomes 0 and 16
    // becomes 15.
    const auto first = (juce::uint16) (firstStep_k.getValue() - 1), last = (juce::uint16) (lastStep_k.getValue() - 1);
    processor->editCurrentPreset ([first, last] (SysexReader& preset)
    {
        preset.sequence.firstStep = first;
        preset.sequence.lastStep = last;
    });

    const auto& manager = processor->parametersManager;
    // The snap leaves the other field as it was, so only the moved field's parameter has to reach
    // the host.
    const auto changed = lastMoved ? PluginAudioProcessor::sequenceLastStepId : PluginAudioProcessor::sequenceFirstStepId;
    processor->automationTimers->startAutomation (changed);
    processor->applyParameterNotifyingHost (changed, manager.convertTo01 (changed, lastMoved ? last : first), false);
}

void PanelSequencer::buttonClicked (juce::Button* button)
{
    if (button == &seqModOnly_k)
    {
        const auto id = processor->getParameterIDFromName (button->getName());
        auto* parameter = processor->getParameters()[id];
        // A click is a complete edit, so its gesture is opened and closed right here, not through
        // the automation timers that the fields use.
        parameter->beginChangeGesture();
        setParameterFromControl (button->getName(), button->getToggleState() ? 1.0f : 0.0f);
        parameter->endChangeGesture();
    }

    const juce::Button* const pages[] = { &page1_k, &page2_k, &page3_k, &page4_k };

    for (int n = 0; n < 4; ++n)
        if (button == pages[n])
        {
            // The ids must change before the refill, because a column shows the step of its own
            // id.
            currentPage = n;
            assignStepIds();
            updateSequencer();
        }

    // An arrow only moves its field; the asynchronous notification then brings the change to
    // sliderValueChanged, as a drag would. The slider clamps to its range, so an amount of 16300
    // plus 163 stops at 16383, and a click at the end of the range reports no change.
    for (auto* arrow : { &firstStepUp_k, &firstStepDown_k, &lastStepUp_k, &lastStepDown_k,
                         &seqModAmtUp_k, &seqModAmtDown_k, &ratchetCountUp_k, &ratchetCountDown_k })
        if (button == &arrow->button)
            arrow->field.setValue (arrow->field.getValue() + arrow->step, juce::sendNotificationAsync);

    if (button == &loadSequence_k)          loadSequenceFromPreset();
    else if (button == &saveSequence_k)     saveSequenceToPreset();
    else if (button == &discardChanges_k)   discardChanges();
    else if (button == &randomize_k)        randomize();

    assignStepIds();
}

void PanelSequencer::assignStepIds()
{
    // With sixteen columns, page3_k sets currentPage to 2 and the columns get the ids 32 to 47.
    for (int i = 0; i < SequencerLayout::numColumns; ++i)
        stepColumns[(size_t) i]->setStepID (currentPage * SequencerLayout::numColumns + i);
}

//==============================================================================
void PanelSequencer::discardChanges()
{
    // Carries a copy of the restored sequence out of the edit, so the step call below need not
    // reach into the preset outside editCurrentPreset.
    SysexReader::CArpeg restored;
    processor->editCurrentPreset ([this, &restored] (SysexReader& preset)
    {
        preset.sequence = processor->lastReceivedSequence;
        restored = preset.sequence;
    });

    processor->applySequenceSteps (restored);
    processor->sendActiveSequenceToHardware();
    updateSequencer();
}

void PanelSequencer::randomize()
{
    // The limits are passed as the preset counts them: fields at 1 and 16 give 0 and 15.
    const auto first = (int) firstStep_k.getValue() - 1, last = (int) lastStep_k.getValue() - 1;
    processor->editCurrentPreset ([first, last] (SysexReader& preset) { SequenceRandomizer::randomize (preset.sequence, first, last); });
    processor->sendActiveSequenceToHardware();
    updateSequencer();
}

//==============================================================================
SequenceFile::Settings PanelSequencer::currentSettings() const
{
    // The two steps are given as shown, from 1, and the ratchet count as its plain value without
    // the display offset. applyFile does not read these steps back; it takes them from the file's
    // sequence.
    SequenceFile::Settings settings;
    settings.ratchetCount = (int) ratchetCount_k.getValue();
    settings.firstStep = (int) firstStep_k.getValue();
    settings.lastStep = (int) lastStep_k.getValue();
    // The chosen item's own text: a chooser's shown text can name no item at all.
    settings.modDestination = seqModDest_k.getSelectedId() > 0 ? seqModDest_k.getItemText (seqModDest_k.getSelectedItemIndex()) : juce::String();
    settings.modAmount = (int) seqModAmt_k.getValue();
    settings.modOnly = seqModOnly_k.getToggleState();
    return settings;
}

/** The four parameter controls report their change as an edit would: the toggle at once,
    the fields and the chooser once the load is done, each setting its parameter. */
void PanelSequencer::applyFile (const SequenceFile::Contents& contents)
{
    // Each slider clips the file's value to its range. The parameter calls further down read the
    // sliders back, so the host gets the clipped value.
    const auto& settings = contents.settings;
    ratchetCount_k.setValue (settings.ratchetCount, juce::sendNotificationAsync);
    seqModDest_k.setSelectedId (SequencerDestinations::idForText (settings.modDestination), juce::sendNotificationAsync);
    seqModAmt_k.setValue (settings.modAmount, juce::sendNotificationAsync);
    // buttonClicked runs before this returns and sets the parameter, so the toggle is not repeated
    // below. An unchanged state sends no click.
    seqModOnly_k.setToggleState (settings.modOnly, juce::sendNotificationSync);

    // The parameters take the file's values now as well: a refresh of the page that comes
    // before those notifications would otherwise put the old values back into the controls,
    // and the notifications would then set the old values again.
    setParameterFromControl (ratchetCount_k.getName(), (float) ratchetCount_k.getValue());
    comboBoxChanged (&seqModDest_k);
    setParameterFromControl (seqModAmt_k.getName(), (float) seqModAmt_k.getValue());

    processor->editCurrentPreset ([&contents] (SysexReader& preset)
    {
        std::copy (std::begin (contents.sequence.steps), std::end (contents.sequence.steps), std::begin (preset.sequence.steps));
        // The steps in the sequence already count from 0, unlike those in the settings, so nothing
        // is subtracted.
        preset.sequence.firstStep = contents.sequence.firstStep;
        preset.sequence.lastStep = contents.sequence.lastStep;
    });

    processor->applySequenceSteps (contents.sequence);
    processor->sendActiveSequenceToHardware();
    updateSequencer();
}
