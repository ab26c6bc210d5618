/*
 * Builds the panel's controls from the layout table and carries values between them and the
 * processor. A moved slider or clicked toggle finds its parameter id by component name, and its
 * value goes through convertTo01 to applyParameterNotifyingHost; updateParametersFromFilter brings
 * values back without notifications. The bank switch and the preset buttons leave that path early,
 * for direct sends to the instrument or the onBankSlotChosen callback. Typed entry runs from
 * openTypedEntry through the pop-up's label to labelTextChanged, with editedParamId remembering
 * the target in between. Controls are kept in table order, since resized pairs them with their
 * rows by index.
 */
#include "PanelEditor.h"
#include "Arp_Range_k.h"
#include "BinaryData.h"
#include "Editor_HighRange.h"
#include "Filter_Slope_k.h"
#include "Glide_Osc_k.h"
#include "Glide_Type_k.h"
#include "ImageStrip.h"
#include "KnobBehaviour.h"
#include "Mod_Dest_k.h"
#include "Mod_Pitch_Dest_k.h"
#include "Osc2_KB_Ctrl_k.h"
#include "PluginProcessor.h"
#include "Qln52Slider.h"
#include "TypedValue.h"

using Kind = PanelEditorLayout::Kind;

namespace
{
    constexpr int bankOnId = 173, bankNumId = 174, panelOnId = 175;
    constexpr int presetRadioGroup = 1;

    /** A rate knob, the switch that syncs it to the clock and the clock division that
        follows the knob while the sync is on. */
    struct SyncedRate { int rate, sync, clockDivision; bool switchingSyncOnCopies; };
    // Every division follows its knob while the sync is on; only those of the last two rows are
    // also set at the moment the sync is switched on.
    constexpr SyncedRate syncedRates[] = { { 2, 3, 12, false }, { 22, 24, 26, true }, { 47, 49, 51, true } };

    std::unique_ptr<juce::Slider> createLedSelector (Kind kind, const juce::String& name)
    {
        switch (kind)
        {
            case Kind::modPitchDest:  return std::make_unique<Mod_Pitch_Dest_k> (name);
            case Kind::osc2KbCtrl:    return std::make_unique<Osc2_KB_Ctrl_k> (name);
            case Kind::filterSlope:   return std::make_unique<Filter_Slope_k> (name);
            case Kind::glideType:     return std::make_unique<Glide_Type_k> (name);
            case Kind::modDest:       return std::make_unique<Mod_Dest_k> (name);
            case Kind::glideOsc:      return std::make_unique<Glide_Osc_k> (name);
            case Kind::arpRange:      return std::make_unique<Arp_Range_k> (name);
            case Kind::highRange:     return std::make_unique<Editor_HighRange> (name);
            // These kinds get the plain slider below. The page's own calls do not bring them here:
            // createSlider handles knobs and switches itself, buttons go to createButton, and the
            // constructor skips the pop-up.
            case Kind::knob: case Kind::bigKnob: case Kind::switch6: case Kind::switch4:
            case Kind::rectangleToggle: case Kind::roundToggle: case Kind::presetButton: case Kind::popup:
                break;
        }

        return std::make_unique<Qln52Slider> (name);
    }

    juce::Slider::SliderStyle styleFor (Kind kind)
    {
        // KnobBehaviour::apply changes rotary styles only, so the linear style keeps these four
        // out of the user's knob setting.
        const bool horizontal = kind == Kind::modPitchDest || kind == Kind::osc2KbCtrl
                                || kind == Kind::filterSlope || kind == Kind::arpRange;
        return horizontal ? juce::Slider::LinearHorizontal : juce::Slider::RotaryVerticalDrag;
    }

    bool isButtonKind (Kind kind)
    {
        return kind == Kind::rectangleToggle || kind == Kind::roundToggle || kind == Kind::presetButton;
    }
}

PanelEditor::PanelEditor (PluginAudioProcessor* processorToShow)
    : processor (processorToShow)
{
    setName ("Front panel");
    // Sized before any control is made, because createButton writes each preset button into its
    // slot by index.
    presetButtons.resize (16, nullptr);

    for (const auto& entry : PanelEditorLayout::entries())
        if (entry.kind != Kind::popup)
            createControl (entry);

    // Added after the controls, so that it lies in front of them.
    popup = std::make_unique<Qln52PopValue>();
    addAndMakeVisible (*popup);

    background = ImageStrip::load (BinaryData::quillatern_52_editor_background_png, BinaryData::quillatern_52_editor_background_pngSize);
    topBar = ImageStrip::load (BinaryData::topBar_png, BinaryData::topBar_pngSize);

    // Walks the page's children, so it has to come after the last control has been added.
    setDoubleClickValues();
    popup->getLabel()->addListener (this);
    popup->hide();
    // Comes last because setSize triggers resized, which places the controls and dereferences the
    // pop-up.
    setSize (designWidth, designHeight);
}

PanelEditor::~PanelEditor()
{
    popup->getLabel()->removeListener (this);

    // Controls first, in creation order, the pop-up last.
    for (auto& control : controls)
        control.reset();
}

//==============================================================================
void PanelEditor::createControl (const PanelEditorLayout::Entry& entry)
{
    auto control = isButtonKind (entry.kind) ? createButton (entry) : createSlider (entry);
    addAndMakeVisible (*control);
    controls.push_back (std::move (control));
}

std::unique_ptr<juce::Component> PanelEditor::createSlider (const PanelEditorLayout::Entry& entry)
{
    // Any kind not named here is treated as an LED selector and takes its style from styleFor.
    const bool ledSelector = entry.kind != Kind::knob && entry.kind != Kind::bigKnob
                             && entry.kind != Kind::switch6 && entry.kind != Kind::switch4;
    auto slider = ledSelector ? createLedSelector (entry.kind, entry.name) : std::make_unique<Qln52Slider> (entry.name);

    const auto id = processor->getParameterIDFromName (entry.name);
    // A slider's name in the layout table must be a parameter's name, since the range is read from
    // that parameter's row.
    jassert (id >= 0);
    const auto& row = processor->parametersManager.getRowInfo (id);
    // The slider works in the parameter's own units and in whole steps from its minimum;
    // convertTo01 translates only when a value goes out.
    slider->setRange (row.min, row.max, 1.0);
    slider->setSliderStyle (ledSelector ? styleFor (entry.kind) : juce::Slider::RotaryVerticalDrag);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider->addListener (this);
    return slider;
}

std::unique_ptr<juce::Component> PanelEditor::createButton (const PanelEditorLayout::Entry& entry)
{
    auto button = std::make_unique<juce::ImageButton> (entry.name);

    // What a button shows comes from its look's strip; the image only has to be valid.
    const auto image = entry.kind == Kind::roundToggle
                           ? ImageStrip::load (BinaryData::pushbutton_roundOff_png, BinaryData::pushbutton_roundOff_pngSize)
                           : ImageStrip::load (BinaryData::pushbutton_rectangle_off_png, BinaryData::pushbutton_rectangle_off_pngSize);
    button->setImages (false, true, true, image, 1.0f, {}, {}, 1.0f, {}, {}, 1.0f, {});

    if (entry.kind == Kind::presetButton)
    {
        button->setRadioGroupId (presetRadioGroup);
        // The name is the button's number and must lie between 1 and 16: "1" fills index 0 and
        // "16" index 15.
        presetButtons[(size_t) juce::String (entry.name).getIntValue() - 1] = button.get();
    }
    else if (juce::String (entry.name) == "BankOn")
    {
        bankOn = button.get();
    }

    button->addListener (this);
    return button;
}

void PanelEditor::setDoubleClickValues()
{
    for (auto* child : getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child))
        {
            // With this on, a button has changed its state before buttonClicked reads it. The
            // preset buttons, being a radio group, are only switched on by a click, so pressing
            // the lit one again counts as a new choice.
            button->setClickingTogglesState (true);
        }
        else if (auto* slider = dynamic_cast<juce::Slider*> (child))
        {
            const auto id = processor->getParameterIDFromName (slider->getName());

            if (id != -1)
                slider->setDoubleClickReturnValue (true, processor->parametersManager.getDefaultValue (id));
        }
    }
}

//==============================================================================
void PanelEditor::paint (juce::Graphics& g)
{
    g.drawImage (background, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    // At the design height of 526 this gives 101.99, so the bar covers the top 102 pixels of the
    // background.
    const auto topBarHeight = juce::roundToInt (0.1939f * (float) getHeight());
    g.drawImage (topBar, juce::Rectangle<int> (0, 0, getWidth(), topBarHeight).toFloat(), juce::RectanglePlacement::stretchToFit);
}

void PanelEditor::resized()
{
    const auto& entries = PanelEditorLayout::entries();

    // The controls were created from the table's rows in order; the pop-up is its last row.
    for (size_t i = 0; i < controls.size(); ++i)
        controls[i]->setBounds (PanelEditorLayout::boundsAt (entries[i], getWidth(), getHeight()));

    popup->setBounds (PanelEditorLayout::boundsAt (entries.back(), getWidth(), getHeight()));
}

//==============================================================================
void PanelEditor::sliderValueChanged (juce::Slider* slider)
{
    const auto id = processor->getParameterIDFromName (slider->getName());

    if (id < 0)
        return;

    // Shift found down at any value change makes the rest of the drag velocity-based, even after
    // the key is let go; sliderDragEnded restores the normal mode.
    if (currentModifiers().isShiftDown())
        slider->setVelocityBasedMode (true);

    const auto value = processor->parametersManager.convertTo01 (id, (float) slider->getValue());
    processor->automationTimers->startAutomation (id);
    processor->applyParameterNotifyingHost (id, value, true);
    // Runs after the new value is applied, because it reads the rate back from the parameters.
    copySyncedRate (id);
}

/** The clock division follows a synced rate knob position for position; the host is not told. */
void PanelEditor::copySyncedRate (int rateId)
{
    auto& parameters = processor->parametersManager;

    // For example, when rate 22 moves while sync 24 is not zero, division 26 receives the host
    // value of 22. Ids that are no rate in the table change nothing.
    for (const auto& synced : syncedRates)
        if (synced.rate == rateId && parameters.getHostValue (synced.sync) != 0.0f)
            processor->applyParameter (synced.clockDivision, parameters.getHostValue (rateId), true);
}

void PanelEditor::sliderDragStarted (juce::Slider* slider)
{
    const auto id = processor->getParameterIDFromName (slider->getName());

    if (id >= 0)
    {
        // While a value is being typed, it stays meant for the control it was opened on.
        if (! popup->getLabel()->isBeingEdited())
            editedParamId = id;

        // The gesture opens, and the value goes out, at the first touch.
        sliderValueChanged (slider);

        // A pop-up still showing at another control moves to the slider being touched.
        if (popup->isVisible() && popup->getAttachedComponent() != slider)
            popup->showAt (slider, id);
    }

    // Set outside the id check, to match sliderDragEnded, which clears it for any slider.
    dragging = true;
}

void PanelEditor::sliderDragEnded (juce::Slider* slider)
{
    slider->setVelocityBasedMode (false);
    dragging = false;
}

//==============================================================================
void PanelEditor::buttonClicked (juce::Button* button)
{
    // Preset buttons are named by number, not after a parameter, so they are sorted out before the
    // lookup by name.
    if (std::find (presetButtons.begin(), presetButtons.end(), button) != presetButtons.end())
        return handlePresetButton (button);

    const bool on = button->getToggleState();

    if (button == bankOn)
    {
        // The bank choice is the instrument's panel state, not a sound parameter: the host is
        // not told, and the instrument hears it once, as its own NRPN.
        processor->applyParameter (bankOnId, on ? 1.0f : 0.0f, false);
        // The selection has to precede the value, which applies to whichever number was selected
        // last.
        processor->setSelectedParameter (6, 32);
        processor->sendValueToOnOffMSB (38, on ? 1.0f : 0.0f);
        return;
    }

    const auto id = processor->getParameterIDFromName (button->getName());

    if (id < 0)
        return;

    // Must precede sendToggle: the copy happens only while the stored sync is still 0, the state
    // before this click. Once the toggle is applied, switching on would no longer be recognised.
    copyRateIntoClockDivisionOnSync (id);
    sendToggle (id, on);
}

/** Switching an LFO's sync on starts its clock division where the rate knob stands. */
void PanelEditor::copyRateIntoClockDivisionOnSync (int syncId)
{
    auto& parameters = processor->parametersManager;

    // Switching on sync 24 copies rate 22 into division 26. Switching it off finds a stored value
    // other than 0 and copies nothing, and sync 3 is excluded by its flag.
    for (const auto& synced : syncedRates)
        if (synced.sync == syncId && synced.switchingSyncOnCopies && parameters.getHostValue (syncId) == 0.0f)
            processor->applyParameter (synced.clockDivision, parameters.getHostValue (synced.rate), processor->sendToHardware);
}

void PanelEditor::sendToggle (int id, bool on)
{
    const auto value = processor->parametersManager.convertTo01 (id, on ? 1.0f : 0.0f);

    // Ableton Live records a gesture that opens and closes at once as no automation at all.
    if (processor->getHostQuirks().abletonLive)
    {
        // Opens the gesture through the automation timers, as a slider move does, instead of
        // closing it in this same call.
        processor->automationTimers->startAutomation (id);
        processor->applyParameterNotifyingHost (id, value, true);
        return;
    }

    // The parameter id doubles as the index into the processor's parameter list.
    auto* parameter = processor->getParameters()[id];
    // The begin and end calls must enclose the value change, so that the host sees it as one
    // complete gesture.
    parameter->beginChangeGesture();
    processor->applyParameterNotifyingHost (id, value, true);
    parameter->endChangeGesture();
}

void PanelEditor::handlePresetButton (juce::Button* button)
{
    // The radio group's switching off of the previous button calls here too.
    if (! button->getToggleState())
        return;

    const int n = button->getName().getIntValue();

    // While the bank switch is lit the sixteen buttons choose a bank, counted from 0: button 1 is
    // bank 0.
    if (bankOn->getToggleState())
        return chooseBank (n - 1);

    // Sixteen slots to a bank: bank 2 and button 5 give 2 * 16 + 4 = 36, and bank 15 with button
    // 16 gives the last slot, 255.
    const auto slot = juce::jlimit (0, 255, (int) (processor->parametersManager.getValue (bankNumId) * 16.0f + (float) (n - 1)));

    if (onBankSlotChosen != nullptr)
        onBankSlotChosen (slot);
}

void PanelEditor::chooseBank (int bank)
{
    auto& parameters = processor->parametersManager;
    // The bank is stored as a plain count, not as a 0 to 1 host value; handlePresetButton
    // multiplies it by 16 to find the slot.
    parameters.setValue (bankNumId, (float) bank);
    processor->setSelectedParameter (6, 33);
    processor->sendValueToOnOffMSB (38, parameters.getValue (bankNumId));

    // Choosing a bank ends bank mode on the button, on the instrument and in the model. Without
    // dontSendNotification, buttonClicked would run and send the switching off a second time.
    bankOn->setToggleState (false, juce::dontSendNotification);
    processor->setSelectedParameter (6, 32);
    processor->sendValueToOnOffMSB (38, 0.0f);
    // No slot of the new bank has been chosen yet, and -1 makes lightPresetButton leave all
    // sixteen dark.
    processor->currentPresetNumber = -1;
    processor->applyParameter (bankOnId, 0.0f, false);
}

//==============================================================================
void PanelEditor::updateParametersFromFilter()
{
    // The preset buttons show a state worked out from several values, so they are lit apart from
    // the loop, which handles children bound to a parameter.
    lightPresetButton();
    auto& parameters = processor->parametersManager;
    const auto knobBehavior = processor->settingsFile->getValue ("KnobBehavior");

    for (auto* child : getChildren())
    {
        const auto id = processor->getParameterIDFromName (child->getName());

        if (id < 0)
            continue;

        const auto value = parameters.getValue (id);

        if (auto* slider = dynamic_cast<juce::Slider*> (child))
        {
            // Nothing is sent back, yet LED selectors still relight, since they listen to the
            // slider's value object.
            slider->setValue (value, juce::dontSendNotification);

            if (popup->getParamId() == id)
                popup->setText (parameters.getParameterText (id), id);

            // Applied on every refresh, so a changed setting reaches the knobs with the next one.
            KnobBehaviour::apply (*slider, knobBehavior);
        }
        else if (auto* button = dynamic_cast<juce::Button*> (child))
        {
            // The value is rounded first: 0.4 shows as off and 0.5 as on.
            button->setToggleState (std::roundf (value) != 0.0f, juce::dontSendNotification);
        }
        else if (auto* combo = dynamic_cast<juce::ComboBox*> (child))
        {
            // Item ids start at 1 because a combo box uses 0 for "nothing selected"; value 0 is
            // therefore item 1.
            combo->setSelectedId (juce::roundToInt (value) + 1, juce::dontSendNotification);
        }
    }
}

void PanelEditor::lightPresetButton()
{
    // In bank mode the lit button is the bank's, so bank 2 lights button 3. Otherwise it is the
    // preset's place within its bank: preset 37 leaves 5 and lights button 6.
    auto& parameters = processor->parametersManager;

    // The remainder keeps the dividend's sign, so "no preset" (-1) lights nothing.
    int lit = parameters.getHostValue (bankOnId) != 0.0f ? (int) parameters.getValue (bankNumId) % 16 + 1
                                                          : processor->currentPresetNumber % 16 + 1;

    // No button has the number 0, so all go dark.
    if (parameters.getHostValue (panelOnId) != 0.0f)
        lit = 0;

    // Silent on purpose of the click path: a notification would reach handlePresetButton and
    // choose a slot or bank during a mere refresh.
    for (size_t i = 0; i < presetButtons.size(); ++i)
        presetButtons[i]->setToggleState ((int) i + 1 == lit, juce::dontSendNotification);
}

//==============================================================================
void PanelEditor::mouseDoubleClick (const juce::MouseEvent&)
{
    // Where the pointer is now, not the event's own component: the knob forwards its own.
    openTypedEntry (getComponentAt (getMouseXYRelative()));
}

void PanelEditor::openTypedEntry (juce::Component* control)
{
    // The control is null when the pointer has left the page by the time it is looked up.
    if (control == nullptr || currentModifiers().isAltDown())
        return;

    const auto id = processor->getParameterIDFromName (control->getName());

    if (id < 0 || processor->parametersManager.getRowInfo (id).type == ParametersManager::Type::stepped)
        return;

    // The text goes in before the editor opens, because the label's editor starts with the label's
    // current text.
    popup->setText (processor->parametersManager.getParameterText (id), id);
    // labelTextChanged applies the typed text to this id, whichever control the pointer is over by
    // then.
    editedParamId = id;
    popup->showAt (control, editedParamId);
    popup->getLabel()->showEditor();
}

void PanelEditor::labelTextChanged (juce::Label* label)
{
    if (label != popup->getLabel())
        return;

    auto& parameters = processor->parametersManager;

    // Before the first touch or typed entry the id is -1, and then the text is dropped.
    if (editedParamId >= 0 && editedParamId < parameters.getNumParameters())
    {
        // Empty when the text is refused; the label then gets the parameter's present text back,
        // silently, so this handler is not called again.
        const auto value = TypedValue::toHostValue (parameters, editedParamId, label->getText());

        // Typed values reach the instrument; the host hears of them only by reading the parameter.
        if (value.has_value())
            processor->applyParameter (editedParamId, *value, true);
        else
            label->setText (parameters.getParameterText (editedParamId), juce::dontSendNotification);
    }

    // Reached for accepted and refused text alike, so one entry is one attempt.
    popup->hide();
}

bool PanelEditor::keyPressed (const juce::KeyPress& key)
{
    // Other keys are reported as unhandled and can travel on to the parent.
    if (key != juce::KeyPress::escapeKey)
        return false;

    auto* label = popup->getLabel();

    // Passing true discards the typed text, so labelTextChanged is not called and the parameter
    // keeps its value.
    if (label->isBeingEdited())
        label->hideEditor (true);

    popup->hide();
    // Escape counts as handled even when no pop-up was showing.
    return true;
}
