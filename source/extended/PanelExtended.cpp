#include "PanelExtended.h"
#include "Qln52Slider.h"

PanelExtended::PanelExtended (PluginAudioProcessor* processorToShow)
    : PanelPage (processorToShow, "Extended parameters", designWidth, designHeight)
{
    int x = 60;

    for (const auto* name : { "p_LFO1_Slew", "p_LFO1_Delay", "p_LFO2_Slew", "p_LFO2_Delay",
                              "p_F_EG_Delay", "p_F_EG_Hold", "p_A_EG_Delay", "p_A_EG_Hold" })
    {
        placeParameterSlider (std::make_unique<Qln52Slider> (name), { x, 120, 72, 78 });
        x += 160;
    }

    placeToggle ("p_F_EG_Loop", { 78, 240, 36, 24 });
    placeToggle ("p_A_EG_Loop", { 238, 240, 36, 24 });
}

void PanelExtended::updateParametersFromFilter()
{
    showParameterValues();
}
