#pragma once

#include <juce_graphics/juce_graphics.h>
#include <vector>


/** Where every child of the front panel sits, as plain data: the page lays its children out
    from it and the artwork generator paints the background's captions from it, so a caption
    can never drift away from its control. Fractions are of the page's width and height, with
    four decimals; at the design size of 1440 x 526 they give whole pixels. */
struct PanelEditorLayout
{
    static constexpr int designWidth = 1440, designHeight = 526;

    enum class Kind
    {
        knob, bigKnob, switch6, switch4, rectangleToggle, roundToggle, presetButton,
        modPitchDest, osc2KbCtrl, filterSlope, glideType, modDest, glideOsc, arpRange, highRange,
        popup
    };

    /** Where the background prints a control's caption; beside the control (right) a
        caption may take several lines, separated by '\n'. */
    enum class CaptionSide { above, below, right, none };

    struct Entry
    {
        const char* name;
        Kind kind;
        float fx, fy, fw, fh;
        const char* caption;
        CaptionSide side;
    };

    /** The 95 controls in creation order (which is also their stacking order), then the pop-up. */
    static const std::vector<Entry>& entries();

    /** The child's box on a page of the given size. */
    static juce::Rectangle<int> boundsAt (const Entry&, int width, int height);

    /** The box of the child named `name` at the design size; empty for an unknown name. */
    static juce::Rectangle<int> designBounds (const juce::String& name);

    /** The words printed beside each LED of an LED selector kind, in its LEDs' order (none for
        the other kinds), and on which side of its LED each word goes. */
    struct LedCaption { const char* text; juce::Justification placement; };
    static std::vector<LedCaption> ledCaptions (Kind);

    /** A section of the panel: its frame and the title printed at its top, placed clear of
        the top row's captions. */
    struct Section { const char* title; juce::Rectangle<int> bounds; juce::Justification titlePlacement; };
    static const std::vector<Section>& sections();
};
