#pragma once

#include "PanelPage.h"

/** The "Setup" page: a lower page, 1440 x 328 at the design size, with the MIDI port
    choosers and the instrument's global settings. Each setting control is named after its
    setting, so the stored settings refresh it by name. */
class PanelSetup : public PanelPage
{
public:
    explicit PanelSetup (PluginAudioProcessor* processor);

    /** Refills the three port choosers from the processor's port lists, keeping the chosen texts. */
    void fillMidiPortCombos();

    /** Shows the firmware version and every setting control at its stored value, without notifications. */
    void recallSettingsFromPrefs();

    /** Set by the editor once it has styled the page. */
    bool styleApplied = false;

    juce::ComboBox& midiInput_k;
    juce::ComboBox& midiOutput_k;
    juce::ComboBox& kbControllerInput_k;
    juce::Label& firmwareVersion_l;

    static constexpr int designWidth = 1440, designHeight = 328;

private:
    juce::ComboBox& placeSettingChooser (const juce::String& name, juce::Rectangle<int> designBounds, int numItems);
    void placeSettingSlider (const juce::String& name, juce::Rectangle<int> designBounds, int maximum);
    void showStoredSetting (juce::Component& control, const juce::String& stored);
    bool isSetting (const juce::String& name) const;
    static void refill (juce::ComboBox& chooser, const juce::StringArray& items);
};
