/*
 * Restores a remembered window corner and fits a frame onto one of the displays. The caller passes
 * the user areas in, so the geometry works on plain rectangles without asking the desktop. The
 * display is picked first, then x and y are limited separately.
 */
#include "WindowPlacement.h"

namespace
{
    juce::int64 overlap (juce::Rectangle<int> a, juce::Rectangle<int> b)
    {
        const auto common = a.getIntersection (b);
        // Widened before multiplying, so that a large area does not overflow an int.
        return (juce::int64) common.getWidth() * common.getHeight();
    }

    float distance (juce::Point<int> point, juce::Rectangle<int> area)
    {
        return area.getConstrainedPoint (point).toFloat().getDistanceFrom (point.toFloat());
    }

    juce::Rectangle<int> nearestArea (juce::Rectangle<int> frame, const juce::Array<juce::Rectangle<int>>& userAreas)
    {
        auto nearest = userAreas.getFirst();

        for (const auto& area : userAreas)
        {
            const auto moreOverlap = overlap (frame, area) > overlap (frame, nearest);
            // Distance counts only while the best area so far overlaps nothing; on a tie the
            // earlier display stays.
            const auto closer = overlap (frame, nearest) == 0 && distance (frame.getPosition(), area) < distance (frame.getPosition(), nearest);

            if (moreOverlap || closer)
                nearest = area;
        }

        return nearest;
    }

    int heldWithin (int start, int length, int areaStart, int areaLength)
    {
        // In an area from 0 to 1920, a length of 800 starting at 1500 moves to 1120. A length of
        // 2500 gets an upper limit of 0, not -580, and starts at 0.
        return juce::jlimit (areaStart, juce::jmax (areaStart, areaStart + areaLength - length), start);
    }
}

std::optional<juce::Point<int>> WindowPlacement::fromSettings (const juce::PropertySet& settings)
{
    if (! settings.containsKey ("previousX"))
        return std::nullopt;

    const auto held = [&settings] (const char* key)
    {
        return juce::jlimit (lowest, highest, settings.getIntValue (key));
    };

    return juce::Point<int> (held ("previousX"), held ("previousY"));
}

juce::Rectangle<int> WindowPlacement::onScreen (juce::Rectangle<int> frame, const juce::Array<juce::Rectangle<int>>& userAreas)
{
    if (userAreas.isEmpty())
        return frame;

    const auto area = nearestArea (frame, userAreas);
    return frame.withPosition (heldWithin (frame.getX(), frame.getWidth(), area.getX(), area.getWidth()),
                               heldWithin (frame.getY(), frame.getHeight(), area.getY(), area.getHeight()));
}

juce::Array<juce::Rectangle<int>> WindowPlacement::userAreas()
{
    juce::Array<juce::Rectangle<int>> areas;

    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        areas.add (display.userArea);

    return areas;
}
