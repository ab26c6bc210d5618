#pragma once

#include "ComboboxQuartzMonoFont.h"
#include "PanelPage.h"

/** The "Mapping" page: a lower page, 1440 x 328 at the design size. The CV choosers pick
    the destinations of the instrument's external inputs, the CC grid which parameter each
    controller number drives. */
class PanelMapping : public PanelPage
{
public:
    explicit PanelMapping (PluginAudioProcessor* processor);
    ~PanelMapping() override;

    /** Gives every chooser the display look and lets the two toggles toggle on click. */
    void setComboboxesLook();

    /** Shows the stored CV destinations and toggles and the processor's controller map,
        without notifications. */
    void recallSettingsFromPrefs();

    /** Set by the editor once it has called setComboboxesLook. */
    bool comboboxesLookSet = false;

    juce::ComboBox& extVolMap_k;
    juce::ComboBox& extPitchMap_k;
    juce::ComboBox& extGateMap_k;
    juce::Button& mapPerPreset_k;
    juce::Button& extGateInvert_k;

    /** The grid's chooser of controller n (1 .. numControllers), null for any other n. */
    juce::ComboBox* ccChooser (int controller) const;

    static constexpr int numControllers = 16;
    static constexpr const char* unassigned = "--Unassigned--";
    static constexpr int designWidth = 1440, designHeight = 328;

private:
    juce::ComboBox& placeCvChooser (const juce::String& name, juce::Rectangle<int> designBounds);
    juce::ComboBox& placeCcChooser (int controller);
    void showStoredDestination (juce::ComboBox& chooser);
    void showStoredToggle (juce::Button& toggle);
    void showControllerMap();

    ComboboxQuartzMonoFont comboLook;
    juce::Array<juce::ComboBox*> ccComboboxes;
};
