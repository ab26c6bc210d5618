/*
 * Wraps font files compiled into the binary as fonts of a requested height; the accessors differ
 * only in the resource whose bytes and size they hand to one helper.
 */
#include "EmbeddedFonts.h"
#include "BinaryData.h"

namespace
{
    juce::Font fromFontFile (const void* data, int size, float height)
    {
        // A font made from a typeface has a default height, so withHeight() returns a copy at the
        // wanted one.
        return juce::Font (juce::Typeface::createSystemTypefaceFor (data, (size_t) size)).withHeight (height);
    }
}

juce::Font EmbeddedFonts::display (float height)
{
    return fromFontFile (BinaryData::QuartzMonMOT_otf, BinaryData::QuartzMonMOT_otfSize, height);
}

juce::Font EmbeddedFonts::sans (float height)
{
    return fromFontFile (BinaryData::GothamBook_ttf, BinaryData::GothamBook_ttfSize, height);
}

juce::Font EmbeddedFonts::italic (float height)
{
    return fromFontFile (BinaryData::LiberationSansItalic_ttf, BinaryData::LiberationSansItalic_ttfSize, height);
}

juce::Font EmbeddedFonts::caption (float height)
{
    return fromFontFile (BinaryData::CaptionCondensed_ttf, BinaryData::CaptionCondensed_ttfSize, height);
}
