#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>
#include "ExtendedChoices.h"
#include "ExtendedLayout.h"
#include "Qln52PopValue.h"

class PluginAudioProcessor;

/** The extended-parameters page: the sound parameters the front panel has no control for,
    with a pitch wheel and a modulation wheel, 1440 x 328 at the design size. Every control is
    bound to its parameter by its component name alone; an edit goes to the processor as a
    host parameter change forwarded to the instrument, and the page shows values changed
    elsewhere when the editor asks it to refresh. A double-click on a knob, wheel or bar opens
    the value pop-up for typing. */
class PanelExtended : public juce::Component,
                      private juce::Label::Listener,
                      private juce::Slider::Listener,
                      private juce::Button::Listener,
                      private juce::ComboBox::Listener
{
public:
    explicit PanelExtended (PluginAudioProcessor* processor);
    ~PanelExtended() override;

    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    /** Shows every bound control at its parameter's current value; sends nothing. */
    void updateParametersFromFilter();

    static constexpr int designWidth = 1440, designHeight = 328;

    /** The child of a layout row; the pop-up for the last row. */
    juce::Component& childFor (const ExtendedLayout::Row& row) const;

    //==============================================================================
    // The hover state, kept here and driven by the editor's value pop-up watch.
    std::unique_ptr<Qln52PopValue> popValue;
    int hoverTime = 0;
    juce::String lastChildName;
    /** True from a slider's drag start to its drag end: no hover pop-up meanwhile. */
    bool sliderDragging = false;

    /** The parameter the pop-up last showed or is being typed for; -1 for none. */
    int getEditedParamId() const noexcept   { return editedParamId; }

private:
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void labelTextChanged (juce::Label*) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override;
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    std::unique_ptr<juce::Component> createControl (const ExtendedLayout::Row&);
    std::unique_ptr<juce::Component> createSlider (const ExtendedLayout::Row&);
    std::unique_ptr<juce::Component> createChooser (const ExtendedLayout::Row&);
    std::unique_ptr<juce::Component> createToggle (const ExtendedLayout::Row&);
    void setDoubleClickValues();

    void playPitchBend (int position);
    void copyClockDivisionIntoRate (int clockDivisionId);
    void showSliderValue (juce::Slider&, int id, float value, const juce::String& knobBehaviour);
    int idOf (const juce::Component&) const;

    PluginAudioProcessor* processor;
    int editedParamId = -1;
    /** The parameter the open value entry belongs to: a drag meanwhile does not redirect it. */
    int entryParamId = -1;
    std::vector<std::unique_ptr<juce::Component>> controls;
    juce::Slider* pitchWheel = nullptr;
    juce::Image backgroundImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelExtended)
};
