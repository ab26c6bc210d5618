#include "PanelEditor.h"
#include "BinaryData.h"
#include "Qln52Slider.h"

PanelEditor::PanelEditor (PluginAudioProcessor* processorToShow)
    : PanelPage (processorToShow, "Front panel", designWidth, designHeight)
{
    struct Knob { const char* name; juce::Rectangle<int> bounds; };

    for (const auto& knob : { Knob { "p_Osc1_Level",       { 330, 150, 72, 78 } },
                              Knob { "p_Osc2_Level",       { 330, 260, 72, 78 } },
                              Knob { "p_Noise_Level",      { 330, 370, 72, 78 } },
                              Knob { "p_Filter_Cutoff",    { 560, 170, 126, 126 } },
                              Knob { "p_Filter_Resonance", { 720, 150, 72, 78 } },
                              Knob { "p_Filter_Drive",     { 720, 260, 72, 78 } },
                              Knob { "p_Glide_Time",       { 150, 150, 72, 78 } },
                              Knob { "p_Output_Volume",    { 1300, 150, 72, 78 } } })
        placeParameterSlider (std::make_unique<Qln52Slider> (knob.name), knob.bounds);

    placeToggle ("p_Glide_On", { 168, 250, 36, 24 });
    placeToggle ("p_Osc1_On", { 430, 177, 36, 24 });
}

void PanelEditor::updateParametersFromFilter()
{
    showParameterValues();
}

void PanelEditor::paint (juce::Graphics& g)
{
    PanelPage::paint (g);

    // The top bar covers the upper 92 of the panel's 526 design units.
    const auto topBar = juce::ImageCache::getFromMemory (BinaryData::topBar_png, BinaryData::topBar_pngSize);
    g.drawImage (topBar, getLocalBounds().toFloat().withHeight ((float) getHeight() * 0.1082f * 852.0f / 526.0f),
                 juce::RectanglePlacement::stretchToFit);
}
