/*
 * Paints a selector box and the list it opens, with colours looked up through the standard colour
 * ids so that they can be set from outside. The framework asks for the popup font and ideal item
 * sizes to lay out the list, then calls the drawing overrides. The three helpers at the end serve
 * looks that draw the box's label themselves. Such a look calls prepareLabel first, since it sets
 * the text colour, then sets a font, because drawTextLine measures with the font current in the
 * graphics context.
 */
#include "DisplaySelectorLookAndFeel.h"
#include "ComboBoxArrow.h"
#include "EmbeddedFonts.h"
#include "LookMetrics.h"
#include "SegmentText.h"

DisplaySelectorLookAndFeel::DisplaySelectorLookAndFeel (float fontHeight)
    : font (EmbeddedFonts::display (fontHeight))
{
}

void DisplaySelectorLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The pale blue is blended into the background colour beforehand, so over an opaque background
    // the stripes are opaque too. One row in three is striped: y = 0, 3, 6 and so on.
    const auto background = findColour (juce::PopupMenu::backgroundColourId);
    g.fillAll (background);
    g.setColour (background.overlaidWith (juce::Colour (0x2badd8e6)));

    for (int y = 0; y < height; y += 3)
        g.fillRect (0, y, width, 1);
}

void DisplaySelectorLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                    bool isSeparator, bool isActive, bool isHighlighted,
                                                    bool isTicked, bool hasSubMenu, const juce::String& text,
                                                    const juce::String& shortcutKeyText,
                                                    const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        drawSeparator (g, area);
        return;
    }

    // What remains of r is used up from both sides: the icon column goes from the left, then the
    // submenu arrow and a margin from the right, and the text gets the rest. Reordering these
    // steps moves the text.
    auto r = area.reduced (1);
    auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        colour = findColour (juce::PopupMenu::highlightedTextColourId);
    }

    const auto ink = colour.withMultipliedAlpha (isActive ? 1.0f : 0.3f);
    g.setColour (ink);

    auto itemFont = getPopupMenuFont();
    // Caps the text at two thirds of the row: a 17 pixel row allows about 11.3, and a smaller font
    // stays as it is.
    const auto maxFontHeight = (float) area.getHeight() / 1.5f;

    if (itemFont.getHeight() > maxFontHeight)
        itemFont.setHeight (maxFontHeight);

    g.setFont (itemFont);

    // In a 17 pixel row r is 15 high, so the column is 15 * 5 / 4 = 18 wide and the icon area 12 x
    // 10 after the trim. The column is taken even without icon or tick, which keeps all names
    // aligned.
    const auto iconArea = r.removeFromLeft ((r.getHeight() * 5) / 4).reduced (3).withHeight (10).toFloat();

    // An icon takes the place of the tick, so a ticked item with an icon gets no grey fill either.
    // drawTick leaves the ink colour set for the arrow and text that follow.
    if (icon != nullptr)
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    else if (isTicked)
        drawTick (g, area, iconArea, ink);

    if (hasSubMenu)
    {
        const auto arrowSize = 0.6f * itemFont.getAscent();
        const auto x = (float) r.removeFromRight ((int) arrowSize).getX();
        const auto y = (float) r.getCentreY();
        juce::Path arrow;
        arrow.addTriangle (x, y - arrowSize * 0.5f, x, y + arrowSize * 0.5f, x + arrowSize * 0.6f, y);
        g.fillPath (arrow);
    }

    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        g.setFont (itemFont.withHeight (itemFont.getHeight() * 0.75f).withHorizontalScale (0.95f));
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void DisplaySelectorLookAndFeel::drawSeparator (juce::Graphics& g, juce::Rectangle<int> area)
{
    // Two one-pixel lines, dark above light, give an engraved groove. In a 14 pixel separator 14 /
    // 2 - 1 = 6 rows are skipped, so the lines fall on rows 6 and 7.
    auto r = area.reduced (5, 0);
    r.removeFromTop (r.getHeight() / 2 - 1);
    g.setColour (juce::Colour (0x33000000));
    g.fillRect (r.removeFromTop (1));
    g.setColour (juce::Colour (0x66ffffff));
    g.fillRect (r.removeFromTop (1));
}

void DisplaySelectorLookAndFeel::drawTick (juce::Graphics& g, juce::Rectangle<int> item,
                                           juce::Rectangle<float> iconArea, juce::Colour ink)
{
    // The grey covers the whole item, not just the icon column, and is translucent so that a
    // highlight beneath it still shows. It has to be painted before the item's text.
    g.setColour (juce::Colour (0xff808080).withAlpha (0.25f));
    g.fillRect (item);

    const auto tick = getTickShape (0.5f);
    g.setColour (ink);
    g.fillPath (tick, tick.getTransformToScaleToFit (iconArea, true));
}

juce::Font DisplaySelectorLookAndFeel::getPopupMenuFont()
{
    return juce::Font (LookMetrics::selectorPopupFontHeight);
}

void DisplaySelectorLookAndFeel::getIdealPopupMenuItemSize (const juce::String&, bool isSeparator, int,
                                                            int& idealWidth, int& idealHeight)
{
    // The text is not measured, so a long name does not ask for a wider list; drawPopupMenuItem
    // fits it into the width it gets.
    idealWidth = isSeparator ? 50 : 100;
    idealHeight = isSeparator ? 14 : 17;
}

void DisplaySelectorLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                               int buttonX, int buttonY, int buttonW, int buttonH,
                                               juce::ComboBox& box)
{
    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));

    // Keyboard focus on the box itself, not on a child, swaps the one-pixel outline for a
    // two-pixel frame in the button colour. A disabled box keeps the thin outline and loses its
    // arrow.
    if (box.isEnabled() && box.hasKeyboardFocus (false))
    {
        g.setColour (box.findColour (juce::ComboBox::buttonColourId));
        g.drawRect (0, 0, width, height, 2);
    }
    else
    {
        g.setColour (box.findColour (juce::ComboBox::outlineColourId));
        g.drawRect (0, 0, width, height, 1);
    }

    if (box.isEnabled())
    {
        g.setColour (box.findColour (juce::ComboBox::arrowColourId));
        g.fillPath (ComboBoxArrow::downward (buttonX, buttonY, buttonW, buttonH));
    }
}

bool DisplaySelectorLookAndFeel::prepareLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // During editing the label's text editor shows the text, so a caller that gets false must draw
    // none, or it would appear twice.
    if (label.isBeingEdited())
        return false;

    label.setMinimumHorizontalScale (1.0f);
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));
    return true;
}

float DisplaySelectorLookAndFeel::parentScale (const juce::Label& label, float designHeight)
{
    const auto* parent = label.getParentComponent();
    // A parent 30 pixels high with a design height of 20 gives 1.5. The design height must not be
    // zero.
    return parent != nullptr ? (float) parent->getHeight() / designHeight : 1.0f;
}

void DisplaySelectorLookAndFeel::drawTextLine (juce::Graphics& g, const juce::String& text, int first, int count,
                                               int x, int baseline)
{
    // substring stops at the end of the text, so a range reaching past it draws fewer characters
    // or none.
    g.drawSingleLineText (SegmentText::withLetterWideBlanks (text.substring (first, first + count), g.getCurrentFont()), x, baseline);
}
