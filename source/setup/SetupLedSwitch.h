#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

/** A global setting shown as amber lamps over one rectangular key: each push of the key
    steps the value to the next choice, wrapping after the top one, and the lamps show the
    value whoever set it. The slider only holds the value (its component name is the
    setting's Name); it is never drawn and takes no presses or wheel turns of its own, so a
    stray press beside the key cannot change a setting no lamp would show.

    Each switch is a thin class that hands this base its table. */
class SetupLedSwitch : public juce::Slider,
                       private juce::Value::Listener,
                       private juce::Button::Listener
{
public:
    /** How the lamps show a value. */
    enum class Lamps
    {
        oneLit,     // lamp n for value n
        bitMask,    // lamp n whenever the value holds n as a bit: with lamps 1 and 2, 3 lights both
        litKey      // lamp n for value n, but the top value lights the key instead of a lamp
    };

    struct Lamp
    {
        int number;                         // the lamp "led<number>", lit for value <number>
        juce::Point<int> designPosition;    // every lamp is 14 x 14 at the design size
    };

    struct Table
    {
        int topValue = 1;
        int designWidth = 0, designHeight = 0;
        std::vector<Lamp> lamps;
        juce::Rectangle<int> key;           // 36 x 24 at the design size
        Lamps mode = Lamps::oneLit;
    };

    SetupLedSwitch (const juce::String& settingName, Table);
    ~SetupLedSwitch() override;

    void mouseDown (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override {}
    void resized() override;

    const Table& getTable() const noexcept              { return table; }
    int getNumLamps() const noexcept                    { return lamps.size(); }
    juce::ImageButton& getLamp (int index) noexcept     { return *lamps[index]; }
    juce::ImageButton& getKey() noexcept                { return key; }
    /** True while the key shows its lit picture. */
    bool isKeyLit() const noexcept                      { return keyLit; }

    static constexpr int lampSize = 14;

private:
    using juce::Slider::valueChanged;
    void valueChanged (juce::Value&) override;
    void buttonClicked (juce::Button*) override;

    bool isChoice (double value) const;
    bool lampIsLitFor (int lampNumber, double value) const;
    void showKeyLit (bool lit);
    juce::Rectangle<int> scaled (juce::Rectangle<int> design) const;

    const Table table;
    juce::OwnedArray<juce::ImageButton> lamps;
    juce::ImageButton key;
    const juce::Image keyOff, keyOn;
    bool keyLit = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SetupLedSwitch)
};
