#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

class PluginAudioProcessor;

/** What every page of the editor shares: a dark panel with its title, children placed at
    design positions and kept at the same proportions of the page's size, and the refresh
    of the children named after parameters. */
class PanelPage : public juce::Component
{
public:
    PanelPage (PluginAudioProcessor* processor, const juce::String& title, int designWidth, int designHeight);

    void paint (juce::Graphics&) override;
    void resized() override;

protected:
    /** Makes the control a visible child of the page, at bounds given in design pixels. */
    template <typename Control>
    Control& place (std::unique_ptr<Control> control, juce::Rectangle<int> designBounds)
    {
        auto& placed = *control;
        addAndMakeVisible (placed);
        controls.push_back ({ std::move (control), designBounds });
        placed.setBounds (designBounds);
        return placed;
    }

    /** A slider named after a parameter, ranging over that parameter's own units. */
    juce::Slider& placeParameterSlider (std::unique_ptr<juce::Slider> slider, juce::Rectangle<int> designBounds);

    /** A button without text that shows an on/off state, named after what it switches. */
    juce::Button& placeToggle (const juce::String& name, juce::Rectangle<int> designBounds);

    /** Sets every slider and button named after a parameter from that parameter's current
        value, without notifications. */
    void showParameterValues();

    PluginAudioProcessor* const processor;

private:
    struct PlacedControl
    {
        std::unique_ptr<juce::Component> control;
        juce::Rectangle<int> designBounds;
    };

    juce::Rectangle<int> scaled (juce::Rectangle<int> designBounds) const;

    const juce::String title;
    const int designWidth, designHeight;
    std::vector<PlacedControl> controls;
};
