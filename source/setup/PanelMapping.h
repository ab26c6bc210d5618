#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "ComboboxQuartzMonoFont.h"
#include "VerticalScrollBarLookAndFeel.h"

class MappingMap;
class PluginAudioProcessor;

/** The "Mapping" page, a lower page of 1440 x 328 at the design size. Its left part chooses
    what the instrument's pitch, volume and gate CV inputs drive, inverts the gate, ties the
    mappings to the preset and restores the factory mappings; its right part is the grid of
    MIDI controllers 1 to 119 in a scrolling viewport. Every edit goes to the instrument at
    once; the page shows what the processor stores and never reads the instrument's replies
    itself. For a second after a click on the page it shows nothing new, so an answer still
    on its way cannot undo the edit; when that second ends, the page asks the instrument
    again for what it skipped. */
class PanelMapping : public juce::Component,
                     public juce::ComboBox::Listener,
                     public juce::MultiTimer,
                     public juce::Button::Listener
{
public:
    explicit PanelMapping (PluginAudioProcessor* processor);
    ~PanelMapping() override;

    /** From the first showing on: the display look on every chooser, the CC choosers report
        to the page and the two toggles toggle. Does its work once. */
    void setComboboxesLook();

    /** Shows the stored CV destinations and toggles and the processor's CC map, without
        notifications; while the refresh block is on it only remembers that it was asked. */
    void recallSettingsFromPrefs();

    /** Builds the 119 rows of the CC grid, then places them. */
    void buildComboboxes();
    /** Places the rows for the page's current width. */
    void positionElements();

    void paint (juce::Graphics&) override;
    void resized() override;
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;
    void timerCallback (int timerId) override;

    /** The grid's chooser, label and frame of controller n (1 .. 119), null for any other n. */
    juce::ComboBox* ccChooser (int controller) const     { return ccComboboxes[controller - 1]; }
    juce::Label* ccLabel (int controller) const          { return ccLabels[controller - 1]; }
    juce::Button* ccFrame (int controller) const         { return ccFrames[controller - 1]; }
    MappingMap& getMappingMap() const noexcept           { return *grid; }

    bool isRefreshBlocked() const noexcept               { return recallBlocked; }

    static constexpr int editGuardTimer = 1, editGuardMilliseconds = 1000;

    /** Set by setComboboxesLook (the editor also sets it once it has called it). */
    bool comboboxesLookSet = false;

private:
    PluginAudioProcessor* const processor;

    // The looks come first so that they outlive every control that may still use them.
    VerticalScrollBarLookAndFeel scrollBarLook;
    ComboboxQuartzMonoFont comboLook;

    juce::OwnedArray<juce::ComboBox> ccComboboxes;
    juce::OwnedArray<juce::Label> ccLabels;
    juce::OwnedArray<juce::ImageButton> ccFrames;
    bool recallBlocked = false, refreshSkipped = false;

public:
    juce::ComboBox extVolMap_k, extPitchMap_k, extGateMap_k;
    juce::ImageButton mapPerPreset_k, extGateInvert_k, restoreDefaults_k;
    juce::Viewport ccViewport;

private:
    MappingMap* grid = nullptr;     // owned by the viewport
    juce::Image backgroundImage;

    void addCvChooser (juce::ComboBox&, const char* name, const juce::StringArray& labels);
    void addPushButton (juce::ImageButton&, const char* name);
    void addGridViewport();
    void addRow (int controller);
    std::unique_ptr<juce::ComboBox> createCcChooser (int controller) const;

    bool isCvChooser (const juce::ComboBox*) const noexcept;
    void cvChooserChanged (juce::ComboBox&);
    void ccChooserChanged (juce::ComboBox&);
    void toggleClicked (juce::Button&);
    void askToRestoreFactoryMappings();
    void restoreFactoryMappings();

    int keyOfLabel (const juce::String& label) const;
    void sendSetting (const juce::String& name, int valueHigh, int valueLow);
    void storeSetting (const juce::String& name, const juce::var& value);
    void writePresetField (int field, int value);

    void showStoredDestination (juce::ComboBox&);
    void showStoredToggle (juce::Button&);
    void showControllerMap();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelMapping)
};
