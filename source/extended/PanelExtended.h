#pragma once

#include "PanelPage.h"

/** The extended-parameters page: a lower page, 1440 x 328 at the design size, with the
    parameters the front panel has no room for. */
class PanelExtended : public PanelPage
{
public:
    explicit PanelExtended (PluginAudioProcessor* processor);

    /** Shows every control named after a parameter at that parameter's current value. */
    void updateParametersFromFilter();

    static constexpr int designWidth = 1440, designHeight = 328;
};
