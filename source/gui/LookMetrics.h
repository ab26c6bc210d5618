#pragma once

/** Every font height and text position of the display looks that depends on how the
    platform renders the embedded fonts, in one place. Chosen on Linux by rendering the
    controls at their design sizes and looking at them: the display face keeps its
    segments inside the read-out windows with a little air above and below. */
struct LookMetrics
{
    // The amber display font of EditorLook and ComboboxQuartzMonoFont.
    static constexpr float displayFontHeight = 11.0f;
    static constexpr float comboBoxFontPerUnit = 10.0f;      // k1, per 16 pixels of box height
    static constexpr float comboLabelFontPerUnit = 11.0f;    // k2, per 16 pixels of label height

    // The sans-serif font of ComboboxGothamBookFont.
    static constexpr float sansFontHeight = 12.0f;

    // The selector looks.
    static constexpr float presetSelectorFontHeight = 14.0f;
    static constexpr float categorySelectorFontHeight = 14.0f;
    static constexpr float selectorComboBoxFontHeight = 14.0f;
    static constexpr float selectorPopupFontHeight = 15.0f;

    static constexpr float presetLabelFontPerUnit = 14.0f;   // per 1/40 of the box height
    static constexpr int presetFirstLineX = 4;
    static constexpr float presetFirstBaselinePerUnit = 15.0f;
    static constexpr int presetSecondLineX = 4;
    static constexpr float presetSecondBaselinePerUnit = 32.0f;

    static constexpr float categoryLabelFontPerUnit = 14.0f; // per 1/20 of the box height
    static constexpr int categoryLineX = 4;
    static constexpr float categoryBaselinePerUnit = 15.0f;
};
