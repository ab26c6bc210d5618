#pragma once

#include <juce_graphics/juce_graphics.h>
#include <array>

/** Where everything of the Mapping page lies: the page's controls as fractions of the page,
    the rules of the CC grid in design units, and the captions the background carries beside
    the controls they name. The page's layout, the background artwork and the tests all read
    this one table, so a control and its caption cannot drift apart. */
struct MappingLayout
{
    static constexpr int designWidth = 1440, designHeight = 328;

    /** A child of the page: x, y, width and height as fractions of the page's size. */
    struct Control
    {
        const char* name;
        float x, y, width, height;
    };

    static constexpr const char* pitchChooser = "ext_pitch_map";
    static constexpr const char* volumeChooser = "ext_vol_map";
    static constexpr const char* gateChooser = "ext_gate_map";
    static constexpr const char* mapPerPresetToggle = "map_per_preset";
    static constexpr const char* gateInvertToggle = "ext_gate_invert";
    static constexpr const char* restoreButton = "restore_defaults";
    static constexpr const char* gridViewport = "cc_viewport";

    static const std::array<Control, 7> controls;

    /** The control named so; the table holds every name above. */
    static const Control& control (const char* name);

    /** The control's bounds on a page of this size, each proportion rounded to whole pixels. */
    static juce::Rectangle<int> bounds (const char* name, int pageWidth, int pageHeight);

    /** The background covers this share of the page's height; the strip below keeps the fill. */
    static constexpr float backgroundHeightShare = 0.9878f;

    //==============================================================================
    // The CC grid, in design units of the grid's own component, scaled by page width / 1440.
    static constexpr int gridWidth = 1168, gridHeight = 900;
    static constexpr int columnStep = 292, lineStep = 40, linesPerColumn = 22;
    static constexpr int frameWidth = 250, frameHeight = 29;
    static constexpr int labelX = 5, labelY = 6, labelWidth = 40, labelHeight = 18, labelFontHeight = 15;
    static constexpr int chooserX = 52, chooserY = 4, chooserWidth = 190;
    static constexpr int firstRaisedController = 64, raisedBy = 32;

    /** The row's place in the grid. Controllers 32 to 63 take the places of 64 to 95: those
        numbers cannot be assigned on the instrument, so their rows stay hidden underneath. */
    struct Slot { int column, line; };
    static Slot slotOf (int controller);

    /** Every product truncated to whole pixels; the chooser's height is the CV choosers'. */
    static juce::Rectangle<int> frameBounds (int controller, float scale);
    static juce::Rectangle<int> labelBounds (int controller, float scale);
    static juce::Rectangle<int> chooserBounds (int controller, float scale, int height);

    //==============================================================================
    /** A caption of the background: lines of text placed against a control's design bounds. */
    enum class Side { above, below, right };

    struct Caption
    {
        const char* control;
        Side side;
        const char* text;       // lines separated by '\n'
        bool title;             // a section title: larger, and across the section
    };

    static const std::array<Caption, 8> captions;

    /** The area a caption's text is set in, at the design size. */
    static juce::Rectangle<float> captionArea (const Caption&);
    static constexpr float captionFontHeight = 11.0f, titleFontHeight = 15.0f;
    /** The height of a title's capitals at the design size (a caption's are 8 pixels). */
    static constexpr float titleCapitals = 9.0f;
};
