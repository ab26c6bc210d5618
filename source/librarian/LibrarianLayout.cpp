/*
 * Turns the table of proportions into pixel rectangles, for the page's controls at any size and
 * for its captions at the design size. A caption names its anchor control and a Place; captionArea
 * looks the anchor up through designBounds and works out the text's rectangle from it, so moving a
 * row moves its caption too. The tables are constant and built on first use.
 */
#include "LibrarianLayout.h"

namespace
{
    // Design pixels, used only for captions and therefore never scaled with the page.
    constexpr float titleTop = 10.0f, titleHeight = 22.0f;
    constexpr float captionGap = 3.0f, captionHeight = 12.0f, captionMinimumWidth = 88.0f;
    constexpr float headerInset = 6.0f, arrowGap = 5.0f;

    // Rounded to whole pixels before becoming float, so captions are measured from the same edges
    // the controls get on a page of the design size.
    juce::Rectangle<float> designBounds (const char* name)
    {
        return LibrarianLayout::bounds (name, LibrarianLayout::designWidth, LibrarianLayout::designHeight).toFloat();
    }
}

const std::array<LibrarianLayout::Row, LibrarianLayout::numRows>& LibrarianLayout::rows()
{
    // The order counts: the page gives entry i to its child i, so a new entry belongs at the
    // position where its child is created.
    static const std::array<Row, numRows> table { {
        { "presetsDisplay",   0.2486f, 0.1627f, 0.3896f, 0.8027f },
        { "autoSend_k",       0.8056f, 0.0547f, 0.025f,  0.032f },
        { "presetsbrowser",   0.0083f, 0.1627f, 0.2347f, 0.8027f },
        { "hardwareBank",     0.6528f, 0.1627f, 0.3333f, 0.8027f },
        { "searchField",      0.4611f, 0.056f,  0.1278f, 0.0253f },
        { "clearSearch_k",    0.5882f, 0.0587f, 0.0167f, 0.024f },
        { "categorySort_k",   0.2889f, 0.1453f, 0.0069f, 0.0107f },
        { "nameSort_k",       0.4063f, 0.1453f, 0.0069f, 0.0107f },
        { "importBank_k",     0.0361f, 0.0547f, 0.025f,  0.032f },
        { "exportBank_k",     0.1f,    0.0547f, 0.025f,  0.032f },
        { "newFolder_k",      0.1639f, 0.0547f, 0.025f,  0.032f },
        { "sharePresets_k",   0.2278f, 0.0547f, 0.025f,  0.032f },
        { "get_k",            0.6806f, 0.0547f, 0.025f,  0.032f },
        { "send_k",           0.7431f, 0.0547f, 0.025f,  0.032f },
        { "folderHeader_k",   0.0083f, 0.136f,  0.2396f, 0.028f },
        { "panelShare",       0.0f,    0.0f,    1.0f,    1.0f },
        { "categoryHeader_k", 0.25f,   0.1387f, 0.1222f, 0.0213f },
        { "nameHeader_k",     0.375f,  0.1387f, 0.2632f, 0.0213f },
    } };

    return table;
}

const LibrarianLayout::Row& LibrarianLayout::row (const char* name)
{
    // Compared as text, not by pointer, so a name may come from any string literal.
    for (const auto& r : rows())
        if (juce::String (r.name) == name)
            return r;

    jassertfalse;
    return rows().front();
}

juce::Rectangle<int> LibrarianLayout::boundsOf (const Row& r, int pageWidth, int pageHeight)
{
    const auto w = (float) pageWidth, h = (float) pageHeight;
    // Position and size are rounded separately. On a 1440 by 750 page get_k comes to x 980, y 41,
    // width 36, height 24.
    return { juce::roundToInt (r.x * w), juce::roundToInt (r.y * h), juce::roundToInt (r.w * w), juce::roundToInt (r.h * h) };
}

juce::Rectangle<int> LibrarianLayout::bounds (const char* name, int pageWidth, int pageHeight)
{
    return boundsOf (row (name), pageWidth, pageHeight);
}

//==============================================================================
const std::array<LibrarianLayout::Caption, LibrarianLayout::numCaptions>& LibrarianLayout::captions()
{
    // The bank table's number column is 70 of its 480 design pixels.
    constexpr float bankNameColumn = 70.0f / 480.0f;

    static const std::array<Caption, numCaptions> table { {
        { "PRESET LIBRARY",   Place::title,        "presetsbrowser",   "presetsDisplay", 0.0f },
        { "HARDWARE PRESETS", Place::title,        "hardwareBank",     nullptr,          0.0f },
        { "IMPORT BANK",      Place::below,        "importBank_k",     nullptr,          0.0f },
        { "EXPORT BANK",      Place::below,        "exportBank_k",     nullptr,          0.0f },
        { "NEW FOLDER",       Place::below,        "newFolder_k",      nullptr,          0.0f },
        { "SHARE PRESETS",    Place::below,        "sharePresets_k",   nullptr,          0.0f },
        { "GET",              Place::below,        "get_k",            nullptr,          0.0f },
        { "SEND",             Place::below,        "send_k",           nullptr,          0.0f },
        { "AUTO SEND",        Place::below,        "autoSend_k",       nullptr,          0.0f },
        { "SEARCH PRESETS",   Place::below,        "searchField",      nullptr,          0.0f },
        { "PRESET FOLDERS",   Place::header,       "folderHeader_k",   nullptr,          0.0f },
        { "CATEGORY",         Place::header,       "categoryHeader_k", "categorySort_k", 0.0f },
        { "PRESETS",          Place::header,       "nameHeader_k",     "nameSort_k",     0.0f },
        { "NUMBER",           Place::columnHeader, "hardwareBank",     nullptr,          0.0f },
        { "PRESETS",          Place::columnHeader, "hardwareBank",     nullptr,          bankNameColumn },
    } };

    return table;
}

juce::Rectangle<float> LibrarianLayout::captionArea (const Caption& c)
{
    const auto anchor = designBounds (c.anchor);

    switch (c.place)
    {
        case Place::title:
        {
            // Spans from the anchor to the last pane, including the gap between them: PRESET
            // LIBRARY runs from x 12 to 919, over both library panes.
            const auto span = c.last == nullptr ? anchor : anchor.getUnion (designBounds (c.last));
            return { span.getX(), titleTop, span.getWidth(), titleHeight };
        }

        case Place::below:
            // The text may be wider than its control. A 36 pixel key gets 88 pixels, the 184 pixel
            // search field 236; with the control's bottom at 65 the caption occupies y 68 to 80.
            return juce::Rectangle<float> (juce::jmax (anchor.getWidth() + 52.0f, captionMinimumWidth), captionHeight)
                       .withCentre ({ anchor.getCentreX(), anchor.getBottom() + captionGap + captionHeight * 0.5f });

        case Place::header:
        {
            // With an arrow, the area stops short of it and the text is right-aligned there:
            // CATEGORY gets x 366 to 411, before the arrow at 416.
            const auto inside = anchor.withTrimmedLeft (headerInset);
            return c.last == nullptr ? inside : inside.withRight (designBounds (c.last).getX() - arrowGap);
        }

        case Place::columnHeader:
        {
            // The bank table has no header control of its own, so height and y are borrowed from
            // the category header, which keeps all column captions on one line. The second PRESETS
            // caption starts at 940 + 70 + 6 = 1016 and runs to the pane's right edge at 1420.
            const auto strip = designBounds ("categoryHeader_k");
            const auto left = anchor.getX() + c.start * anchor.getWidth() + headerInset;
            return { left, strip.getY(), anchor.getRight() - left, strip.getHeight() };
        }
    }

    return anchor;
}

juce::Justification LibrarianLayout::captionJustification (const Caption& c)
{
    switch (c.place)
    {
        case Place::title:
        case Place::below:          return juce::Justification::centred;
        case Place::header:         return c.last == nullptr ? juce::Justification::centredLeft : juce::Justification::centredRight;
        case Place::columnHeader:   return juce::Justification::centredLeft;
    }

    return juce::Justification::centred;
}

float LibrarianLayout::captionCapitals (const Caption& c)
{
    // Only the titles over the panes are larger.
    return c.place == Place::title ? 9.0f : 8.0f;
}

std::array<juce::Rectangle<float>, 3> LibrarianLayout::headerStrips()
{
    const auto presetTable = designBounds ("presetsDisplay"),
               bankTable = designBounds ("hardwareBank"), folderHeader = designBounds ("folderHeader_k");
    const auto strip = [&folderHeader] (juce::Rectangle<float> pane)
    {
        // Moved up first, then cut at the pane's top: the preset table's strip covers y 102 to
        // 122. The other way round the height would already be zero before the move.
        return pane.withY (folderHeader.getY()).withBottom (pane.getY());
    };

    return { folderHeader, strip (presetTable), strip (bankTable) };
}
