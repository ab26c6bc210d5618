#include "PanelSetup.h"
#include "PluginProcessor.h"

namespace
{
    std::unique_ptr<juce::ComboBox> portChooser (const juce::String& name)
    {
        return std::make_unique<juce::ComboBox> (name);
    }
}

PanelSetup::PanelSetup (PluginAudioProcessor* processorToShow)
    : PanelPage (processorToShow, "Setup", designWidth, designHeight),
      midiInput_k (place (portChooser ("Midiinputs"), { 765, 30, 181, 20 })),
      midiOutput_k (place (portChooser ("MidiOutputs"), { 765, 87, 181, 20 })),
      kbControllerInput_k (place (portChooser ("kbControllerInput_k"), { 765, 147, 181, 20 })),
      firmwareVersion_l (place (std::make_unique<juce::Label>(), { 850, 281, 102, 14 }))
{
    placeSettingChooser ("midi_channel_in", { 1000, 30, 60, 20 }, 17);
    placeSettingChooser ("midi_channel_out", { 1000, 87, 60, 20 }, 16);
    placeSettingSlider ("lcd_contrast", { 255, 220, 324, 25 }, 127);
    placeSettingSlider ("led_brightness", { 255, 270, 324, 25 }, 255);

    for (const auto& [name, x] : { std::pair { "local_ctl_keys", 527 }, std::pair { "menu_wrap", 401 },
                                   std::pair { "midi_out_keys", 1282 } })
        placeToggle (name, { x, 43, 36, 24 });

    fillMidiPortCombos();
}

juce::ComboBox& PanelSetup::placeSettingChooser (const juce::String& name, juce::Rectangle<int> designBounds, int numItems)
{
    auto& chooser = place (std::make_unique<juce::ComboBox> (name), designBounds);

    for (int item = 1; item <= numItems; ++item)
        chooser.addItem (item <= 16 ? juce::String (item) : juce::String ("ALL"), item);

    return chooser;
}

void PanelSetup::placeSettingSlider (const juce::String& name, juce::Rectangle<int> designBounds, int maximum)
{
    auto slider = std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider->setName (name);
    slider->setRange (0.0, maximum, 1.0);
    place (std::move (slider), designBounds);
}

void PanelSetup::fillMidiPortCombos()
{
    refill (midiInput_k, processor->midiInputNames);
    refill (midiOutput_k, processor->midiOutputNames);

    auto keyboards = processor->midiInputNames;
    keyboards.insert (0, "None");
    refill (kbControllerInput_k, keyboards);
}

/** Ids from 1 in list order; the text shown stays, listed or not. */
void PanelSetup::refill (juce::ComboBox& chooser, const juce::StringArray& items)
{
    const auto chosen = chooser.getText();
    chooser.clear (juce::dontSendNotification);

    for (int i = 0; i < items.size(); ++i)
        chooser.addItem (items[i], i + 1);

    chooser.setText (chosen, juce::dontSendNotification);
}

void PanelSetup::recallSettingsFromPrefs()
{
    const auto firmware = processor->settingsFile->getValue ("FirmwareVersion");
    firmwareVersion_l.setText (firmware.startsWith ("disconnected") ? juce::String ("Disconnected") : "Firmware " + firmware,
                               juce::dontSendNotification);

    if (firmware.startsWith ("Invalid sysex: "))
        return;

    for (auto* child : getChildren())
        if (isSetting (child->getName()))
            showStoredSetting (*child, processor->settingsFile->getValue (child->getName()));
}

bool PanelSetup::isSetting (const juce::String& name) const
{
    for (const auto& row : processor->globalSettingsTree)
        if (row["Name"].toString() == name)
            return true;

    return false;
}

/** Sliders take the number (0 for nothing stored), choosers the item one above it, toggles
    whether it is non-zero; a toggle with nothing stored keeps its state. */
void PanelSetup::showStoredSetting (juce::Component& control, const juce::String& stored)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (&control))
        slider->setValue (stored.getIntValue(), juce::dontSendNotification);
    else if (auto* chooser = dynamic_cast<juce::ComboBox*> (&control))
        chooser->setSelectedId (stored.isEmpty() ? 1 : stored.getIntValue() + 1, juce::dontSendNotification);
    else if (auto* button = dynamic_cast<juce::Button*> (&control); button != nullptr && stored.isNotEmpty())
        button->setToggleState (stored.getIntValue() != 0, juce::dontSendNotification);
}
