#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the preset and category selector looks share: the box drawn from its own colours,
    and the list it opens drawn on a striped background with fixed item sizes. The two
    looks differ only in how they size and lay out the box's text. */
class DisplaySelectorLookAndFeel : public juce::LookAndFeel_V2
{
public:
    explicit DisplaySelectorLookAndFeel (float fontHeight);

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;

    /** The display font; its height is set again before every use. */
    juce::Font font;

protected:
    /** Fills the label's background and sets the text colour; false while it is being edited. */
    static bool prepareLabel (juce::Graphics&, juce::Label&);

    /** The label's parent height divided by `designHeight`, or 1 without a parent. */
    static float parentScale (const juce::Label&, float designHeight);

    /** Draws up to `count` characters of `text` from `first` on one line at x, baseline y,
        each blank a letter wide. */
    static void drawTextLine (juce::Graphics&, const juce::String& text, int first, int count, int x, int baseline);

private:
    void drawSeparator (juce::Graphics&, juce::Rectangle<int> area);
    void drawTick (juce::Graphics&, juce::Rectangle<int> item, juce::Rectangle<float> iconArea, juce::Colour ink);
};
