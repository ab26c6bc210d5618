/*
 * Holds the one table that says which children the extended page has, and turns a row's fractions
 * into pixel bounds. PanelExtended walks rows() to create its controls, then again on each resize,
 * passing every row to boundsOf with the page's current size. The order of the rows matters as
 * much as their content, because the page finds a child by its row's index.
 */
#include "ExtendedLayout.h"

// Returns a reference to one table that is built on the first call and lives until the program
// ends. Callers rely on that: PanelExtended::childFor works out an index from a row's address,
// which a copied row would not give.
const std::array<ExtendedLayout::Row, ExtendedLayout::numRows>& ExtendedLayout::rows()
{
    using K = Kind;

    // Two places in the order are fixed by PanelExtended: the pitch wheel is at index 1, where the
    // constructor looks for it, and the pop-up is last, so that the 53 rows before it have the
    // same indices as the page's controls. Changing the number of rows means changing numRows: too
    // many rows do not compile, and too few leave empty rows with a null name at the end.
    static const std::array<Row, numRows> table { {
        { "p_F_EG_Attk_Exp",    K::attackCurve,  0.725f,  0.2317f, 0.0278f, 0.1738f },
        { "p_Pitch_Wheel",      K::wheel,        0.559f,  0.189f,  0.0236f, 0.5092f },
        { "p_Arp_Gate_Len",     K::knob,         0.0347f, 0.1128f, 0.05f,   0.2378f },
        { "p_Arp_Swing",        K::plainBar,     0.0201f, 0.8171f, 0.1549f, 0.0762f },
        { "p_Seq_Mod_Amt",      K::knob,         0.1299f, 0.1128f, 0.05f,   0.2378f },
        { "p_LFO1_KB_Track",    K::knob,         0.3014f, 0.1128f, 0.05f,   0.2378f },
        { "p_LFO2_KB_Track",    K::knob,         0.4743f, 0.1128f, 0.05f,   0.2378f },
        { "p_Preset_Volume",    K::knob,         0.6583f, 0.6311f, 0.05f,   0.2378f },
        { "p_F_EG_Delay",       K::knob,         0.7611f, 0.1128f, 0.05f,   0.2378f },
        { "p_F_EG_Hold",        K::circularKnob, 0.8194f, 0.1128f, 0.05f,   0.2378f },
        { "p_F_EG_Vel_Amt",     K::knob,         0.8778f, 0.1128f, 0.05f,   0.2378f },
        { "p_F_EG_KB_Track",    K::knob,         0.9361f, 0.1128f, 0.05f,   0.2378f },
        { "p_A_EG_Delay",       K::knob,         0.7611f, 0.561f,  0.05f,   0.2378f },
        { "p_A_EG_Hold",        K::knob,         0.8194f, 0.561f,  0.05f,   0.2378f },
        { "p_A_EG_Vel_Amt",     K::knob,         0.8778f, 0.561f,  0.05f,   0.2378f },
        { "p_A_EG_KB_Track",    K::knob,         0.9361f, 0.561f,  0.05f,   0.2378f },
        { "p_Mod1_Ctl1_Amt",    K::bar,          0.1958f, 0.5549f, 0.0847f, 0.0762f },
        { "p_Mod1_Ctl2_Amt",    K::bar,          0.1958f, 0.689f,  0.0847f, 0.0762f },
        { "p_Mod1_Ctl3_Amt",    K::bar,          0.1958f, 0.8232f, 0.0847f, 0.0762f },
        { "p_Mod2_Ctl1_Amt",    K::bar,          0.3688f, 0.5549f, 0.0847f, 0.0762f },
        { "p_Mod2_Ctl2_Amt",    K::bar,          0.3688f, 0.689f,  0.0847f, 0.0762f },
        { "p_Mod2_Ctl3_Amt",    K::bar,          0.3688f, 0.8232f, 0.0847f, 0.0762f },
        { "p_Pitch_Wheel_Dest", K::chooser,      0.5472f, 0.8049f, 0.0556f, 0.061f },
        { "p_Arp_Clk_Div",      K::chooser,      0.0194f, 0.5f,    0.0736f, 0.061f },
        { "p_Mod1_Pgm_Dest",    K::chooser,      0.2868f, 0.3628f, 0.0736f, 0.061f },
        { "p_LFO1_Clk_Div",     K::chooser,      0.2028f, 0.0762f, 0.0736f, 0.061f },
        { "p_LFO2_Clk_Div",     K::chooser,      0.3757f, 0.0762f, 0.0736f, 0.061f },
        { "p_Note_Priority",    K::chooser,      0.6535f, 0.3598f, 0.0535f, 0.061f },
        { "p_F_EG_Clk_Div",     K::chooser,      0.8972f, 0.3598f, 0.0736f, 0.061f },
        { "p_Bend_Up_Amt",      K::chooser,      0.5458f, 0.1098f, 0.0382f, 0.061f },
        { "p_Bend_Down_Amt",    K::chooser,      0.5458f, 0.6677f, 0.0382f, 0.061f },
        { "p_A_EG_Clk_Div",     K::chooser,      0.8972f, 0.8049f, 0.0736f, 0.061f },
        { "p_Mod1_Ctl4_Src",    K::chooser,      0.2868f, 0.5518f, 0.0736f, 0.061f },
        // The trailing blank keeps this chooser from binding: the instrument's sync source
        // is shown, never edited, here.
        { "p_Arp_Sync_Src ",    K::chooser,      0.0194f, 0.3628f, 0.0736f, 0.061f },
        { "p_Mod2_Ctl4_Src",    K::chooser,      0.4597f, 0.5518f, 0.0736f, 0.061f },
        { "p_Mod2_Pgm_Dest",    K::chooser,      0.4597f, 0.3628f, 0.0736f, 0.061f },
        { "p_Mod1_Pgm_Src",     K::chooser,      0.2035f, 0.3628f, 0.0736f, 0.061f },
        { "p_Mod2_Pgm_Src",     K::chooser,      0.3764f, 0.3628f, 0.0736f, 0.061f },
        { "p_KB_Transpose",     K::chooser,      0.6535f, 0.2134f, 0.0535f, 0.061f },
        { "p_KB_Octave",        K::chooser,      0.6535f, 0.0732f, 0.0535f, 0.061f },
        { "p_Seq_MW_Ctrl",      K::toggle,       0.1167f, 0.5f,    0.025f,  0.0732f },
        { "p_Seq_ModOnly",      K::toggle,       0.1611f, 0.5f,    0.025f,  0.0732f },
        { "p_Arp_Step1_Reset",  K::toggle,       0.1396f, 0.6555f, 0.025f,  0.0732f },
        { "p_Mod1_Ctl4_Amt",    K::bar,          0.2792f, 0.689f,  0.0847f, 0.0762f },
        { "p_Mod2_Ctl4_Amt",    K::bar,          0.4521f, 0.689f,  0.0847f, 0.0762f },
        { "p_Seq_Mod_Dest",     K::chooser,      0.1139f, 0.3628f, 0.0736f, 0.061f },
        { "p_Mod_Wheel",        K::wheel,        0.6097f, 0.189f,  0.0236f, 0.5092f },
        { "p_LFO1_Swing_Sync",  K::toggle,       0.2264f, 0.2134f, 0.025f,  0.0732f },
        { "p_LFO2_Swing_Sync",  K::toggle,       0.3993f, 0.2134f, 0.025f,  0.0732f },
        { "p_A_EG_GateSrc",     K::chooser,      0.7792f, 0.8049f, 0.0736f, 0.061f },
        { "p_F_EG_GateSrc",     K::chooser,      0.7792f, 0.3598f, 0.0736f, 0.061f },
        { "p_A_EG_Attk_Exp",    K::attackCurve,  0.725f,  0.6768f, 0.0278f, 0.1738f },
        { "p_Arp_BF_Mode",      K::bfMode,       0.0313f, 0.6555f, 0.0528f, 0.0732f },
        { "",                   K::popValue,     0.5757f, 0.8415f, 0.0417f, 0.1006f },
    } };

    return table;
}

// At 1440 x 328 the pitch wheel's row gives x 804.96, y 61.99, width 33.98 and height 167.02, so
// its bounds are 805, 62, 34, 167.
juce::Rectangle<int> ExtendedLayout::boundsOf (const Row& row, int pageWidth, int pageHeight)
{
    const auto w = (float) pageWidth, h = (float) pageHeight;
    // Width and height are rounded by themselves, not taken from rounded right and bottom edges,
    // so rows with equal size fractions get equal sizes wherever they stand. A page of zero size
    // gives empty bounds.
    return { juce::roundToInt (row.x * w), juce::roundToInt (row.y * h),
             juce::roundToInt (row.w * w), juce::roundToInt (row.h * h) };
}

// True for the kinds whose control is a juce::Slider, including the two selectors, attackCurve and
// bfMode, which PanelExtended also builds as sliders.
bool ExtendedLayout::isSlider (Kind kind)
{
    // Written as exclusions, so a kind added to the enum counts as a slider until it is named
    // here. PanelExtended::createControl falls through to a slider in the same way.
    return kind != Kind::chooser && kind != Kind::toggle && kind != Kind::popValue;
}
