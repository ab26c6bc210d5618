#pragma once

#include "PanelPage.h"

/** The front panel: the upper page of the editor, 1440 x 526 at the design size, with the
    instrument's sound controls. */
class PanelEditor : public PanelPage
{
public:
    /** The front panel's face starts with the top bar the editor's buttons sit on. */
    void paint (juce::Graphics&) override;

    explicit PanelEditor (PluginAudioProcessor* processor);

    /** Shows every control named after a parameter at that parameter's current value. */
    void updateParametersFromFilter();

    static constexpr int designWidth = 1440, designHeight = 526;
};
