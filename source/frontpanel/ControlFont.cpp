/*
 * Keeps one static face, made at the first height asked for, and returns copies set to the
 * requested height.
 */
#include "ControlFont.h"
#include "EmbeddedFonts.h"

juce::Font ControlFont::sans (float height)
{
    static const juce::Font face = EmbeddedFonts::sans (height);
    return face.withHeight (height);
}
