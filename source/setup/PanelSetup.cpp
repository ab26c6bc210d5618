/*
 * Builds the page of global settings and keeps it in step with the instrument and the settings
 * file. A control's name ties it to a row of the processor's globalSettingsTree and to a key in
 * the file: an edit goes through sendSetting to both the instrument and the file, and
 * recallSettingsFromPrefs brings stored values back to the controls by the same name. Recalls are
 * put off during a drag and for a while after an edit, and the instrument is then asked again. The
 * MIDI port choosers, the factory restore and the calibration key have their own paths through the
 * processor. Controls must be created in the order of SetupLayout's rows, since their position in
 * the list is what gives them their bounds.
 */
#include "PanelSetup.h"
#include "BinaryData.h"
#include "Dialogs.h"
#include "EmbeddedFonts.h"
#include "ImageStrip.h"
#include "SteadyComboBox.h"
#include "PluginProcessor.h"
#include "Qln52_NumSlider.h"
#include "SetupLayout.h"
#include "SetupVarianceSlider.h"
#include "Setup_OutFiltersSwitch.h"
#include "Setup_UsbDinSwitch.h"
#include "Setup_arp_midi_output_mode.h"
#include "Setup_arp_transpose_main.h"
#include "Setup_keyboard_priority.h"
#include "Setup_knob_mode_k.h"
#include "Setup_send_clockSwitch.h"

namespace
{
    // The alpha byte is 00, so nothing of the track is seen.
    const juce::Colour transparentTrack (0x00ffffff);
    // The version read-outs, in the captions' face: light enough for 4.5 : 1 against the panel.
    constexpr juce::uint32 versionTextColour = 0xff9a9a9a;
    // The maximum is the largest number two 7-bit halves can carry, 127 * 128 + 127. A step of 128
    // moves the high half by one and leaves the low half: 300 is 2 and 44, and 428 is 3 and 44.
    constexpr int pressureMaximum = 16383, pressureStep = 128;

    // Both ends are included, so 1 to 16 gives sixteen items.
    juce::StringArray numbered (int from, int to)
    {
        juce::StringArray items;

        for (int n = from; n <= to; ++n)
            items.add (juce::String (n));

        return items;
    }

    /** " 0" to " 9", then "10" to "31": the scales as the instrument's display numbers them. */
    juce::StringArray tuningScales()
    {
        juce::StringArray items;

        for (int n = 0; n <= 31; ++n)
            items.add (juce::String (n).paddedLeft (' ', 2));

        return items;
    }
}

PanelSetup::PanelSetup (PluginAudioProcessor* processorToUse)
    : processor (processorToUse)
{
    // Comes first because everything below uses the pointers it fills in, including resized, which
    // setSize calls.
    createControls();
    backgroundImage = ImageStrip::load (BinaryData::setup_background_png, BinaryData::setup_background_pngSize);
    setSize (designWidth, designHeight);

    for (auto* slider : { lcd_contrast, led_brightness })
        slider->setLookAndFeel (&sliderThumbLook);

    sliderIsDragging = false;
    // The processor keeps ownership; the page holds a plain pointer and must not outlive it.
    settingsFile = processor->settingsFile.get();
    // Not connected until the instrument has answered this editor.
    saveSetting ("HardwareIsConnected", false);
    setUpButtons();

    editorVersion_l->setText ("Editor " + juce::String (versionString), juce::dontSendNotification);
    editorVersion_l->setTooltip ("Software v" + juce::String (versionString));

    // The lists are filled before the remembered names are shown, so that a name still present
    // selects its item instead of standing as mere text.
    fillMidiPortCombos();
    showRememberedChoices();
    styleApplied = false;
    // Runs once: timerCallback stops it and then asks for the settings.
    startTimer (globalRequestTimer, firstGlobalRequestMs);
}

PanelSetup::~PanelSetup()
{
    stopTimer (editGuardTimer);
    stopTimer (globalRequestTimer);
    stopTimer (restoreRequestTimer);

    // In creation order, and all of them before the looks they may use.
    for (auto& control : controls)
        control.reset();
}

//==============================================================================
template <typename Control>
Control* PanelSetup::own (std::unique_ptr<Control> control)
{
    // The list takes ownership and the returned pointer stays valid as long as the list holds the
    // control. The place in the list matters too: resized gives the control at index i the
    // layout's row i.
    auto* raw = control.get();
    addAndMakeVisible (*raw);
    controls.push_back (std::move (control));
    return raw;
}

void PanelSetup::createControls()
{
    // The order of the calls in this method is the order of the layout's rows. A control added or
    // moved here needs the same change there, or the bounds of those after it shift by one.
    send_clock = addLedSwitch<Setup_send_clockSwitch> ("send_clock", 2);
    arp_midi_output_mode = addLedSwitch<Setup_arp_midi_output_mode> ("arp_midi_output_mode", 1);
    editorVersion_l = addVersionLabel ({}, versionTextColour, juce::Justification::centredLeft);
    midiOutput_k = addChooser ("MidiOutputs", portPrompt);
    midiInput_k = addChooser ("Midiinputs", portPrompt);
    firmwareVersion_l = addVersionLabel ("Disconnected", versionTextColour, juce::Justification::centredRight);
    firmwareVersion_l->setTooltip ("Firmware v");

    echoMidiFromHost_k = addChooser ("EchoMIDIFromHost", "CHOOSE");
    echoMidiFromHost_k->addItemList ({ "Off", "On" }, 1);
    // With an empty name it matches no row of the table, so sendSetting passes it by; its choice
    // is only kept in the settings file, as text.
    knobBehavior_k = addChooser ({}, {});
    knobBehavior_k->addItemList ({ "Rotary", "Vertical" }, 1);

    // Nameless like the knob chooser: these two keys are actions, not settings, and a recall
    // leaves them alone.
    restoreGlobals_k = addPushButton ({});
    noteCalibration_k = addPushButton ({});
    // No pointers are kept to these buttons; clicks and recalls find their settings by name.
    createSettingButtons ({ "tune_pot_edit", "load_preset_modwheel", "menu_wrap", "midi_out_keys", "midi_out_wheels",
                            "midi_out_panel", "seq_latch_restart", "seq_delay_pgm_chg", "arp_phase_mode",
                            "program_change_Rx", "program_change_Tx", "local_ctl_panel", "local_ctl_wheels",
                            "local_ctl_keys", "send_start_stop", "follow_spp" });

    // The instrument's contrast runs to 127, whatever the table says.
    lcd_contrast = addLinearSlider ("lcd_contrast", 127);
    led_brightness = addLinearSlider ("led_brightness", 255);
    // A skew above 1 gives the upper values more of the track: halfway along, the value is about
    // 155 of 255 instead of 127.
    led_brightness->setSkewFactor (1.4);

    addLedSwitch<Setup_keyboard_priority> ("keyboard_priority", 3);
    addLedSwitch<Setup_knob_mode> ("knob_mode", 2);
    addLedSwitch<Setup_arp_transpose_main> ("arp_transpose_main", 1);

    for (auto* path : { "MidiPathDINMerge", "MidiPathUSBMerge", "MidiPathOut", "MidiPathIn" })
        addLedSwitch<Setup_UsbDinSwitch> (path, 3);

    // The table allows 2 for the resolution; the instrument offers only 7 and 14 bit.
    addLedSwitch<Setup_OutFiltersSwitch> ("midi_out_cc14b", 1);
    addLedSwitch<Setup_OutFiltersSwitch> ("midi_out_nrpn", 1);
    createSettingButtons ({ "step_display_chase" });

    // Ids count from 1 and sendSetting gets the id less one, so "OFF" is sent as 0 and "16" as 16.
    // In the next chooser, which has no "OFF", "1" is sent as 0.
    auto polyNumbers = numbered (1, 16);
    polyNumbers.insert (0, "OFF");
    addSettingChooser ("poly_voice_number", polyNumbers, 1);
    addSettingChooser ("poly_voice_max", numbered (1, 16), 1);
    // "ALL" follows channel 16, so it has id 17 and is sent as 16, while channel 1 is sent as 0.
    auto channelsIn = numbered (1, 16);
    channelsIn.add ("ALL");
    addSettingChooser ("midi_channel_in", channelsIn, 1);
    addSettingChooser ("midi_channel_out", numbered (1, 16), 1);
    // 32 scales, one more than the table lists.
    addSettingChooser ("tuning_scale", tuningScales(), 1)->addSeparator();

    pressure_min = addPressureField ("pressure_min");
    pressure_max = addPressureField ("pressure_max");
    pressure_slew = addPressureField ("pressure_slew");
    auto variance = std::make_unique<SetupVarianceSlider> ("pitch_variance_int");
    variance->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    // The top of 400 needs both halves of the message: it is sent as 3 and 16.
    listenAsSetting (*own (std::move (variance)), 400);

    kbControllerInput_k = addChooser ("MidiOutputs", portPrompt);
    pressureMinUp_k = addArrow (true);
    pressureMinDown_k = addArrow (false);
    pressureMaxUp_k = addArrow (true);
    pressureMaxDown_k = addArrow (false);
    pressureSlewUp_k = addArrow (true);
    pressureSlewDown_k = addArrow (false);

    // Catches, in debug builds, a control added without a layout row or the reverse.
    jassert ((int) controls.size() == SetupLayout::numControls);
}

void PanelSetup::createSettingButtons (std::initializer_list<const char*> names)
{
    for (auto* name : names)
        addPushButton (name);
}

void PanelSetup::listenAsSetting (juce::Slider& slider, int maximum)
{
    // Whole steps only, because sendSetting carries integers.
    slider.setRange (0.0, maximum, 1.0);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.addListener (this);
}

template <typename Switch>
juce::Slider* PanelSetup::addLedSwitch (const juce::String& name, int topValue)
{
    auto* ledSwitch = own (std::make_unique<Switch> (name));
    ledSwitch->setSliderStyle (juce::Slider::Rotary);
    ledSwitch->setColour (juce::Slider::trackColourId, transparentTrack);
    // The top value is one less than the number of positions, since they count from 0: a top of 3
    // gives four.
    listenAsSetting (*ledSwitch, topValue);
    return ledSwitch;
}

juce::Slider* PanelSetup::addLinearSlider (const juce::String& name, int maximum)
{
    auto* slider = own (std::make_unique<juce::Slider> (name));
    slider->setSliderStyle (juce::Slider::LinearHorizontal);
    slider->setColour (juce::Slider::trackColourId, transparentTrack);
    listenAsSetting (*slider, maximum);
    return slider;
}

Qln52_NumSlider* PanelSetup::addPressureField (const juce::String& name)
{
    auto* field = own (std::make_unique<Qln52_NumSlider> (name));
    field->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    listenAsSetting (*field, pressureMaximum);
    return field;
}

juce::ComboBox* PanelSetup::addChooser (const juce::String& name, const juce::String& nothingSelected)
{
    auto* chooser = own (std::make_unique<SteadyComboBox> (name));
    chooser->setEditableText (false);
    chooser->setJustificationType (juce::Justification::centredLeft);
    chooser->setTextWhenNothingSelected (nothingSelected);
    chooser->setTextWhenNoChoicesAvailable (noChoicesText);
    chooser->addListener (this);
    return chooser;
}

juce::ComboBox* PanelSetup::addSettingChooser (const juce::String& name, const juce::StringArray& items, int firstId)
{
    auto* chooser = addChooser (name, "0");
    // comboBoxChanged sends the id less one and showStoredValue adds it back, so a first id of 1
    // makes the first item stand for 0.
    chooser->addItemList (items, firstId);
    return chooser;
}

juce::ImageButton* PanelSetup::addPushButton (const juce::String& name)
{
    const auto key = ImageStrip::load (BinaryData::pushbutton_rectangle_off_png, BinaryData::pushbutton_rectangle_off_pngSize);
    auto* button = own (std::make_unique<juce::ImageButton> (name));
    // The hover picture is left empty, and ImageButton then falls back on the normal one.
    button->setImages (false, true, true, key, 1.0f, {}, {}, 1.0f, {}, key, 1.0f, {});
    button->addListener (this);
    return button;
}

juce::ImageButton* PanelSetup::addArrow (bool up)
{
    const auto off = up ? ImageStrip::load (BinaryData::arrow_upOff_10px_png, BinaryData::arrow_upOff_10px_pngSize)
                        : ImageStrip::load (BinaryData::arrow_downOff_10px_png, BinaryData::arrow_downOff_10px_pngSize);
    const auto on = up ? ImageStrip::load (BinaryData::arrow_upOn_10px_png, BinaryData::arrow_upOn_10px_pngSize)
                       : ImageStrip::load (BinaryData::arrow_downOn_10px_png, BinaryData::arrow_downOn_10px_pngSize);
    // Left without a name on purpose of the lookup: buttonClicked calls sendSetting for arrows as
    // well, and a nameless control finds no row there. The value is sent by the pressure field the
    // arrow moves.
    auto* arrow = own (std::make_unique<juce::ImageButton>());
    // Slightly faded at rest, at full strength with a yellow tint under the mouse, and the lit
    // picture while pressed.
    arrow->setImages (false, true, true, off, 0.8f, {}, off, 1.0f, juce::Colour (0x30ffff00), on, 1.0f, {});
    arrow->addListener (this);
    return arrow;
}

juce::Label* PanelSetup::addVersionLabel (const juce::String& text, juce::uint32 colour, juce::Justification justification)
{
    // The component name is empty and only the text is set, so a recall does not take the label
    // for a setting.
    auto* label = own (std::make_unique<juce::Label> (juce::String(), text));
    label->setColour (juce::Label::textColourId, juce::Colour (colour));
    label->setJustificationType (justification);
    label->setEditable (false, false, false);
    return label;
}

/** Every button toggles, except the momentary restore key and the arrows, which step while held. */
void PanelSetup::setUpButtons()
{
    // All buttons get the toggle first and the exceptions are taken back below, so the order of
    // these steps matters.
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->setClickingTogglesState (true);

    for (auto* arrow : { pressureMinUp_k, pressureMinDown_k, pressureMaxUp_k, pressureMaxDown_k, pressureSlewUp_k, pressureSlewDown_k })
    {
        arrow->setClickingTogglesState (false);
        arrow->setTriggeredOnMouseDown (true);
        // A held arrow repeats after 700 ms, then every 150 ms, speeding up to no less than 50 ms
        // between steps.
        arrow->setRepeatSpeed (700, 150, 50);
    }

    restoreGlobals_k->setClickingTogglesState (false);
}

void PanelSetup::showRememberedChoices()
{
    const std::pair<const char*, juce::ComboBox*> remembered[] = {
        { "DefaultMidiInput", midiInput_k }, { "DefaultMidiOutput", midiOutput_k }, { "KbControllerInput", kbControllerInput_k }
    };

    // Shown even when the port is gone, so the musician sees what is missing.
    for (const auto& [key, chooser] : remembered)
        if (const auto name = settingsFile->getValue (key); name.isNotEmpty())
            chooser->setText (name, juce::dontSendNotification);

    echoMidiFromHost_k->setSelectedItemIndex (settingsFile->getBoolValue ("EchoMIDIFromHost", false) ? 1 : 0,
                                              juce::dontSendNotification);
    // Unlike the choices above, this one is announced, so comboBoxChanged runs for it later and
    // stores the same text again.
    knobBehavior_k->setText (settingsFile->getValue ("KnobBehavior"), juce::sendNotificationAsync);
}

//==============================================================================
void PanelSetup::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
    g.drawImage (backgroundImage, 0, 0, getWidth(), getHeight(), 0, 0, backgroundImage.getWidth(), backgroundImage.getHeight());
}

void PanelSetup::resized()
{
    const auto& rows = SetupLayout::rows();

    // Stops at the shorter of the two lists, so a mismatch leaves the controls at the end without
    // bounds instead of reading past the rows.
    for (size_t i = 0; i < controls.size() && i < rows.size(); ++i)
        controls[i]->setBounds (rows[i].boundsIn (getWidth(), getHeight()));

    // Done after the bounds are set, because the font size is taken from the label's new height.
    for (auto* label : { firmwareVersion_l, editorVersion_l })
        label->setFont (EmbeddedFonts::caption ((float) label->getHeight()));
}

//==============================================================================
void PanelSetup::timerCallback (int timerId)
{
    // Handled before the stop below, since this timer may have to be started again for the time
    // still missing.
    if (timerId == restoreRequestTimer)
        return requestSettingsOnceTheRestoreHasSettled();

    // The other timers act once. The stop must also come before askAgainForSkippedSettings, which
    // does nothing while the edit guard is still running.
    stopTimer (timerId);

    if (timerId == globalRequestTimer)
        processor->requestGlobal();
    else if (timerId == editGuardTimer)
        askAgainForSkippedSettings();
}

/** A recall put off under the musician's hand is asked for anew, not run from what is stored:
    a reply to a request older than the edit may have been stored meanwhile, and the instrument
    now holds every edit. */
void PanelSetup::askAgainForSkippedSettings()
{
    // Called both when the guard ends and when a drag ends, and the later of the two does the
    // asking. A slider released soon after its last change leaves it to the timer; one held still
    // beyond the guard leaves it to sliderDragEnded.
    if (! recallSkipped || sliderIsDragging || isTimerRunning (editGuardTimer))
        return;

    recallSkipped = false;
    processor->requestGlobal();
}

juce::ValueTree PanelSetup::rowOf (const juce::String& controlName) const
{
    // A row without a name reads as empty text, so without this test a nameless control would
    // match it. If two rows share a name, the first one counts.
    if (controlName.isNotEmpty())
        for (const auto& row : processor->globalSettingsTree)
            if (row["Name"].toString() == controlName)
                return row;

    return {};
}

int PanelSetup::sysexIdOf (const juce::String& controlName) const
{
    // An unknown name gives an invalid tree, whose properties read as empty, so a missing row and
    // a missing id both end as -1.
    const auto sysexId = rowOf (controlName)["SysexID"].toString();
    return sysexId.isEmpty() ? -1 : sysexId.getIntValue();
}

/** Nothing when the control is no setting, or when the value is none the message can carry:
    a chooser with nothing chosen (-1) or a number beyond two 7-bit halves would otherwise
    reach the instrument as some other value. What is sent is also what the stored mirror
    holds from now on: the instrument does not report it back, and a recall prompted by some
    other setting would otherwise show the old value again. Every kind of edit holds recalls
    off for a while: an answer to a request sent before it, a chooser's or a switch's as much
    as a slider's, still carries the old value. */
void PanelSetup::sendSetting (const juce::Component& control, int value)
{
    const auto sysexId = sysexIdOf (control.getName());

    if (sysexId < 0 || ! juce::isPositiveAndBelow (sysexId, 128) || ! juce::isPositiveAndBelow (value, 128 * 128))
        return;

    // The value goes as high and low 7-bit halves: 1000 becomes 7 and 104, since 7 * 128 + 104 =
    // 1000.
    processor->sendGlobalSysexToHardware (sysexId, value / 128, value % 128);
    saveSetting (control.getName(), value);
    // Each change starts the time anew, so during a drag it counts from the latest value sent.
    startTimer (editGuardTimer, editGuardMs);
}

void PanelSetup::sliderValueChanged (juce::Slider* slider)
{
    sendSetting (*slider, (int) slider->getValue());
}

// The guard timer alone would run out while a slider is held without moving; this flag keeps
// recalls off until it is let go.
void PanelSetup::sliderDragStarted (juce::Slider*)  { sliderIsDragging = true; }

void PanelSetup::sliderDragEnded (juce::Slider*)
{
    // Cleared first, because askAgainForSkippedSettings returns at once while it is set.
    sliderIsDragging = false;
    askAgainForSkippedSettings();
}

void PanelSetup::saveSetting (const juce::String& key, const juce::var& value)
{
    settingsFile->setValue (key, value);
    settingsFile->saveIfNeeded();
}

//==============================================================================
void PanelSetup::comboBoxChanged (juce::ComboBox* chooser)
{
    // Runs for every chooser. With nothing selected the id is 0, which gives -1, and sendSetting
    // refuses that.
    sendSetting (*chooser, chooser->getSelectedId() - 1);

    if (chooser == midiInput_k || chooser == midiOutput_k || chooser == kbControllerInput_k)
        choosePort (chooser);
    else if (chooser == echoMidiFromHost_k)
        saveSetting ("EchoMIDIFromHost", echoMidiFromHost_k->getSelectedItemIndex());
    else if (chooser == knobBehavior_k)
        saveSetting ("KnobBehavior", knobBehavior_k->getText());
}

void PanelSetup::choosePort (juce::ComboBox* chooser)
{
    // Copied, since the message box answers later and the chooser's text may have changed by then.
    const auto portName = chooser->getText();
    juce::Component::SafePointer<PanelSetup> page (this);

    if (chooser == midiInput_k)
    {
        if (portName != kbControllerInput_k->getText())
            return openMainInput (portName);

        // One port cannot feed both inputs: the keyboard controller gives way.
        Dialogs::showMessage ("Warning", "MIDI port was already selected as KB Controller.\nThis will replace the KB Controller input.",
                              [page, portName]
                              {
                                  if (page == nullptr)
                                      return;

                                  // The keyboard controller's input is closed before the main
                                  // input opens the same port.
                                  page->dropKeyboardController();
                                  page->openMainInput (portName);
                              });
    }
    else if (chooser == midiOutput_k)
    {
        // The output is opened first, so that the request for the panel sound has the new port to
        // go to.
        processor->openMidiOut (portName, true);
        processor->requestPanelSound();
        markPort (midiOutput_k);
    }
    else if (portName == midiInput_k->getText())
    {
        Dialogs::showMessage ("Warning", "MIDI port already selected as MIDI input.",
                              [page]
                              {
                                  if (page != nullptr)
                                      page->dropKeyboardController();
                              });
    }
    else
    {
        // The last argument tells the inputs apart: 2 is the keyboard controller, 1 the main
        // input.
        processor->openMidiIn (portName, true, 2);
        markPort (kbControllerInput_k);
    }
}

void PanelSetup::openMainInput (const juce::String& portName)
{
    processor->openMidiIn (portName, true, 1);
    processor->requestPanelSound();
    markPort (midiInput_k);
}

/** Back to "None", which reaches the chooser's handler later and is remembered there; the
    input itself is closed at once, through the processor. */
void PanelSetup::dropKeyboardController()
{
    // Id 1 is the "None" item that fillMidiPortCombos puts first in this chooser.
    kbControllerInput_k->setSelectedId (1, juce::sendNotificationAsync);
    processor->openMidiIn ("None", false, 2);
}

//==============================================================================
void PanelSetup::buttonClicked (juce::Button* button)
{
    // The two action keys return early, so they never reach the setting path below.
    if (button == restoreGlobals_k)
        return askToRestoreFactorySettings();

    if (button == noteCalibration_k)
        return calibrationToggled();

    // Both calls run for every remaining button, but only one has an effect: a setting's button
    // matches no arrow, and an arrow has no name to find a row by.
    stepPressureField (button);
    sendSetting (*button, button->getToggleState() ? 1 : 0);
}

void PanelSetup::askToRestoreFactorySettings()
{
    juce::Component::SafePointer<PanelSetup> page (this);
    Dialogs::askOkCancel ("Warning", "This will restore all global settings to factory default values.\n\nAre you sure ?",
                          [page] (bool ok)
                          {
                              if (page != nullptr && ok)
                                  page->restoreFactorySettings();
                          });
}

void PanelSetup::restoreFactorySettings()
{
    // Queued before the byte count is read below, so that the count includes this message.
    processor->createAndSendSysex ("F0 04 0C 1D F7");
    juce::Component::SafePointer<PanelSetup> page (this);

    // The queue tells when the restore has left, on its sending thread: the page hears it on
    // the message thread.
    processor->callWhenSentToInstrument (processor->bytesQueuedToInstrument(), [page]
    {
        // The time is taken here, on the sending thread, so any wait for the message thread counts
        // towards the delay. The page pointer is tested only once the message thread runs the
        // inner function.
        juce::MessageManager::callAsync ([page, leftAtMs = juce::Time::getMillisecondCounterHiRes()]
        {
            if (page != nullptr)
                page->waitForTheRestoreToSettle (leftAtMs);
        });
    });
}

void PanelSetup::waitForTheRestoreToSettle (double leftAtMs)
{
    // Set before the timer starts, because its tick measures the wait from this time.
    restoreLeftAtMs = leftAtMs;
    startTimer (restoreRequestTimer, restoreRequestDelayMs);
}

void PanelSetup::requestSettingsOnceTheRestoreHasSettled()
{
    // The instrument needs a moment after the restore before it can report what it restored;
    // the moment is counted from when the restore left, since the queue may hold it back.
    // A timer's first tick can come early, so the moment is measured.
    const auto waited = juce::Time::getMillisecondCounterHiRes() - restoreLeftAtMs;

    // Starts the timer again for the rest, rounded up so that it does not fall short: 1.4 ms left
    // becomes 2. The lower limit of 1 keeps the interval above zero.
    if (waited < restoreRequestDelayMs)
        return startTimer (restoreRequestTimer, juce::jmax (1, (int) std::ceil (restoreRequestDelayMs - waited)));

    // timerCallback returned to this method before its own stop, so the timer has to be stopped
    // here or the request would repeat.
    stopTimer (restoreRequestTimer);
    processor->requestGlobal();
}

void PanelSetup::calibrationToggled()
{
    // The key has already toggled when this runs, so "off" means the musician has just ended the
    // calibration; that needs no question, while starting it does.
    if (! noteCalibration_k->getToggleState())
    {
        processor->createAndSendSysex ("F0 04 0C 13 F7");
        return;
    }

    juce::Component::SafePointer<PanelSetup> page (this);
    Dialogs::askOkCancel ("Warning", "This will start the note calibration of the instrument.\n\nAre you sure ?",
                          [page] (bool ok)
                          {
                              if (page == nullptr)
                                  return;

                              // On a refusal the key goes back without a notification, since
                              // nothing was started; an announced change would come back here as a
                              // click and send the message for ending.
                              if (ok)
                                  page->processor->createAndSendSysex ("F0 04 0C 12 48 74 F7");
                              else
                                  page->noteCalibration_k->setToggleState (false, juce::dontSendNotification);
                          });
}

void PanelSetup::stepPressureField (juce::Button* arrow)
{
    // Each arrow is paired with its field and the signed step. The result is held to the field's
    // range: 16300 plus 128 stops at 16383, and 100 minus 128 stops at 0. A field already at its
    // limit does not change, so nothing is sent; otherwise sliderValueChanged sends the new value
    // shortly after.
    const std::tuple<juce::Button*, Qln52_NumSlider*, int> arrows[] = {
        { pressureMinUp_k, pressure_min, pressureStep },   { pressureMinDown_k, pressure_min, -pressureStep },
        { pressureMaxUp_k, pressure_max, pressureStep },   { pressureMaxDown_k, pressure_max, -pressureStep },
        { pressureSlewUp_k, pressure_slew, pressureStep }, { pressureSlewDown_k, pressure_slew, -pressureStep },
    };

    for (const auto& [button, field, step] : arrows)
        if (button == arrow)
            field->setValue (juce::jlimit (field->getMinimum(), field->getMaximum(), field->getValue() + step),
                             juce::sendNotificationAsync);
}

//==============================================================================
bool PanelSetup::comboContainText (juce::ComboBox* chooser, juce::String text)
{
    // Letter case is ignored, so a remembered port name that differs only in case still counts as
    // present.
    for (int i = 0; i < chooser->getNumItems(); ++i)
        if (chooser->getItemText (i).equalsIgnoreCase (text))
            return true;

    return false;
}

bool PanelSetup::markPort (juce::ComboBox* chooser)
{
    const auto listed = comboContainText (chooser, chooser->getText());
    // The chooser keeps its text either way; the red look is what tells that the port is not in
    // the list.
    chooser->setLookAndFeel (listed ? static_cast<juce::LookAndFeel*> (&comboLook) : &comboLookRed);
    return listed;
}

/** An unlisted main input also means no instrument to talk to, which the firmware label
    and the librarian say. */
void PanelSetup::markPorts()
{
    if (! markPort (midiInput_k))
    {
        firmwareVersion_l->setText ("Disconnected", juce::dontSendNotification);

        if (onMainInputMissing != nullptr)
            onMainInputMissing();
    }

    markPort (midiOutput_k);
    markPort (kbControllerInput_k);
}

void PanelSetup::fillMidiPortCombos()
{
    // Read before the lists are cleared, because clearing a chooser also empties its text.
    const auto input = midiInput_k->getText(), keyboard = kbControllerInput_k->getText(), output = midiOutput_k->getText();

    // Without notifications here and below, since comboBoxChanged would take the refill for a
    // choice and open ports.
    for (auto* chooser : { midiInput_k, kbControllerInput_k, midiOutput_k })
        chooser->clear (juce::dontSendNotification);

    kbControllerInput_k->addItem ("None", 1);
    kbControllerInput_k->addSeparator();

    for (int i = 0; i < processor->midiInputNames.size(); ++i)
    {
        midiInput_k->addItem (processor->midiInputNames[i], i + 1);
        // One higher than in the main input's list, because "None" holds id 1: the first port is
        // id 1 there and id 2 here.
        kbControllerInput_k->addItem (processor->midiInputNames[i], i + 2);
    }

    for (int i = 0; i < processor->midiOutputNames.size(); ++i)
        midiOutput_k->addItem (processor->midiOutputNames[i], i + 1);

    // Put back by name, not by id, since ids shift when a port comes or goes. A name no longer
    // listed stays visible as text, and markPorts then gives it the red look.
    midiInput_k->setText (input, juce::dontSendNotification);
    kbControllerInput_k->setText (keyboard, juce::dontSendNotification);
    midiOutput_k->setText (output, juce::dontSendNotification);
    promptForPorts();
    markPorts();
}

/** Where the computer has no MIDI system the lists stay empty; the choosers say why. */
void PanelSetup::promptForPorts()
{
    // Both texts are set each time the lists are refilled, so a prompt from an earlier state does
    // not linger.
    const bool midiSystem = processor->getMidiRoute().hasMidiSystem();

    for (auto* chooser : { midiInput_k, kbControllerInput_k, midiOutput_k })
    {
        chooser->setTextWhenNothingSelected (midiSystem ? portPrompt : noMidiSystemPrompt);
        chooser->setTextWhenNoChoicesAvailable (midiSystem ? noChoicesText : noMidiSystemPrompt);
    }
}

//==============================================================================
void PanelSetup::recallSettingsFromPrefs()
{
    // A recall now could move a slider under the hand or show a value from before the edit, so it
    // is only noted for askAgainForSkippedSettings.
    if (sliderIsDragging || isTimerRunning (editGuardTimer))
    {
        recallSkipped = true;
        return;
    }

    recallSkipped = false;
    // Stays true unless showFirmwareVersion finds a malformed reply.
    bool controlsToo = true;
    showFirmwareVersion (settingsFile->getValue ("FirmwareVersion"), controlsToo);

    if (! controlsToo)
        return;

    // Goes by name, so children without a row in the table, such as the arrows and the version
    // labels, are passed over.
    for (auto* child : getChildren())
        if (rowOf (child->getName()).isValid())
            showStoredValue (*child, settingsFile->getValue (child->getName()));

    // Comes after the firmware text, because a missing main input replaces that text with
    // "Disconnected".
    markPorts();
}

/** A malformed reply leaves everything else as it was: the stored values did not change. */
void PanelSetup::showFirmwareVersion (const juce::String& stored, bool& controlsToo)
{
    // Written for an ordinary version first; the two special texts below then replace what does
    // not fit them. When disconnected, the controls are still shown from the stored values.
    firmwareVersion_l->setText ("Firmware " + stored, juce::dontSendNotification);
    firmwareVersion_l->setTooltip ("Firmware v" + stored);

    if (stored.startsWith ("disconnected"))
    {
        firmwareVersion_l->setTooltip ("Hardware disconnected");
        firmwareVersion_l->setText ("Disconnected", juce::dontSendNotification);
    }
    else if (stored.startsWith ("Invalid sysex: "))
    {
        firmwareVersion_l->setTooltip (stored);
        controlsToo = false;
    }
}

/** Sliders take the number (0 for nothing stored), choosers the item one above it (the
    first item for nothing stored), buttons whether it is non-zero (unchanged for nothing). */
void PanelSetup::showStoredValue (juce::Component& control, const juce::String& stored)
{
    // Nothing here notifies, because a recalled value would otherwise pass through sendSetting, go
    // back to the instrument and start the edit guard.
    if (auto* slider = dynamic_cast<juce::Slider*> (&control))
        slider->setValue (stored.isNotEmpty() ? stored.getIntValue() : 0, juce::dontSendNotification);
    else if (auto* chooser = dynamic_cast<juce::ComboBox*> (&control))
    {
        // Undoes the "less one" of comboBoxChanged: a stored 16 for midi_channel_in selects id 17,
        // which is "ALL".
        if (stored.isNotEmpty())
            chooser->setSelectedId (stored.getIntValue() + 1, juce::dontSendNotification);
        else if (chooser->getNumItems() > 0)
            chooser->setSelectedId (1, juce::dontSendNotification);
    }
    else if (auto* button = dynamic_cast<juce::Button*> (&control); button != nullptr && stored.isNotEmpty())
        button->setToggleState (stored.getIntValue() != 0, juce::dontSendNotification);
}
