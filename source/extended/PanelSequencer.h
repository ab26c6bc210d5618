#pragma once

#include <array>
#include "Qln52_NumSlider.h"
#include "SequenceFile.h"
#include "SequenceStepComponent.h"
#include "SequencerFileActions.h"
#include "SequencerLayout.h"
#include "SequencerModAmountSlider.h"

class PluginAudioProcessor;

/** The step-sequencer page, 1440 x 328 at its design size: sixteen step columns showing one
    of four pages of the 64-step sequence, the first and last played step (kept in order and
    mirrored 0-based in host parameters 171 and 172), the ratchet count, the sequence
    modulation destination, amount and mod-only switch, and the memory buttons. The sequence
    is read and written only through the processor's guarded accessors and sent whole after
    every change; refills send nothing. */
class PanelSequencer : public juce::Component,
                       private juce::ComboBox::Listener,
                       private juce::Button::Listener,
                       private juce::Slider::Listener
{
public:
    explicit PanelSequencer (PluginAudioProcessor* processor);
    ~PanelSequencer() override;

    /** Shows the first and last step and the current page's sixteen steps. */
    void updateSequencer();

    /** Shows the parameter-named controls, and the first and last step with the dimming,
        at the processor's current values; nothing is sent. */
    void updateParametersFromFilter();

    void loadSequenceFromPreset()   { fileActions.load(); }
    void saveSequenceToPreset()     { fileActions.save(); }

    /** Set by the editor once it has styled the page. */
    bool styleApplied = false;

    static constexpr int designWidth = SequencerLayout::designWidth, designHeight = SequencerLayout::designHeight;

    Qln52_NumSlider& firstStepField() noexcept   { return firstStep_k; }
    Qln52_NumSlider& lastStepField() noexcept    { return lastStep_k; }
    SequenceStepComponent& column (int index) noexcept   { return *stepColumns[(size_t) index]; }
    int getCurrentPage() const noexcept  { return currentPage; }

    /** A child by its member name in the layout table ("page3_k", "firstStepUp_k", ...). */
    juce::Component* childForPlace (const juce::String& memberName);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;

    struct Arrow
    {
        Arrow (juce::Slider& f, double s) : field (f), step (s) {}
        juce::ImageButton button;
        juce::Slider& field;
        double step;
    };

    void setUpControls();
    void setUpArrow (Arrow&, bool up, int initialDelay, int repeat, int fastest);
    void showFirstAndLast();
    void showSteps (const SysexReader::CArpeg&);
    void setParameterFromControl (const juce::String& name, float value);
    void applyFieldModifiers (juce::Slider&, int parameterId);
    void storeFirstAndLast (bool lastMoved);
    void discardChanges();
    void randomize();
    void assignStepIds();
    SequenceFile::Settings currentSettings() const;
    void applyFile (const SequenceFile::Contents&);

    PluginAudioProcessor* const processor;
    std::vector<SequenceStepComponent*> stepColumns;
    int currentPage = 0;
    std::array<std::unique_ptr<SequenceStepComponent>, SequencerLayout::numColumns> columns;

    juce::ComboBox seqModDest_k { "p_Seq_Mod_Dest" };
    juce::ImageButton page1_k, page2_k, page3_k, page4_k;
    juce::ImageButton seqModOnly_k { "p_Seq_ModOnly" };
    juce::ImageButton loadSequence_k, saveSequence_k, discardChanges_k, randomize_k;
    Qln52_NumSlider lastStep_k { {} }, firstStep_k { {} };
    SequencerModAmountSlider seqModAmt_k { "p_Seq_Mod_Amt" };
    Arrow firstStepUp_k { firstStep_k, 1.0 }, firstStepDown_k { firstStep_k, -1.0 };
    Arrow lastStepUp_k { lastStep_k, 1.0 }, lastStepDown_k { lastStep_k, -1.0 };
    Arrow seqModAmtUp_k { seqModAmt_k, 163.0 }, seqModAmtDown_k { seqModAmt_k, -163.0 };
    Qln52_NumSlider ratchetCount_k { "p_Ratchet_Count" };
    Arrow ratchetCountUp_k { ratchetCount_k, 1.0 }, ratchetCountDown_k { ratchetCount_k, -1.0 };
    juce::Image backgroundImage;

    SequencerFileActions fileActions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelSequencer)
};
