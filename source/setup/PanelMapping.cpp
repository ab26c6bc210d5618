#include "PanelMapping.h"
#include "PluginProcessor.h"

PanelMapping::PanelMapping (PluginAudioProcessor* processorToShow)
    : PanelPage (processorToShow, "Mapping", designWidth, designHeight),
      extVolMap_k (placeCvChooser ("ext_vol_map", { 60, 60, 120, 20 })),
      extPitchMap_k (placeCvChooser ("ext_pitch_map", { 60, 110, 120, 20 })),
      extGateMap_k (placeCvChooser ("ext_gate_map", { 60, 160, 120, 20 })),
      mapPerPreset_k (placeToggle ("map_per_preset", { 70, 220, 36, 24 })),
      extGateInvert_k (placeToggle ("ext_gate_invert", { 140, 220, 36, 24 }))
{
    for (int controller = 1; controller <= numControllers; ++controller)
        ccComboboxes.add (&placeCcChooser (controller));
}

PanelMapping::~PanelMapping()
{
    for (auto* child : getChildren())
        child->setLookAndFeel (nullptr);
}

/** Every destination label the instrument knows, in key order. */
juce::ComboBox& PanelMapping::placeCvChooser (const juce::String& name, juce::Rectangle<int> designBounds)
{
    auto& chooser = place (std::make_unique<juce::ComboBox> (name), designBounds);
    const auto& labels = processor->cvSpecialValues;

    for (int i = 0; i < labels.getNumProperties(); ++i)
        chooser.addItem (labels[labels.getPropertyName (i)].toString(), i + 1);

    return chooser;
}

/** The unassigned entry, then the description of every sound parameter. */
juce::ComboBox& PanelMapping::placeCcChooser (int controller)
{
    const int column = (controller - 1) % 4, row = (controller - 1) / 4;
    auto& chooser = place (std::make_unique<juce::ComboBox> ("cc_" + juce::String (controller)),
                           { 400 + column * 250, 60 + row * 50, 200, 20 });
    chooser.setTextWhenNothingSelected (unassigned);
    chooser.addItem (unassigned, 1);
    chooser.addSeparator();
    const auto& manager = processor->parametersManager;

    for (int id = 0; id < manager.getNumParameters(); ++id)
        if (manager.getRowInfo (id).structureId > 0)
            chooser.addItem (manager.getColumn (id, "Description"), id + 2);

    return chooser;
}

juce::ComboBox* PanelMapping::ccChooser (int controller) const
{
    return ccComboboxes[controller - 1];
}

void PanelMapping::setComboboxesLook()
{
    mapPerPreset_k.setClickingTogglesState (true);
    extGateInvert_k.setClickingTogglesState (true);

    for (auto* chooser : { &extPitchMap_k, &extVolMap_k, &extGateMap_k })
        chooser->setLookAndFeel (&comboLook);

    for (auto* chooser : ccComboboxes)
        chooser->setLookAndFeel (&comboLook);
}

void PanelMapping::recallSettingsFromPrefs()
{
    for (auto* chooser : { &extPitchMap_k, &extVolMap_k, &extGateMap_k })
        showStoredDestination (*chooser);

    showStoredToggle (extGateInvert_k);
    showStoredToggle (mapPerPreset_k);
    showControllerMap();
}

/** The stored key names the label shown; a key without a label leaves the chooser empty. */
void PanelMapping::showStoredDestination (juce::ComboBox& chooser)
{
    const auto key = processor->settingsFile->getIntValue (chooser.getName());
    chooser.setText (processor->cvSpecialValues[juce::Identifier (juce::String (key))].toString(),
                     juce::dontSendNotification);
}

void PanelMapping::showStoredToggle (juce::Button& toggle)
{
    const auto stored = processor->settingsFile->getValue (toggle.getName());

    if (stored.isNotEmpty())
        toggle.setToggleState (stored.getIntValue() != 0, juce::dontSendNotification);
}

/** Controllers the map does not name show the unassigned entry. */
void PanelMapping::showControllerMap()
{
    for (auto* chooser : ccComboboxes)
        chooser->setSelectedId (0, juce::dontSendNotification);

    const auto& map = processor->ccMapping;

    for (int i = 0; i < map.getNumProperties(); ++i)
    {
        const auto name = map.getPropertyName (i);

        if (auto* chooser = ccChooser (name.toString().getIntValue()))
            chooser->setText (map[name].toString(), juce::dontSendNotification);
    }
}
