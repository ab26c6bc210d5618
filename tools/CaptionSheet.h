#pragma once

#include "CaptionText.h"
#include <juce_graphics/juce_graphics.h>
#include <vector>

/** All the captions of one picture, fitted together before any is drawn: a caption that would
    come closer than `clearance` to another caption's ink, or touch a control's shape, or leave
    the frame it belongs to, gives up size step by step together with every caption of its
    group, so that the words of one row stay alike and no control ever moves to make room. */
class CaptionSheet
{
public:
    /** Clear space between two captions' ink, in pixels at the design size: over each other,
        and side by side, where two words must not read as one caption's word space. */
    static constexpr float clearance = 2.0f, clearanceAcross = 6.0f;

    struct Line
    {
        juce::String text;
        juce::Rectangle<float> area;
        juce::Justification justification;
        juce::Colour colour;
        juce::String group;                       // lines of one group keep one size; empty: a group of its own
        juce::Rectangle<float> within;            // the ink stays inside this; empty: anywhere
        juce::AffineTransform transform;          // e.g. a caption running up a control's side
        float capitals = CaptionText::capitals, smallest = 6.0f;
    };

    /** A line to fit; set its other fields on the reference returned, before fit(). */
    Line& add (const juce::String& text, juce::Rectangle<float> area, juce::Justification, juce::Colour);

    /** A drawn shape no caption may cover: a box, or the disc that fills it. */
    struct Obstacle
    {
        juce::Rectangle<float> box;
        bool round;

        bool touches (const juce::Rectangle<float>& ink) const;
    };

    void addObstacle (juce::Rectangle<float>);
    void addRoundObstacle (juce::Rectangle<float>);

    /** Places every line and shrinks the crowded ones until none is crowded or none can
        shrink any further. */
    void fit();

    void draw (juce::Graphics&) const;

    /** Where each line's ink lies in the picture, as drawn. */
    std::vector<juce::Rectangle<float>> inks() const;

private:
    struct Placed
    {
        Line line;
        CaptionText::Setting setting;    // what crowding has left it
        CaptionText::Setting widthFit;   // what its area's width allows, at no more than setting.capitals
        juce::Font font;
        juce::Point<float> inkTopLeft;   // before the line's transform
        juce::Rectangle<float> ink;      // after it
    };

    std::vector<Placed> placed;
    std::vector<Obstacle> obstacles;

    static float inside (float x, float inkWidth, const Line&);
    static void fitWidth (Placed&);
    static void place (Placed&);
    bool crowded (size_t index) const;
    std::vector<size_t> groupOf (size_t index) const;
    static bool canTighten (const Placed&);
    static void tighten (Placed&);
};
