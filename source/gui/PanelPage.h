#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

class PluginAudioProcessor;

/** A dark panel with its title, its children placed at design positions and kept at the
    same proportions of the page's size. */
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
