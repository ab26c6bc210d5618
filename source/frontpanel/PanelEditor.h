#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include <vector>
#include "PanelEditorLayout.h"
#include "Qln52PopValue.h"

class PluginAudioProcessor;

/** The front panel: the upper page of the editor, 1440 x 526 at the design size. It mirrors
    the instrument's panel control by control (79 controls bound to parameters, sixteen
    preset buttons) on a background whose captions come from the same layout table as the
    controls. It holds no values of its own: every control is named after its parameter,
    user changes go to the processor and the host, and the editor's refresh shows the model. */
class PanelEditor : public juce::Component,
                    public juce::Label::Listener,
                    public juce::Slider::Listener,
                    public juce::Button::Listener
{
public:
    static constexpr int designWidth = PanelEditorLayout::designWidth, designHeight = PanelEditorLayout::designHeight;

    explicit PanelEditor (PluginAudioProcessor* processor);
    ~PanelEditor() override;

    /** Shows the model: the lit preset button, then every control at its parameter's value,
        without notifications, so nothing goes back to the host or the instrument. */
    void updateParametersFromFilter();

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

    void labelTextChanged (juce::Label*) override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;

    /** Opens typed entry for the control, as a double-click on it does; nothing for a stepped
        parameter or a child that is not bound. */
    void openTypedEntry (juce::Component* control);

    Qln52PopValue& getPopup() noexcept              { return *popup; }
    int getEditedParamId() const noexcept           { return editedParamId; }

    /** A preset button chose slot 0..255 of the instrument's bank: the editor loads the
        slot's file and selects the slot on the instrument (the bank table does both). */
    std::function<void (int slot)> onBankSlotChosen;

    /** The modifier keys as the handlers read them: the live keyboard state; tests give their own. */
    std::function<juce::ModifierKeys()> currentModifiers = [] { return juce::ModifierKeys::getCurrentModifiersRealtime(); };

    /** Read and written by the editor's hover display of values. */
    int hoverTime = 0;
    juce::String hoveredControlName;
    /** True while one of the page's sliders is being dragged: the hover display pauses. */
    bool dragging = false;

private:
    void createControl (const PanelEditorLayout::Entry&);
    std::unique_ptr<juce::Component> createSlider (const PanelEditorLayout::Entry&);
    std::unique_ptr<juce::Component> createButton (const PanelEditorLayout::Entry&);
    void setDoubleClickValues();

    void handlePresetButton (juce::Button*);
    void chooseBank (int bank);
    void copySyncedRate (int rateId);
    void copyRateIntoClockDivisionOnSync (int syncId);
    void lightPresetButton();
    void sendToggle (int id, bool on);

    PluginAudioProcessor* const processor;
    std::vector<std::unique_ptr<juce::Component>> controls;
    std::vector<juce::Button*> presetButtons;   // index n - 1 for button "n"
    juce::Button* bankOn = nullptr;
    std::unique_ptr<Qln52PopValue> popup;
    juce::Image background, topBar;
    int editedParamId = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelEditor)
};
