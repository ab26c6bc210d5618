/*
 * Turns two tables and a few grid rules into rectangles for the Mapping page. Controls are stored
 * as fractions and scaled to the page in bounds; captions are placed by running bounds at the
 * design size, so moving a control moves its caption too. The grid is worked out separately:
 * slotOf gives a controller its column and line, frameBounds scales that place, and label and
 * chooser are offset from the frame.
 */
#include "MappingLayout.h"

const std::array<MappingLayout::Control, 7> MappingLayout::controls {{
    { pitchChooser,       0.0403f, 0.0884f, 0.0743f, 0.064f  },
    { volumeChooser,      0.0403f, 0.2744f, 0.0743f, 0.064f  },
    { gateChooser,        0.0403f, 0.4451f, 0.0743f, 0.064f  },
    { mapPerPresetToggle, 0.0389f, 0.7561f, 0.025f,  0.0732f },
    { gateInvertToggle,   0.0674f, 0.5762f, 0.025f,  0.0732f },
    { restoreButton,      0.0951f, 0.7561f, 0.025f,  0.0732f },
    { gridViewport,       0.1743f, 0.0823f, 0.8111f, 0.8018f },
}};

const std::array<MappingLayout::Caption, 8> MappingLayout::captions {{
    { pitchChooser,       Side::above, "CV INPUTS",          true  },
    { gridViewport,       Side::above, "MIDI CC MAP",        true  },
    { pitchChooser,       Side::below, "PITCH CV DESTINATION",  false },
    { volumeChooser,      Side::below, "VOLUME CV DESTINATION", false },
    { gateChooser,        Side::below, "GATE CV DESTINATION",   false },
    { gateInvertToggle,   Side::right, "GATE\nINVERT",       false },
    { mapPerPresetToggle, Side::below, "MAP PER\nPRESET",    false },
    { restoreButton,      Side::below, "RESTORE\nDEFAULTS",  false },
}};

const MappingLayout::Control& MappingLayout::control (const char* name)
{
    // The characters are compared, since equal names need not share a pointer.
    for (const auto& c : controls)
        if (juce::String (c.name) == name)
            return c;

    jassertfalse;   // every caller names a control of the table
    // Where assertions are compiled out, an unknown name gets the pitch chooser's entry.
    return controls.front();
}

juce::Rectangle<int> MappingLayout::bounds (const char* name, int pageWidth, int pageHeight)
{
    const auto& c = control (name);
    const auto w = (float) pageWidth, h = (float) pageHeight;
    // On a 1440 by 328 page the pitch chooser becomes x 58, y 29, width 107, height 21.
    return { juce::roundToInt (c.x * w), juce::roundToInt (c.y * h),
             juce::roundToInt (c.width * w), juce::roundToInt (c.height * h) };
}

MappingLayout::Slot MappingLayout::slotOf (int controller)
{
    const int k = controller < firstRaisedController ? controller - 1 : controller - 1 - raisedBy;
    return { k / linesPerColumn, k % linesPerColumn };
}

juce::Rectangle<int> MappingLayout::frameBounds (int controller, float scale)
{
    const auto slot = slotOf (controller);
    return { (int) ((float) (slot.column * columnStep) * scale), (int) ((float) (slot.line * lineStep) * scale),
             (int) ((float) frameWidth * scale), (int) ((float) frameHeight * scale) };
}

juce::Rectangle<int> MappingLayout::labelBounds (int controller, float scale)
{
    const auto frame = frameBounds (controller, scale);
    // The offset is truncated apart from the frame's position, so it is the same in every row at a
    // given scale.
    return { frame.getX() + (int) ((float) labelX * scale), frame.getY() + (int) ((float) labelY * scale),
             (int) ((float) labelWidth * scale), (int) ((float) labelHeight * scale) };
}

juce::Rectangle<int> MappingLayout::chooserBounds (int controller, float scale, int height)
{
    const auto frame = frameBounds (controller, scale);
    return { frame.getX() + (int) ((float) chooserX * scale), frame.getY() + (int) ((float) chooserY * scale),
             (int) ((float) chooserWidth * scale), height };
}

juce::Rectangle<float> MappingLayout::captionArea (const Caption& caption)
{
    const auto target = bounds (caption.control, designWidth, designHeight).toFloat();
    const auto lines = (float) juce::StringArray::fromLines (caption.text).size();
    // Two lines of an ordinary caption take 11 * 1.2 * 2 = 26.4 pixels.
    const auto height = (caption.title ? titleFontHeight : captionFontHeight) * 1.2f * lines;
    constexpr float gap = 3.0f, besideWidth = 100.0f;

    switch (caption.side)
    {
        case Side::above: return { target.getX(), target.getY() - gap - height, target.getWidth(), height };
        case Side::right: return { target.getRight() + gap * 2.0f, target.getCentreY() - height * 0.5f, besideWidth, height };
        case Side::below: break;
    }

    // Centred under the control, a little wider than it, so a caption may outgrow a button.
    const auto width = juce::jmax (target.getWidth() + 50.0f, 86.0f);
    // A 36-pixel button gets 86 by either rule; the 107-pixel pitch chooser gets 157, and its
    // caption starts at y 53.
    return juce::Rectangle<float> (width, height).withCentre ({ target.getCentreX(), target.getBottom() + gap + height * 0.5f });
}
