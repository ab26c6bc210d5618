#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include <vector>
#include "ComboboxQuartzMonoFont.h"
#include "ComboboxQuartzMonoFontRed.h"
#include "SetupSliderThumbLookAndFeel.h"

class PluginAudioProcessor;
class Qln52_NumSlider;
class SettingsFile;

/** The "Setup" page: the instrument's global settings, each a control named after its
    setting, sent to the instrument the moment the musician changes it; the MIDI port
    choosers, with a red look for a port that is not there; the editor's own preferences
    (echo of host MIDI, knob response); the factory restore and the note calibration.

    The page never reads a reply: the processor mirrors the instrument's settings into the
    settings file, the page writes what it sends into the same mirror, and it shows what is
    stored there when the editor asks it to. A recall is skipped while a slider is dragged
    and for a second after a slider edit, so a reply to an older value cannot pull a control
    back under the musician's hand; the settings are asked for again once the edit is over. */
class PanelSetup : public juce::Component,
                   public juce::MultiTimer,
                   public juce::Slider::Listener,
                   public juce::ComboBox::Listener,
                   public juce::Button::Listener
{
public:
    explicit PanelSetup (PluginAudioProcessor* processor);
    ~PanelSetup() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback (int timerId) override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;

    /** Shows the stored settings and the firmware version, without notifications; nothing
        is sent. Does nothing while a slider is dragged or within a second of a slider edit;
        the settings are then asked for again once the edit is over. */
    void recallSettingsFromPrefs();

    /** Refills the three port choosers from the processor's port lists, keeping the texts
        shown, and marks the ones whose port is not listed. */
    void fillMidiPortCombos();

    /** True when an item of the chooser has this text, ignoring case. */
    static bool comboContainText (juce::ComboBox* chooser, juce::String text);

    /** Called when the main MIDI input is not among the ports: the editor shows it on the
        librarian page, which this page does not know. */
    std::function<void()> onMainInputMissing;

    static constexpr int editGuardTimer = 1, globalRequestTimer = 2, restoreRequestTimer = 3;
    static constexpr int editGuardMs = 1000, firstGlobalRequestMs = 2500, restoreRequestDelayMs = 10;
    static constexpr const char* versionString = "1.1.0";
    static constexpr const char* portPrompt = "Please choose...";
    static constexpr const char* noChoicesText = "(no choices)";
    static constexpr const char* noMidiSystemPrompt = "No MIDI system found";
    static constexpr int designWidth = 1440, designHeight = 328;

    PluginAudioProcessor* const processor;
    SettingsFile* settingsFile = nullptr;

private:
    ComboboxQuartzMonoFont comboLook;
    ComboboxQuartzMonoFontRed comboLookRed;
    SetupSliderThumbLookAndFeel sliderThumbLook;
    bool recallSkipped = false;     // a recall came while the musician was editing

public:
    bool sliderIsDragging = false;
    /** Set by the editor once it has styled the page. */
    bool styleApplied = false;

    // The controls, in the order they are created (and laid out, and deleted). The page owns
    // them through `controls`; they go before the looks above.
    juce::Slider* send_clock = nullptr;
    juce::Slider* arp_midi_output_mode = nullptr;
    juce::Label* editorVersion_l = nullptr;
    juce::ComboBox* midiOutput_k = nullptr;
    juce::ComboBox* midiInput_k = nullptr;
    juce::Label* firmwareVersion_l = nullptr;
    juce::ComboBox* echoMidiFromHost_k = nullptr;
    juce::ComboBox* knobBehavior_k = nullptr;
    juce::ImageButton* restoreGlobals_k = nullptr;
    juce::ImageButton* noteCalibration_k = nullptr;
    juce::Slider* lcd_contrast = nullptr;
    juce::Slider* led_brightness = nullptr;
    Qln52_NumSlider* pressure_min = nullptr;
    Qln52_NumSlider* pressure_max = nullptr;
    Qln52_NumSlider* pressure_slew = nullptr;
    juce::ComboBox* kbControllerInput_k = nullptr;
    juce::ImageButton* pressureMinUp_k = nullptr;
    juce::ImageButton* pressureMinDown_k = nullptr;
    juce::ImageButton* pressureMaxUp_k = nullptr;
    juce::ImageButton* pressureMaxDown_k = nullptr;
    juce::ImageButton* pressureSlewUp_k = nullptr;
    juce::ImageButton* pressureSlewDown_k = nullptr;

    /** Every control in creation order; setting controls are found by their component name. */
    const std::vector<std::unique_ptr<juce::Component>>& getControls() const noexcept   { return controls; }

private:
    void createControls();
    void createSettingButtons (std::initializer_list<const char*> names);
    juce::ComboBox* addChooser (const juce::String& name, const juce::String& nothingSelected);
    juce::ComboBox* addSettingChooser (const juce::String& name, const juce::StringArray& items, int firstId);
    juce::Slider* addLinearSlider (const juce::String& name, int maximum);
    template <typename Switch> juce::Slider* addLedSwitch (const juce::String& name, int topValue);
    Qln52_NumSlider* addPressureField (const juce::String& name);
    juce::ImageButton* addPushButton (const juce::String& name);
    juce::ImageButton* addArrow (bool up);
    juce::Label* addVersionLabel (const juce::String& text, juce::uint32 colour, juce::Justification);
    template <typename Control> Control* own (std::unique_ptr<Control>);
    void listenAsSetting (juce::Slider&, int maximum);
    void setUpButtons();
    void showRememberedChoices();

    /** The table's row named like the control; invalid for none. */
    juce::ValueTree rowOf (const juce::String& controlName) const;
    int sysexIdOf (const juce::String& controlName) const;
    void sendSetting (const juce::Component& control, int value);
    void openMainInput (const juce::String& portName);
    void dropKeyboardController();
    void choosePort (juce::ComboBox* chooser);
    void askToRestoreFactorySettings();
    void restoreFactorySettings();
    void waitForTheRestoreToSettle (double leftAtMs);
    void requestSettingsOnceTheRestoreHasSettled();
    void askAgainForSkippedSettings();
    void calibrationToggled();
    void stepPressureField (juce::Button* arrow);
    void promptForPorts();
    bool markPort (juce::ComboBox* chooser);
    void markPorts();
    void showFirmwareVersion (const juce::String& stored, bool& controlsToo);
    void showStoredValue (juce::Component& control, const juce::String& stored);
    void saveSetting (const juce::String& key, const juce::var& value);

    std::vector<std::unique_ptr<juce::Component>> controls;
    juce::Image backgroundImage;
    /** When the factory restore left for the instrument. */
    double restoreLeftAtMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelSetup)
};
