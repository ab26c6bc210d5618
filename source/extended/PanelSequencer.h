#pragma once

#include "PanelPage.h"
#include "Qln52_NumSlider.h"

/** The step-sequencer page: a lower page, 1440 x 328 at the design size. Its first-step and
    last-step fields edit the current preset's sequence and keep first <= last. */
class PanelSequencer : public PanelPage,
                       private juce::Slider::Listener
{
public:
    explicit PanelSequencer (PluginAudioProcessor* processor);
    ~PanelSequencer() override;

    /** Shows the first and last step of the current preset's sequence. */
    void updateSequencer();

    /** Shows every control named after a parameter at that parameter's current value. */
    void updateParametersFromFilter();

    /** Set by the editor once it has styled the page. */
    bool styleApplied = false;

    Qln52_NumSlider& firstStepField() noexcept   { return firstStep_k; }
    Qln52_NumSlider& lastStepField() noexcept    { return lastStep_k; }

    static constexpr int designWidth = 1440, designHeight = 328;

private:
    void sliderValueChanged (juce::Slider*) override;
    void storeStep (int parameterId, const Qln52_NumSlider& field);
    static void showStep (Qln52_NumSlider& field, int step);

    Qln52_NumSlider& firstStep_k;
    Qln52_NumSlider& lastStep_k;
};
