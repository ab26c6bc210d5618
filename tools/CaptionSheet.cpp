/*
 * Fits a picture's captions together, then draws them. Lines and obstacles are gathered first;
 * fit() then places each line at its wanted size and, round by round, tightens the crowded ones
 * along with their groups until a round changes nothing. Each tightening places the line anew, so
 * the next round judges the ink as it then lies. draw() and inks() read what fit() left behind, so
 * fit() has to run after the last line or obstacle is added and before either of them.
 */
#include "CaptionSheet.h"
#include <algorithm>
#include <cmath>

CaptionSheet::Line& CaptionSheet::add (const juce::String& text, juce::Rectangle<float> area, juce::Justification justification, juce::Colour colour)
{
    placed.push_back ({ { text, area, justification, colour, {}, {}, {} }, {}, {}, {}, {}, {} });
    // The reference points into a vector that may move when it grows, so set a line's fields
    // before adding the next one.
    return placed.back().line;
}

void CaptionSheet::addObstacle (juce::Rectangle<float> shape)
{
    obstacles.push_back ({ shape, false });
}

void CaptionSheet::addRoundObstacle (juce::Rectangle<float> disc)
{
    obstacles.push_back ({ disc, true });
}

bool CaptionSheet::Obstacle::touches (const juce::Rectangle<float>& ink) const
{
    if (! round)
        return ink.intersects (box);

    // The disc is tested by the ink's point nearest its centre. With a box from 0 to 20 the radius
    // is 10, so ink starting at (18, 18) is about 11.3 away and passes, though it overlaps the
    // box's corner.
    const auto centre = box.getCentre();
    const auto nearest = juce::Point<float> (juce::jlimit (ink.getX(), ink.getRight(), centre.x),
                                             juce::jlimit (ink.getY(), ink.getBottom(), centre.y));
    return nearest.getDistanceFrom (centre) < box.getWidth() * 0.5f;
}

/** A line that would stick out of its frame across slides back in before it shrinks; a
    turned line keeps its place, its frame being upright. */
float CaptionSheet::inside (float x, float inkWidth, const Line& line)
{
    if (line.within.isEmpty() || ! line.transform.isIdentity())
        return x;

    // In a frame from 0 to 100, ink 30 wide at 80 moves to 70. Ink wider than the frame starts at
    // its left edge, as that limit is applied last.
    return juce::jmax (line.within.getX(), juce::jmin (x, line.within.getRight() - inkWidth));
}

void CaptionSheet::fitWidth (Placed& p)
{
    const auto capitals = p.setting.capitals;
    p.widthFit = CaptionText::widthFit (p.line.text, p.line.area.getWidth(), capitals, juce::jmin (capitals, p.line.smallest));
}

void CaptionSheet::place (Placed& p)
{
    // The size comes from the width fit, the tracking from the tighter of the two: -0.02 for the
    // width and -0.04 for crowding give -0.04.
    p.font = CaptionText::font ({ p.widthFit.capitals, juce::jmin (p.widthFit.tracking, p.setting.tracking) });

    const auto ink = CaptionText::inkOf (p.line.text, p.font);
    const auto across = inside (p.line.justification.appliedToRectangle (ink.withPosition (0.0f, 0.0f), p.line.area).getX(),
                                ink.getWidth(), p.line);
    // Capitals that start on a whole pixel keep their top and bottom strokes crisp.
    p.inkTopLeft = { across, std::round (p.line.area.getCentreY() - ink.getHeight() * 0.5f) };
    p.ink = ink.withPosition (p.inkTopLeft).transformedBy (p.line.transform);
}

bool CaptionSheet::canTighten (const Placed& p)
{
    return p.setting.canTighten (p.line.smallest);
}

/** The width fit is tried from the largest size down, so it stays the same until the
    crowding takes the capitals below it. */
void CaptionSheet::tighten (Placed& p)
{
    p.setting.tighten();

    if (p.setting.capitals < p.widthFit.capitals)
        fitWidth (p);

    place (p);
}

bool CaptionSheet::crowded (size_t index) const
{
    const auto& own = placed[index].ink;
    const auto& within = placed[index].line.within;

    if (! within.isEmpty() && ! within.contains (own))
        return true;

    // Only one of the two inks is widened, so the gap itself is measured: words 5 pixels apart on
    // one row are crowded, 7 apart are not.
    const auto around = own.expanded (clearanceAcross, clearance);

    for (size_t other = 0; other < placed.size(); ++other)
        if (other != index && around.intersects (placed[other].ink))
            return true;

    return std::any_of (obstacles.begin(), obstacles.end(), [&own] (const Obstacle& shape) { return shape.touches (own); });
}

std::vector<size_t> CaptionSheet::groupOf (size_t index) const
{
    const auto& group = placed[index].line.group;

    if (group.isEmpty())
        return { index };

    std::vector<size_t> members;
    for (size_t i = 0; i < placed.size(); ++i)
        if (placed[i].line.group == group)
            members.push_back (i);

    return members;
}

void CaptionSheet::fit()
{
    for (auto& p : placed)
    {
        p.setting = { p.line.capitals, 0.0f };
        fitWidth (p);
        place (p);
    }

    for (;;)
    {
        // Every crowded line gives up a step at the same time, so that none pays for coming first.
        std::vector<bool> shrinking (placed.size(), false);

        // All marks are made before any line changes, so one round's decisions rest on one layout.
        // A line at its smallest no longer asks its group to shrink.
        for (size_t i = 0; i < placed.size(); ++i)
            if (canTighten (placed[i]) && crowded (i))
                for (const auto member : groupOf (i))
                    shrinking[member] = true;

        bool changed = false;

        for (size_t i = 0; i < placed.size(); ++i)
        {
            if (shrinking[i] && canTighten (placed[i]))
            {
                tighten (placed[i]);
                changed = true;
            }
        }

        if (! changed)
            return;
    }
}

void CaptionSheet::draw (juce::Graphics& g) const
{
    for (const auto& p : placed)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (p.line.transform);
        g.setColour (p.line.colour);
        CaptionText::drawAtInk (g, p.line.text, p.font, p.inkTopLeft);
    }
}

std::vector<juce::Rectangle<float>> CaptionSheet::inks() const
{
    std::vector<juce::Rectangle<float>> all;
    for (const auto& p : placed)
        all.push_back (p.ink);

    return all;
}
