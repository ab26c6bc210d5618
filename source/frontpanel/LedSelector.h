#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

/** A multi-position switch of the instrument's panel: a slider that is never drawn holds
    the parameter value, a few LEDs show it and one or two step buttons change it. The
    component name is the parameter's Name, so a page binds it exactly like a knob; every
    change, whoever makes it, relights the LEDs through the slider's value object.

    Each switch is a thin class that hands this base its table. Presses on the body are
    ignored (a stray press must not drag a value no LED can show); the wheel passes on to
    the page; a double-click on the body returns to the page's double-click value. */
class LedSelector : public juce::Slider,
                    private juce::Value::Listener,
                    private juce::Button::Listener
{
public:
    struct Table
    {
        int designWidth = 0, designHeight = 0;
        std::vector<juce::Point<int>> leds;             // in creation order; every LED is 14 x 14
        std::vector<juce::Rectangle<int>> blankLabels;
        std::vector<juce::Rectangle<int>> stepButtons;
        std::vector<std::vector<int>> litForValue;      // entry v: the LEDs lit for the value v
        bool squareButton = false;                      // the 28 x 26 picture instead of the 36 x 24 one

        /** The value after a press on step button `button`, given the value before it and
            whether the button is lit after the click. */
        std::function<double (double value, int button, bool buttonLit)> step;

        /** One toggle button that fills the control and is itself the lamp: unlit for 0 and
            1, lit for 2, other values leave it as it is. */
        bool buttonIsTheLamp = false;
    };

    LedSelector (const juce::String& parameterName, Table);
    ~LedSelector() override;

    /** The body takes no presses: only the step buttons change the value. */
    void mouseDown (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override {}
    void resized() override;

    int getNumLeds() const noexcept                   { return leds.size(); }
    juce::ImageButton& getLed (int index)             { return *leds[index]; }
    int getNumStepButtons() const noexcept            { return stepButtons.size(); }
    juce::ImageButton& getStepButton (int index)      { return *stepButtons[index]; }
    int getNumBlankLabels() const noexcept            { return blankLabels.size(); }
    juce::Label& getBlankLabel (int index)            { return *blankLabels[index]; }
    const Table& getTable() const noexcept            { return table; }

    /** The usual step: v + 1 below `last`, else back to 0, whatever the slider's maximum. */
    static std::function<double (double, int, bool)> cycleUpTo (int last);

private:
    using juce::Slider::valueChanged;
    void valueChanged (juce::Value&) override;
    void buttonClicked (juce::Button*) override;

    void showValue();
    void createChildren();
    juce::Rectangle<int> scaled (juce::Rectangle<int> design) const;

    const Table table;
    juce::OwnedArray<juce::ImageButton> leds, stepButtons;
    juce::OwnedArray<juce::Label> blankLabels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedSelector)
};
