/*
 * Draws a catalogue of interface pictures with JUCE's vector graphics and writes each one as a PNG
 * file. catalogue() ties a file name and frame size to a painter; render() calls that painter once
 * per frame, with the origin and the clip moved to the frame, and stacks the frames downwards in
 * one image. Page backgrounds take their positions from the pages' layout tables, paint boxes and
 * wells first, then draw a CaptionSheet on top. A sheet must have its lines and obstacles before
 * fit() runs, and the catalogue builds the same sheet again to report its inks. The painters keep
 * no state between calls.
 */
#include "Artwork.h"
#include "PanelBackground.h"
#include "CaptionSheet.h"
#include "CaptionText.h"
#include "SequencerLayout.h"
#include "FrameEdges.h"
#include "BinaryData.h"
#include "ExtendedLayout.h"
#include "ParametersManager.h"
#include "SetupLayout.h"
#include "MappingLayout.h"
#include "LibrarianLayout.h"

using juce::Colour;
using juce::ColourGradient;
using juce::Graphics;
using juce::Path;
using juce::Point;
using juce::Rectangle;

namespace
{
    namespace Palette
    {
        // Three components give an opaque colour; the eight-digit values below are ARGB, with the
        // alpha in the leading ff.
        const Colour amber       { 200, 150, 50 };
        const Colour unlitAmber  { 0xff3b3322 };
        const Colour panelTop    { 0xff2d2f34 };
        const Colour panelBottom { 0xff1a1b1e };
        const Colour capLight    { 0xff565a61 };
        const Colour capMid      { 0xff2c2e33 };
        const Colour capDark     { 0xff101113 };
        const Colour marker      { 0xfff3eee2 };
        const Colour engraving   { 0xff8d9097 };
        const Colour glass       { 0xff0a0907 };
    }

    // Single precision, because the angles and coordinates below are floats.
    constexpr float pi = juce::MathConstants<float>::pi;

    /** Direction of an angle measured clockwise from twelve o'clock. */
    Point<float> direction (float angle)
    {
        // Y grows downwards in a picture, hence the minus: angle 0 gives (0, -1), straight up, and
        // a quarter turn gives (1, 0), to the right.
        return { std::sin (angle), -std::cos (angle) };
    }

    /** A soft shadow built from stacked translucent ellipses, so no blur filter is needed. */
    void ellipseShadow (Graphics& g, Rectangle<float> area, float spread, float alpha)
    {
        constexpr int layers = 6;

        // The layers grow by equal parts of spread, so a point close to the shape lies under more
        // of them than one further out, which makes the soft edge.
        for (int i = layers; i > 0; --i)
        {
            // Each layer carries a sixth of alpha, but stacked layers do not simply add up: with
            // alpha 0.55 the part under all six reaches 1 - (1 - 0.0917)^6, about 0.44.
            g.setColour (juce::Colours::black.withAlpha (alpha / layers));
            g.fillEllipse (area.expanded (spread * (float) i / layers));
        }
    }

    // The same stacking as ellipseShadow, with five layers and rounded corners. The shape itself
    // must be painted afterwards, since the shadow also fills the area beneath it.
    void roundedShadow (Graphics& g, Rectangle<float> area, float corner, float spread, float alpha)
    {
        constexpr int layers = 5;

        for (int i = layers; i > 0; --i)
        {
            const auto grow = spread * (float) i / layers;
            g.setColour (juce::Colours::black.withAlpha (alpha / layers));
            // The corner radius grows by as much as the rectangle does, so the layers' outlines
            // stay parallel round the corners.
            g.fillRoundedRectangle (area.expanded (grow), corner + grow);
        }
    }

    // A round halo, strongest at the centre and gone at radius. It has to be drawn before the
    // thing that glows, or it would tint it.
    void glow (Graphics& g, Point<float> centre, float radius, Colour colour, float alpha)
    {
        // In a radial gradient the second point only sets the distance at which the second colour
        // is reached. That colour is the same one at alpha 0, so the halo fades without turning
        // darker.
        ColourGradient gradient (colour.withAlpha (alpha), centre, colour.withAlpha (0.0f),
                                 centre.translated (radius, 0.0f), true);
        g.setGradientFill (gradient);
        g.fillEllipse (Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
    }

    // Only sets the fill; nothing shows until the caller fills a shape. The colours are tied to
    // the top and bottom of area, so a shape filled next should lie within it, as beyond these
    // edges the end colours simply go on.
    void verticalGradient (Graphics& g, Rectangle<float> area, Colour top, Colour bottom)
    {
        g.setGradientFill (ColourGradient (top, area.getX(), area.getY(), bottom, area.getX(), area.getBottom(), false));
    }

    /** A lamp: dark when off; when on, an amber body with a hot centre and a halo. */
    void lamp (Graphics& g, Rectangle<float> area, bool lit, float corner)
    {
        // The halo comes first so that the body covers its brightest part. For a lamp 6 pixels
        // wide its radius is 5.4, which leaves 2.4 pixels of it showing beside the body.
        if (lit)
            glow (g, area.getCentre(), area.getWidth() * 0.9f, Palette::amber, 0.45f);

        verticalGradient (g, area, lit ? Palette::amber.brighter (0.35f) : Palette::unlitAmber.brighter (0.2f),
                          lit ? Palette::amber.darker (0.2f) : Palette::unlitAmber.darker (0.4f));
        g.fillRoundedRectangle (area, corner);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        // The dark rim is drawn on both states, so a lamp keeps its outline whether lit or not.
        g.drawRoundedRectangle (area, corner, 0.6f);
    }

    //==============================================================================
    /** A hardware knob turning clockwise over `sweepDegrees`; frame 0 at the left end,
        the last frame at the right end. The frame may be taller than wide: the knob sits
        in the top square and its shadow falls into the rest. */
    void paintKnob (Graphics& g, float width, float height, int frame, int frames, float sweepDegrees)
    {
        // For a frame of 72 x 78 the size is 72: the centre lies at (36, 36), the radius is 28.8,
        // and the lowest 6 rows are left for the shadow.
        const auto size = juce::jmin (width, height);
        const Point<float> centre (width * 0.5f, size * 0.5f);
        const auto radius = size * 0.40f;
        // Half the sweep to the left of twelve o'clock. With 280 degrees, start is -140 degrees.
        const auto start = -juce::degreesToRadians (sweepDegrees) * 0.5f;
        // Since start is negative, taking away 2 * start moves clockwise: frame 0 of 128 stands at
        // -140 degrees and frame 127 at +140. Twelve o'clock falls between frames 63 and 64, at
        // about -1.1 and +1.1 degrees. At least two frames are needed, as the divisor is frames -
        // 1.
        const auto angle = start - 2.0f * start * (float) frame / (float) (frames - 1);

        g.setColour (Palette::engraving.withAlpha (0.7f));
        // Eleven ticks divide the sweep into ten equal parts, 28 degrees each for a sweep of 280.
        // They use the same formula as the knob's angle, so the first and last tick meet the
        // marker's end positions.
        for (int tick = 0; tick <= 10; ++tick)
        {
            const auto d = direction (start - 2.0f * start * (float) tick / 10.0f);
            // Ticks 0, 5 and 10 start closer to the knob and so come out longer, 0.050 of the size
            // against 0.035. The outer ends share one circle at 0.475 of the size, the figure on
            // which ExtendedBackground::addShapeOf bases its obstacle.
            const auto inner = radius + size * (tick % 5 == 0 ? 0.025f : 0.04f);
            g.drawLine ({ centre + d * inner, centre + d * (radius + size * 0.075f) }, size * 0.014f);
        }

        const auto knob = Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
        // The shadow is moved down only, which puts the light above the panel, as the
        // light-to-dark gradients do.
        ellipseShadow (g, knob.translated (0.0f, size * 0.045f), size * 0.05f, 0.55f);

        verticalGradient (g, knob, Palette::capLight, Palette::capDark);
        g.fillEllipse (knob);

        // The knurled skirt turns with the knob, so motion shows even away from the marker.
        for (int ridge = 0; ridge < 40; ++ridge)
        {
            // The ridges stand 9 degrees apart, while one frame of a 128-frame knob turns by about
            // 2.2. The step stays well below half the spacing, so the skirt does not seem to roll
            // backwards.
            const auto d = direction (angle + 2.0f * pi * (float) ridge / 40.0f);
            g.setColour (juce::Colours::black.withAlpha (0.45f));
            g.drawLine ({ centre + d * (radius * 0.80f), centre + d * (radius * 0.98f) }, radius * 0.05f);
        }

        // The cap's radius is 0.76 of the knob's and the ridges begin at 0.80, so the cap leaves
        // the ridges whole and a thin plain ring between them.
        const auto cap = knob.reduced (radius * 0.24f);
        verticalGradient (g, cap, Palette::capLight.brighter (0.15f), Palette::capMid.darker (0.3f));
        g.fillEllipse (cap);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.drawEllipse (cap.reduced (radius * 0.03f), radius * 0.03f);
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.drawEllipse (knob, radius * 0.035f);

        // The marker uses the same angle as the ridges, so cap, skirt and scale agree in each
        // frame.
        const auto d = direction (angle);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        // A wider and slightly longer dark line under the marker gives it an outline that
        // separates it from the light cap.
        g.drawLine ({ centre + d * (radius * 0.28f), centre + d * (radius * 0.97f) }, radius * 0.13f);
        g.setColour (Palette::marker);
        g.drawLine ({ centre + d * (radius * 0.30f), centre + d * (radius * 0.95f) }, radius * 0.085f);
    }

    /** A rotary switch with a pointer knob; frame i points at position i, whose lamp is lit. */
    void paintRotarySwitch (Graphics& g, float width, float height, int frame, int frames)
    {
        // The centre sits a little below the middle because the lamps stand only in the upper
        // half. At 76 x 88 it is (38, 49.3), and a lamp's distance from it is 34.2.
        const Point<float> centre (width * 0.5f, height * 0.56f);
        constexpr float step = 30.0f * pi / 180.0f;
        // Positions are 30 degrees apart and spread evenly about twelve o'clock: six of them run
        // from -75 to +75 degrees, four from -45 to +45. The number of frames is also the number
        // of positions.
        auto positionAngle = [frames] (int position) { return ((float) position - (float) (frames - 1) * 0.5f) * step; };

        for (int position = 0; position < frames; ++position)
        {
            // With six positions the outermost lamps lie about 33 pixels to either side of the
            // centre at width 76, so their bodies end some 2 pixels before the picture's edge.
            const auto dotCentre = centre + direction (positionAngle (position)) * (width * 0.45f);
            lamp (g, Rectangle<float> (6.0f, 6.0f).withCentre (dotCentre), position == frame, 3.0f);
        }

        // The hub lies under the pointer and stays the same in each frame; only the pointer and
        // the lamps change.
        const auto hub = Rectangle<float> (width * 0.46f, width * 0.46f).withCentre (centre);
        ellipseShadow (g, hub.translated (0.0f, 2.5f), 3.0f, 0.6f);
        verticalGradient (g, hub, Palette::capMid, Palette::capDark);
        g.fillEllipse (hub);
        g.setColour (juce::Colours::black);
        g.drawEllipse (hub, 1.0f);

        const auto length = width * 0.40f, baseWidth = width * 0.26f, tipWidth = width * 0.10f;
        // The pointer is built around the origin and points up, towards negative y. That lets one
        // rotation about the origin followed by a move to the centre place it.
        Path pointer;
        pointer.startNewSubPath (-baseWidth * 0.5f, width * 0.20f);
        pointer.lineTo (-tipWidth * 0.5f, -length);
        pointer.lineTo (tipWidth * 0.5f, -length);
        pointer.lineTo (baseWidth * 0.5f, width * 0.20f);
        pointer.closeSubPath();
        // Rounding comes before the ellipse is added, so it works on the four corners of the
        // tapered shape alone.
        pointer = pointer.createPathWithRoundedCorners (3.0f);
        pointer.addEllipse (Rectangle<float> (baseWidth * 1.25f, baseWidth * 1.25f).withCentre ({}));

        // The rotation comes first and the translation second; the other way round the pointer
        // would swing about the picture's corner.
        const auto toPlace = juce::AffineTransform::rotation (positionAngle (frame)).translated (centre);
        // The shadow is copied while the path is still untransformed, because applyTransform
        // changes a path in place. Its extra 2.5 pixels are added after the rotation, so the
        // shadow falls downwards whichever way the pointer turns.
        auto shadow = pointer;
        shadow.applyTransform (toPlace.translated (0.0f, 2.5f));
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillPath (shadow);

        pointer.applyTransform (toPlace);
        // The bounds are taken after the turn, so the gradient runs from top to bottom of the
        // picture and the light stays above for each position.
        const auto bounds = pointer.getBounds();
        verticalGradient (g, bounds, Palette::capLight.brighter (0.1f), Palette::capDark);
        g.fillPath (pointer);
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.strokePath (pointer, juce::PathStrokeType (1.0f));

        const auto d = direction (positionAngle (frame));
        g.setColour (Palette::marker);
        // The line begins outside the exact centre and stops 3 pixels short of the tip, so at
        // width 76 it runs from 4.6 to 27.4 pixels.
        g.drawLine ({ centre + d * (width * 0.06f), centre + d * (length - 3.0f) }, 2.2f);
    }

    /** A pitch wheel seen edge-on in its slot: ribs roll with the value and a bright band
        marks its centre position, from the bottom at frame 0 to the top at the last frame. */
    void paintWheel (Graphics& g, float width, float height, int frame, int frames)
    {
        const auto slot = Rectangle<float> (width, height).reduced (1.0f);
        verticalGradient (g, slot, juce::Colours::black, Palette::capDark);
        g.fillRoundedRectangle (slot, 4.0f);
        g.setColour (juce::Colours::white.withAlpha (0.10f));
        g.drawRoundedRectangle (slot, 4.0f, 1.0f);

        const auto face = slot.reduced (4.0f, 3.0f);
        // The wheel is treated as a cylinder seen from the side. Half the face's height is its
        // radius, and a point at angle theta appears at radius * sin (theta) above the middle.
        const auto radius = face.getHeight() * 0.5f;
        const auto centreY = face.getCentreY();
        // The value turns the wheel from -0.85 to +0.85 radians. As sin (0.85) is about 0.75, the
        // marker travels over three quarters of the radius and stays in view at both ends. At
        // least two frames are needed.
        const auto turn = ((float) frame / (float) (frames - 1) - 0.5f) * 1.7f;

        ColourGradient shading (Palette::capDark, 0.0f, face.getY(), Palette::capDark, 0.0f, face.getBottom(), false);
        // The light stop halfway between two dark ends makes the flat face look round.
        shading.addColour (0.5, Palette::capLight);
        g.setGradientFill (shading);
        g.fillRoundedRectangle (face, 2.0f);

        // The clip keeps ribs and marker inside the face. It lasts to the end of the function,
        // when the saved state comes back, so anything drawn outside the face has to come before
        // it.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (face.toNearestInt());
        constexpr int ribs = 36;

        for (int rib = 0; rib < ribs; ++rib)
        {
            // The ribs are 10 degrees apart. The remainder brings each angle into the range from
            // -pi to pi; the sum itself can run beyond a full turn.
            const auto theta = std::remainder (turn + 2.0f * pi * (float) rib / ribs, 2.0f * pi);
            const auto facing = std::cos (theta);

            // The cosine is 1 for a rib that faces the viewer and negative for one at the back.
            // Ribs almost at the rim are left out as well, since they would be thinner than a
            // tenth of a pixel.
            if (facing > 0.05f)
            {
                g.setColour (juce::Colours::black.withAlpha (0.6f * facing));
                // Both the height and the opacity of a rib follow its cosine: 2 pixels in the
                // middle, thinning towards the top and bottom, as the ribs of a real wheel do when
                // seen from the front.
                g.fillRect (Rectangle<float> (face.getX(), centreY - radius * std::sin (theta) - facing, face.getWidth(), 2.0f * facing));
            }
        }

        const auto markerY = centreY - radius * std::sin (turn);
        // The marker narrows by the same rule, from 5 pixels in the middle to about 3.3 at either
        // end of the travel.
        const auto markerHeight = 5.0f * std::cos (turn);
        g.setColour (Palette::marker);
        g.fillRect (Rectangle<float> (face.getX(), markerY - markerHeight * 0.5f, face.getWidth(), markerHeight));
    }

    // There is a single frame, so the frame arguments stay unnamed; they are there because
    // render() calls each painter with the same five arguments.
    void paintSliderThumb (Graphics& g, float width, float height, int, int)
    {
        // The row trimmed from the bottom leaves space for the shadow. In a picture of 25 x 25 the
        // cap is 21 wide and 20 high.
        const auto cap = Rectangle<float> (width, height).reduced (2.0f).withTrimmedBottom (1.0f);
        ellipseShadow (g, cap.translated (0.0f, 1.0f), 1.5f, 0.6f);
        verticalGradient (g, cap, Palette::capLight.brighter (0.2f), Palette::capDark);
        g.fillEllipse (cap);
        g.setColour (juce::Colours::black);
        g.drawEllipse (cap, 1.0f);
        g.setColour (Palette::marker);
        g.drawLine ({ cap.getCentreX(), cap.getY() + 3.0f, cap.getCentreX(), cap.getBottom() - 3.0f }, 2.0f);
    }

    //==============================================================================
    /** Frames 0 off, 1 off and held, 2 on, 3 on and held: a held cap sinks by a pixel and
        its shadow shrinks; an "on" cap has its lamp lit. */
    void paintRectangleButton (Graphics& g, float width, float height, int frame, int)
    {
        // The lowest bit of the frame number says held and the next one says on, so the order of
        // the four frames must stay as it is.
        const bool held = (frame % 2) == 1, on = frame >= 2;
        auto cap = Rectangle<float> (width, height).reduced (2.0f, 2.0f).withTrimmedBottom (1.0f);

        // The row trimmed from the cap above is the space it sinks into: in a frame 24 high the
        // cap covers y 2 to 21, and 3 to 22 when held.
        if (held)
            cap = cap.translated (0.0f, 1.0f);

        roundedShadow (g, cap.translated (0.0f, held ? 0.5f : 1.5f), 3.0f, held ? 1.0f : 2.0f, 0.7f);
        verticalGradient (g, cap, held ? Palette::capMid : Palette::capLight, Palette::capDark);
        g.fillRoundedRectangle (cap, 3.0f);
        g.setColour (juce::Colours::white.withAlpha (held ? 0.06f : 0.14f));
        g.drawHorizontalLine ((int) cap.getY() + 1, cap.getX() + 3.0f, cap.getRight() - 3.0f);
        g.setColour (juce::Colours::black);
        g.drawRoundedRectangle (cap, 3.0f, 1.0f);

        // The lamp is placed from the cap after the shift, so it sinks with it. In a frame 36 wide
        // the lamp measures 16 x 4.
        lamp (g, Rectangle<float> (cap.getWidth() * 0.5f, 4.0f).withCentre (cap.getCentre()), on, 1.5f);
    }

    // Reads the frame number as paintRectangleButton does. The catalogue uses it both for a strip
    // of four frames and, with the frame fixed at 0, for a single picture.
    void paintRoundButton (Graphics& g, float width, float height, int frame, int)
    {
        const bool held = (frame % 2) == 1, on = frame >= 2;
        // The half pixel in the inset makes the cap 21 wide in a frame of 26, and the trimmed row
        // leaves it 20 high with space to sink by one.
        auto cap = Rectangle<float> (width, height).reduced (2.5f).withTrimmedBottom (1.0f);

        if (held)
            cap = cap.translated (0.0f, 1.0f);

        ellipseShadow (g, cap.translated (0.0f, held ? 0.5f : 1.5f), held ? 1.0f : 2.0f, 0.7f);
        verticalGradient (g, cap, held ? Palette::capMid : Palette::capLight, Palette::capDark);
        g.fillEllipse (cap);
        g.setColour (juce::Colours::black);
        g.drawEllipse (cap, 1.0f);

        // As width and height are both 7, the corner of 3.5 turns the lamp into a circle.
        lamp (g, Rectangle<float> (7.0f, 7.0f).withCentre (cap.getCentre()), on, 3.5f);
    }

    /** A triangle filling `area`, pointing up or down; grey, or glowing amber when on. */
    void paintArrow (Graphics& g, Rectangle<float> area, bool up, bool on)
    {
        Path triangle;
        // The base lies on the edge opposite the direction: at the bottom for an arrow up, at the
        // top for one down. The tip is the middle of the other edge.
        triangle.addTriangle (area.getX(), up ? area.getBottom() : area.getY(),
                              area.getRight(), up ? area.getBottom() : area.getY(),
                              area.getCentreX(), up ? area.getY() : area.getBottom());

        if (on)
            glow (g, area.getCentre(), area.getWidth() * 0.75f, Palette::amber, 0.35f);

        g.setColour (juce::Colours::black.withAlpha (0.8f));
        // The outline is stroked before the fill, which hides its inner half, so 2 pixels of
        // stroke leave 1 pixel showing around the arrow.
        g.strokePath (triangle, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved));
        g.setColour (on ? Palette::amber : Palette::engraving);
        g.fillPath (triangle);
    }

    /** The maker's logo as the LED: a ring with five pins and a key notch, unlit or glowing amber. */
    void paintLogoLed (Graphics& g, float width, float height, bool lit)
    {
        const auto centre = Rectangle<float> (width, height).getCentre();
        const auto bezel = Rectangle<float> (width, height).reduced (1.0f);
        verticalGradient (g, bezel, Palette::capDark, Palette::capMid);
        g.fillEllipse (bezel);
        g.setColour (juce::Colours::black);
        g.drawEllipse (bezel, 1.0f);

        const auto well = bezel.reduced (4.0f);
        g.setColour (Palette::glass);
        g.fillEllipse (well);

        // The glow goes over the dark well but under the ring and pins, which therefore stay
        // sharp.
        if (lit)
            glow (g, centre, width * 0.5f, Palette::amber, 0.5f);

        // One colour serves ring, pins and notch; it is set once here and none of the three fills
        // below changes it.
        const auto ink = lit ? Palette::amber.brighter (0.3f) : Palette::unlitAmber.brighter (0.3f);
        g.setColour (ink);
        g.drawEllipse (well.reduced (3.5f), 3.5f);

        for (int pin = 0; pin < 5; ++pin)
        {
            // Five pins at -90, -45, 0, 45 and 90 degrees cover the upper half. At width 60 their
            // centres lie 13.2 from the middle, so with a radius of 3 they end at 16.2, inside the
            // ring's inner edge at 19.75.
            const auto pinCentre = centre + direction ((float) (pin - 2) * pi * 0.25f) * (width * 0.22f);
            g.fillEllipse (Rectangle<float> (6.0f, 6.0f).withCentre (pinCentre));
        }

        // The notch sits below the middle, in the half without pins.
        g.fillRoundedRectangle (Rectangle<float> (8.0f, 5.0f).withCentre (centre.translated (0.0f, width * 0.24f)), 1.5f);
    }

    //==============================================================================
    /** A recessed window in the panel: an inner shadow around dark glass. */
    void recess (Graphics& g, Rectangle<float> area, float corner, Colour fill)
    {
        // The light line is one pixel lower than the well and is drawn first, so the fill and the
        // dark outline leave just its lower lip visible, as if light caught the edge.
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.drawRoundedRectangle (area.translated (0.0f, 1.0f), corner, 1.0f);
        g.setColour (fill);
        g.fillRoundedRectangle (area, corner);
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.drawRoundedRectangle (area, corner, 1.5f);
    }

    // The head is 9 pixels across whatever the picture's size, and its slot leans by a fixed
    // amount, rising to the right.
    void screw (Graphics& g, Point<float> centre)
    {
        const auto head = Rectangle<float> (9.0f, 9.0f).withCentre (centre);
        verticalGradient (g, head, Palette::capLight.brighter (0.3f), Palette::capDark);
        g.fillEllipse (head);
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.drawEllipse (head, 0.8f);
        g.drawLine ({ centre.translated (-3.0f, 1.5f), centre.translated (3.0f, -1.5f) }, 1.2f);
    }

    /** Brushed metal: fine horizontal streaks from a fixed seed, so every run is identical. */
    void brushedPanel (Graphics& g, Rectangle<float> area, Colour top, Colour bottom)
    {
        // The gradient set here is used by the fillRect that follows; the streaks then change the
        // colour.
        verticalGradient (g, area, top, bottom);
        g.fillRect (area);
        juce::Random streaks (52);

        for (int y = (int) area.getY(); y < (int) area.getBottom(); ++y)
        {
            // Each pixel row takes exactly one random number, so its streak has an alpha between
            // 0.012 and 0.032. Drawing another number in this loop would change the rows after it.
            g.setColour (juce::Colours::white.withAlpha (0.012f + 0.02f * streaks.nextFloat()));
            g.drawHorizontalLine (y, area.getX(), area.getRight());
        }
    }

    /** What each top-bar button does, engraved under its well: without words the ten
        identical buttons can only be told apart by trying them, and trying "save" can
        overwrite a file. */
    namespace TopBarCaptions
    {
        // buttonLeft is in design pixels and must agree with where the page puts the button, as
        // the caption is centred on it.
        struct Caption { const char* text; float buttonLeft; };

        // The buttons' left edges at the design size (1440 x 852); each is 36 px wide.
        const Caption captions[] =
        {
            { "EDITOR", 31.0f }, { "SEQUENCER", 111.0f }, { "SETUP", 191.0f }, { "MAPPING", 272.0f }, { "LIBRARIAN", 351.0f },
            { "SAVE", 890.0f }, { "SAVE AS", 980.0f }, { "CAPTURE", 1070.0f }, { "RANDOMIZE", 1160.0f }, { "INIT", 1249.0f },
        };

        // wellBottom is the lower edge of the button wells that paintTopBar draws at y 37 with a
        // height of 36. If those wells move, this has to move too. A caption width of 78 fits
        // buttons placed 80 apart and leaves 2 pixels between neighbours.
        constexpr float buttonWidth = 36.0f, wellBottom = 73.0f, captionWidth = 78.0f, captionHeight = 12.0f;

        // Built anew at each call, once for painting the bar and once for its inks, so both see
        // the same fitted captions.
        CaptionSheet sheet()
        {
            CaptionSheet sheet;

            for (const auto& caption : captions)
            {
                // For "EDITOR" the centre is x = 31 + 18 = 49 and y = 73 + 3 + 6 = 82, so its area
                // covers x 10 to 88 and y 76 to 88.
                const auto area = Rectangle<float> (captionWidth, captionHeight)
                                      .withCentre ({ caption.buttonLeft + buttonWidth * 0.5f, wellBottom + 3.0f + captionHeight * 0.5f });
                // The common group makes the ten captions share one size, so a long word such as
                // "SEQUENCER" does not end up smaller than its neighbours.
                sheet.add (caption.text, area, juce::Justification::centred, Palette::engraving.brighter (0.5f)).group = "buttons";
            }

            sheet.fit();
            return sheet;
        }
    }

    // The wells and screws below have fixed positions in design pixels, so the bar fits only the
    // size the catalogue gives it, 1440 x 102.
    void paintTopBar (Graphics& g, float width, float height, int, int)
    {
        brushedPanel (g, { width, height }, Palette::panelTop, Palette::panelBottom);
        g.setColour (juce::Colours::white.withAlpha (0.10f));
        g.drawHorizontalLine (0, 0.0f, width);
        g.setColour (juce::Colours::black);
        g.fillRect (0.0f, height - 2.0f, width, 2.0f);

        // Wells behind the page buttons, the name displays, the action buttons and the LED.
        recess (g, { 22.0f, 37.0f, 374.0f, 36.0f }, 5.0f, Palette::panelBottom.darker (0.4f));
        // The two displays get the dark glass, while the wells for buttons keep a darker shade of
        // the panel.
        recess (g, { 433.0f, 27.0f, 215.0f, 50.0f }, 4.0f, Palette::glass);
        recess (g, { 659.0f, 44.0f, 216.0f, 38.0f }, 4.0f, Palette::glass);
        recess (g, { 881.0f, 37.0f, 413.0f, 36.0f }, 5.0f, Palette::panelBottom.darker (0.4f));
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.fillEllipse (Rectangle<float> (68.0f, 68.0f).withCentre ({ 1381.0f, 55.0f }));

        // Each screw stands in a gap between wells: 408 lies between 396 and 433, and 1328 between
        // the button well's end at 1294 and the round well's edge at 1347.
        for (auto x : { 408.0f, 1328.0f })
            screw (g, { x, 51.0f });

        // The captions come last, over metal and wells, because nothing drawn later may cover
        // them.
        TopBarCaptions::sheet().draw (g);
    }

    /** The window's bottom edge with a centred tab whose arrow says which way it folds. */
    void paintFrameBottom (Graphics& g, float width, float height, bool arrowUp)
    {
        // fillAll below fills the whole clip with this gradient, which is right because render()
        // has narrowed the clip to the frame.
        verticalGradient (g, { width, height }, Palette::capMid, Palette::capDark.darker (0.5f));
        g.fillAll();
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.drawHorizontalLine (0, 0.0f, width);

        // With a height of 23 the tab is 17 high and covers y 3 to 20, which leaves the highlight
        // on the top row free.
        const auto tab = Rectangle<float> (120.0f, height - 6.0f).withCentre ({ width * 0.5f, height * 0.5f });
        recess (g, tab, 4.0f, Palette::panelBottom);
        paintArrow (g, tab.withSizeKeepingCentre (14.0f, 9.0f), arrowUp, false);
    }

    void paintFrameSide (Graphics& g, float width, float height, int, int)
    {
        // Both ends are dark and the light stop lies just left of the middle, so the strip looks
        // like a rounded rail. It works at either width in the catalogue, 8 or 10, as the stop is
        // a proportion.
        ColourGradient bevel (Palette::capDark.darker (0.5f), 0.0f, 0.0f, Palette::capDark.darker (0.5f), width, 0.0f, false);
        bevel.addColour (0.45, Palette::capLight);
        g.setGradientFill (bevel);
        g.fillRect (0.0f, 0.0f, width, height);
    }

    //==============================================================================
    // The list scroll bar's thumb: a cream cap with a grey arrow at each end and a cream
    // gradient body between them, each 12 x 10 and stretched to the bar's thickness.
    namespace ScrollThumb
    {
        const Colour creamLight { 0xfff4ecd6 };
        const Colour creamDark  { 0xffcfc4a6 };
        const Colour arrowGrey  { 0xff6e6a62 };

        // The body is a plain gradient from light to dark without a rim, so that it can be
        // stretched and still meet the caps above and below.
        void face (Graphics& g, float width, float height)
        {
            verticalGradient (g, { width, height }, creamLight, creamDark);
            g.fillRect (Rectangle<float> (width, height));
        }

        void cap (Graphics& g, float width, float height, bool up)
        {
            // Rounded at the thumb's end only: the square side meets the body.
            const auto rim = up ? Rectangle<float> (0.0f, 0.0f, width, height + 4.0f)
                                : Rectangle<float> (0.0f, -4.0f, width, height + 4.0f);
            // The caps are flat in the colours at which the body's gradient starts and ends: light
            // for the upper cap, dark for the lower. Changing one of these without the other would
            // show a seam.
            g.setColour (up ? creamLight : creamDark);
            // The rim runs 4 pixels past the inner side, more than its corner radius of 3, so the
            // corners there fall outside the frame and are clipped away.
            g.fillRoundedRectangle (rim, 3.0f);

            // In a height of 10 the upper arrow has its tip at 2.5 and its base at 7; the lower
            // one has its tip at 7.5 and its base at 3.
            const auto tipY = up ? 2.5f : height - 2.5f, baseY = up ? height - 3.0f : 3.0f;
            Path triangle;
            triangle.addTriangle (width * 0.5f, tipY, width * 0.5f - 3.0f, baseY, width * 0.5f + 3.0f, baseY);
            g.setColour (arrowGrey);
            g.fillPath (triangle);
        }

        void paintTop (Graphics& g, float width, float height, int, int)     { cap (g, width, height, true); }
        void paintBody (Graphics& g, float width, float height, int, int)    { face (g, width, height); }
        void paintBottom (Graphics& g, float width, float height, int, int)  { cap (g, width, height, false); }
    }

    /** The standalone program's icon: a dark panel with one amber-ringed knob over a row of
        sequencer step lamps. Shapes stay bold so that the 16-pixel size still reads. */
    void paintProgramIcon (Graphics& g, float width, float height, int, int)
    {
        // Lengths derive from the shorter side, so one drawing serves the four icon sizes from 16
        // to 256.
        const auto size = juce::jmin (width, height);
        const auto panel = Rectangle<float> (width, height).reduced (size * 0.03f);
        const auto corner = size * 0.18f;

        verticalGradient (g, panel, Palette::panelTop, Palette::panelBottom);
        g.fillRoundedRectangle (panel, corner);
        g.setColour (juce::Colours::white.withAlpha (0.15f));
        // At 16 pixels the line would be only 0.24 wide and vanish, so it never gets thinner than
        // 1. At 256 it is 3.84.
        g.drawRoundedRectangle (panel.reduced (size * 0.01f), corner, juce::jmax (1.0f, size * 0.015f));

        const Point<float> centre (width * 0.5f, height * 0.42f);
        const auto radius = size * 0.25f;
        const auto sweep = juce::degreesToRadians (140.0f);
        Path ring;
        // The arc starts at -140 degrees and ends at 0.35 * 140 = 49 degrees, like a value ring
        // about two thirds full. The final true begins a new sub-path, so no line leads to the arc
        // from elsewhere.
        ring.addCentredArc (centre.x, centre.y, radius * 1.25f, radius * 1.25f, 0.0f, -sweep, sweep * 0.35f, true);
        g.setColour (Palette::amber);
        g.strokePath (ring, juce::PathStrokeType (size * 0.07f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        const auto knob = Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
        verticalGradient (g, knob, Palette::capLight, Palette::capDark);
        g.fillEllipse (knob);
        g.setColour (Palette::marker);
        // The marker uses the same 49 degrees at which the ring ends. Change both together, or
        // knob and ring will show different values.
        g.drawLine ({ centre, centre + direction (sweep * 0.35f) * (radius * 0.9f) }, size * 0.06f);

        constexpr int steps = 4;
        const auto lampWidth = size * 0.14f, gap = size * 0.06f;
        // Four lamps and three gaps take 0.56 + 0.18 = 0.74 of the size, and the row is centred by
        // halving what is left of the width.
        const auto rowWidth = steps * lampWidth + (steps - 1) * gap;

        for (int step = 0; step < steps; ++step)
        {
            const auto area = Rectangle<float> (lampWidth, size * 0.09f)
                                  .withPosition ((width - rowWidth) * 0.5f + (float) step * (lampWidth + gap), height * 0.8f);
            // The first and third lamps are lit, so the row reads as a pattern of steps.
            lamp (g, area, step % 2 == 0, size * 0.02f);
        }
    }

    // The front panel controls: the LEDs of the selectors, the square step button and the
    // value pop-up's speech bubbles.

    /** A round LED in its bezel: dark olive when unlit, amber-yellow with a soft glow when lit. */
    void paintLed (Graphics& g, float width, float height, bool lit)
    {
        // The catalogue draws this at 14 x 14, which makes the bezel 12 and the lens 9 across.
        const auto area = Rectangle<float> (width, height);
        const auto bezel = area.reduced (1.0f);
        const Colour olive (0xff3e4222), yellow (0xffffd04a);

        if (lit)
            glow (g, area.getCentre(), width * 0.5f, yellow, 0.55f);

        g.setColour (juce::Colours::black.withAlpha (0.85f));
        g.fillEllipse (bezel);

        const auto lens = bezel.reduced (1.5f);
        // The gradient's centre lies up and to the left of the lens's middle, and its radius is
        // the distance from there to the lens's lower right corner. The lens is therefore
        // brightest near its upper left.
        ColourGradient body (lit ? yellow.brighter (0.6f) : olive.brighter (0.35f), lens.getCentreX() - 1.0f, lens.getCentreY() - 1.5f,
                             lit ? Palette::amber : olive.darker (0.5f), lens.getRight(), lens.getBottom(), true);
        g.setGradientFill (body);
        g.fillEllipse (lens);

        g.setColour (juce::Colours::white.withAlpha (lit ? 0.7f : 0.18f));
        // A small reflection on the same side as the gradient's centre; it stays on the unlit lens
        // too, only fainter.
        g.fillEllipse (Rectangle<float> (3.0f, 2.0f).withCentre (lens.getCentre().translated (-1.5f, -2.0f)));
    }

    /** The step button of the modulation destination: a dark grey rounded square. */
    void paintSquareButton (Graphics& g, float width, float height, int, int)
    {
        // Built like the rectangular button's cap at rest, with a larger corner and no lamp. As it
        // has one frame, it has no held state.
        const auto cap = Rectangle<float> (width, height).reduced (2.0f).withTrimmedBottom (1.0f);
        roundedShadow (g, cap.translated (0.0f, 1.5f), 4.0f, 2.0f, 0.7f);
        verticalGradient (g, cap, Palette::capLight, Palette::capDark);
        g.fillRoundedRectangle (cap, 4.0f);
        g.setColour (juce::Colours::white.withAlpha (0.14f));
        g.drawHorizontalLine ((int) cap.getY() + 1, cap.getX() + 4.0f, cap.getRight() - 4.0f);
        g.setColour (juce::Colours::black);
        g.drawRoundedRectangle (cap, 4.0f, 1.0f);
    }

    /** The pop-up's bubble: an opaque box in the label's colours from x `boxLeft` to
        `boxRight` and y 4 to the bottom, with a stem outside it towards the control and a
        faint shadow around it. The pop-up shows only the box; the rest is cut off. */
    void paintBubble (Graphics& g, float, float height, float boxLeft, float boxRight, bool stemOnLeft)
    {
        const Colour fill (54, 35, 20), outline (213, 161, 32);
        const auto box = Rectangle<float> (boxLeft, 4.0f, boxRight - boxLeft, height - 4.0f);
        // The stem grows from the side of the box that faces the control: from the left edge if
        // stemOnLeft, otherwise from the right.
        const auto stemBase = stemOnLeft ? box.getX() : box.getRight();
        // With the box from 66 to 162 the tip is at x 26; with the box from 8 to 104 and the stem
        // on the right it is at 144. Both lie inside the picture's 168 pixels.
        const auto tip = stemOnLeft ? box.getX() - 40.0f : box.getRight() + 40.0f;

        Path stem;
        // At a height of 48 the stem leaves the box between y 26 and 44 and ends at y 47, so it
        // points outwards and slightly down.
        stem.addTriangle (stemBase, height - 22.0f, stemBase, height - 4.0f, tip, height - 1.0f);

        roundedShadow (g, box.reduced (1.0f), 2.0f, 4.0f, 0.35f);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillPath (stem, juce::AffineTransform::translation (0.0f, 1.0f));
        g.setColour (fill);
        g.fillPath (stem);
        g.setColour (outline);
        g.strokePath (stem, juce::PathStrokeType (1.0f));

        // The box is filled after the stem, so it hides the shadow that falls inside it and the
        // inner half of the stem's outline along the shared edge.
        g.setColour (fill);
        g.fillRect (box);
        g.setColour (outline);
        g.drawRect (box, 1.5f);
    }

    // The small arrows of the lower pages' numeric fields: at 10 pixels an outline would
    // swallow the shape, so the triangle is filled edge to edge, with a one-pixel shade below.
    void paintSmallArrow (Graphics& g, float width, float height, bool up, bool on)
    {
        // A picture of 10 x 10 leaves 8 x 6 for the triangle and one of 10 x 8 leaves 8 x 4. The
        // margin of 2 below is where the shade falls.
        const auto area = Rectangle<float> (width, height).reduced (1.0f, 2.0f);
        Path triangle;
        triangle.addTriangle (area.getX(), up ? area.getBottom() : area.getY(),
                              area.getRight(), up ? area.getBottom() : area.getY(),
                              area.getCentreX(), up ? area.getY() : area.getBottom());

        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.fillPath (triangle, juce::AffineTransform::translation (0.0f, 1.0f));
        // The lit arrow is brighter than the one paintArrow draws, and there is no halo, which
        // would not fit into the margin.
        g.setColour (on ? Palette::amber.brighter (0.3f) : Palette::engraving);
        g.fillPath (triangle);
    }

    // The sequencer page: its background, printed from the page's layout table, and the
    // lit faces of the step columns' four toggles.
    namespace Sequencer
    {
        const Colour caption { 0xffc8c2b4 };
        const Colour heading { 0xffe8e2d2 };
        const Colour frame   { 0xff4a4d53 };

        // Joins the boxes of the first and the last control a caption names, in design pixels. If
        // both names are the same, the result is that control's own box.
        Rectangle<float> span (const SequencerLayout::Caption& c)
        {
            const auto first = SequencerLayout::bounds (SequencerLayout::place (c.first), SequencerLayout::designWidth, SequencerLayout::designHeight);
            const auto last = SequencerLayout::bounds (SequencerLayout::place (c.last), SequencerLayout::designWidth, SequencerLayout::designHeight);
            return first.getUnion (last).toFloat();
        }

        Rectangle<float> sectionArea (const SequencerLayout::Caption& c)
        {
            // Takes only the horizontal extent from the controls, widened by 10 on each side; each
            // section gets the same band from y 6 to 74. withY moves the box and withBottom then
            // changes its height, so this order matters.
            return span (c).expanded (10.0f, 0.0f).withY (6.0f).withBottom (74.0f);
        }

        // The outer columns' union covers the whole grid because the columns between them lie in
        // the same row.
        Rectangle<float> steps()
        {
            const auto column = [] (int index)
            {
                return SequencerLayout::bounds (SequencerLayout::column (index), SequencerLayout::designWidth, SequencerLayout::designHeight).toFloat();
            };
            return column (0).getUnion (column (SequencerLayout::numColumns - 1));
        }

        /** The headings over each section, the words under its controls and the rows' names
            at both ends of the step grid. */
        CaptionSheet sheet()
        {
            CaptionSheet sheet;
            const auto centred = juce::Justification::centred;

            for (const auto& c : SequencerLayout::captions())
            {
                if (c.heading)
                {
                    // A heading takes y 6 to 20 of its section. paintBackground starts the
                    // section's well 16 pixels down, at 22, so the text stands above the well.
                    sheet.add (c.text, sectionArea (c).withHeight (14.0f), centred, heading).group = "headings";
                    continue;
                }

                const auto area = span (c);
                // The area is at least 76 wide, or 10 wider than the control on each side, and
                // covers 4 to 16 pixels below it. A narrow toggle thus still has room for a longer
                // word.
                sheet.add (c.text, Rectangle<float> (juce::jmax (area.getWidth() + 20.0f, 76.0f), 12.0f)
                                       .withCentre ({ area.getCentreX(), area.getBottom() + 10.0f }), centred, caption).group = "controls";
                // The controls themselves are marked as taken, so that fitting the captions
                // reckons with them. Headings have no obstacle of their own, as the loop has
                // already moved on.
                sheet.addObstacle (area);
            }

            // The rows' names stand between the editor frame's edges, drawn over the page, and the grid.
            const auto grid = steps();
            const auto width = (float) SequencerLayout::designWidth;
            // The frame's edges are fractions of the width. Rounding up on the left and down on
            // the right moves both limits inwards, and 2 more pixels keep the names clear of the
            // frame.
            const auto leftEdge = std::ceil (FrameEdges::left * width) + 2.0f;
            const auto rightEdge = std::floor (FrameEdges::rightStart * width) - 2.0f;

            for (const auto& row : SequencerLayout::rowCaptions())
            {
                // A row's y and height are fractions of the grid's height, so the names follow the
                // grid if the columns change in the layout.
                const auto top = grid.getY() + row.y * grid.getHeight();
                const auto rowHeight = row.height * grid.getHeight();
                // The left name ends 6 pixels before the grid; the right one below starts 6 pixels
                // after it and ends at rightEdge. Both are in one group, so the names at the two
                // ends match in size.
                sheet.add (row.text, { leftEdge, top, grid.getX() - 6.0f - leftEdge, rowHeight }, centred, caption).group = "rows";
                sheet.add (row.text, { grid.getRight() + 6.0f, top, rightEdge - grid.getRight() - 6.0f, rowHeight }, centred, caption).group = "rows";
            }

            // Fitting waits until the last line and obstacle are in, as each can limit the others.
            sheet.fit();
            return sheet;
        }

        // Paints from back to front: panel, section wells, the grid's well, then the text.
        void paintBackground (Graphics& g, float width, float height, int, int)
        {
            verticalGradient (g, { width, height }, Palette::panelTop, Palette::panelBottom);
            g.fillRect (Rectangle<float> (width, height));
            g.setColour (frame);
            g.drawRect (Rectangle<float> (width, height), 2.0f);

            for (const auto& c : SequencerLayout::captions())
                if (c.heading)
                    recess (g, sectionArea (c).withTrimmedTop (16.0f), 4.0f, Palette::panelBottom.darker (0.3f));

            // The well reaches 4 pixels beyond the columns on each side, while the rows' names
            // keep 6 pixels away, so they never touch it.
            recess (g, steps().expanded (4.0f, 4.0f), 5.0f, Palette::panelBottom.darker (0.4f));
            sheet().draw (g);
        }

        enum class Symbol { tie, rest, skip, ratchet };

        /** A lit amber key with its symbol engraved dark. */
        void paintToggle (Graphics& g, float width, float height, Symbol symbol)
        {
            const auto cap = Rectangle<float> (width, height).reduced (2.0f);
            // The halo is drawn under the key. Its radius of 0.55 of the width is a little more
            // than half the key, so it shows mainly above and below.
            glow (g, cap.getCentre(), width * 0.55f, Palette::amber, 0.35f);
            verticalGradient (g, cap, Palette::amber.brighter (0.35f), Palette::amber.darker (0.3f));
            g.fillRoundedRectangle (cap, 3.0f);
            g.setColour (juce::Colours::black.withAlpha (0.75f));
            g.drawRoundedRectangle (cap, 3.0f, 1.0f);

            const auto c = cap.getCentre();
            const auto ink = Colour (0xff2a1e08);
            g.setColour (ink);
            Path path;

            switch (symbol)
            {
                case Symbol::tie:
                    // An arc that sags between two ends 20 pixels apart. The control point is 8
                    // below the centre, but a quadratic curve goes only halfway towards it, so the
                    // lowest point is 3.5 below.
                    path.startNewSubPath (c.x - 10.0f, c.y - 1.0f);
                    path.quadraticTo (c.x, c.y + 8.0f, c.x + 10.0f, c.y - 1.0f);
                    g.strokePath (path, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
                    break;
                case Symbol::rest:
                    g.fillRect (Rectangle<float> (12.0f, 4.0f).withCentre (c.translated (0.0f, -1.0f)));
                    g.fillRect (Rectangle<float> (18.0f, 1.5f).withCentre (c.translated (0.0f, 1.5f)));
                    break;
                case Symbol::skip:
                    // Two triangles pointing right: the first covers x -8 to -1 from the centre
                    // and the second 0 to 7, which leaves a gap of one pixel between them.
                    for (const float dx : { -5.0f, 3.0f })
                        path.addTriangle (c.x + dx - 3.0f, c.y - 6.0f, c.x + dx - 3.0f, c.y + 6.0f, c.x + dx + 4.0f, c.y);
                    g.fillPath (path);
                    break;
                case Symbol::ratchet:
                    // Three equal bars, 7 pixels apart from centre to centre, for a step struck
                    // several times.
                    for (const float dx : { -7.0f, 0.0f, 7.0f })
                        g.fillRect (Rectangle<float> (3.0f, 12.0f).withCentre (c.translated (dx, 0.0f)));
                    break;
            }
        }
    }
}

//==============================================================================
// The extended page's background: framed sections, a well behind each chooser, a track
// behind each bar and a caption per control, all placed from the page's layout table.
namespace ExtendedBackground
{
    using Row = ExtendedLayout::Row;
    using Kind = ExtendedLayout::Kind;

    // paint() works with this size and ignores the one it is given, so the catalogue's entry for
    // the page must say 1440 x 328 as well.
    constexpr int width = 1440, height = 328;
    // A caption may reach this far past its control's sides, as far as its neighbours let it.
    constexpr float captionHeight = 11.0f, captionGap = 1.0f, captionOverhang = 100.0f;

    Rectangle<float> boundsOf (const Row& row)
    {
        // The layout table gives the box for the page's full size; the drawing needs it in floats.
        return ExtendedLayout::boundsOf (row, width, height).toFloat();
    }

    /** Under the control rather than over it: the bend-down chooser sits on the pitch
        wheel's foot, so its caption goes below it. */
    bool captionBelow (const Row& row)
    {
        return juce::String (row.name) == "p_Bend_Down_Amt";
    }

    Rectangle<float> captionArea (const Row& row)
    {
        // The area is 50 pixels wider than the control on either side and 11 high. Its vertical
        // place is set only in the return: bottom edge one pixel over the control, or top edge one
        // pixel under it.
        const auto control = boundsOf (row);
        const auto area = Rectangle<float> (control.getWidth() + captionOverhang, captionHeight)
                              .withCentre (control.getCentre());
        return captionBelow (row) ? area.withY (control.getBottom() + captionGap) : area.withBottomY (control.getY() - captionGap);
    }

    const ParametersManager& parameters()
    {
        // A static local is built at the first call and kept, so the parameter table is parsed
        // once although each caption looks something up in it.
        static const ParametersManager manager (BinaryData::ParameterTable_csv, BinaryData::ParameterTable_csvSize);
        return manager;
    }

    // Looks for the parameter with the row's name and returns its description in capitals. A
    // linear search will do here, as it runs only while the pictures are made.
    juce::String captionOf (const Row& row)
    {
        const auto& manager = parameters();

        for (int id = 0; id < manager.getNumParameters(); ++id)
            if (manager.getColumn (id, "Name") == row.name)
                return manager.getColumn (id, "Description").toUpperCase();

        // The sync source chooser is bound to nothing, but it shows the sync source.
        return juce::String (row.name).trim() == "p_Arp_Sync_Src" ? "ARP SYNC SOURCE" : juce::String();
    }

    /** The page's sections, each the controls of one column or unit. */
    struct Section { int firstX, lastX, topY, bottomY; };

    // The sections tile the page without gaps or overlaps: each starts at the x where the one
    // before it ends, and the two envelopes share the last column, split at y 164. frameAround()
    // depends on this to find a single frame for a control.
    constexpr Section sections[] = {
        { 0, 276, 0, 328 },        // arpeggiator and sequencer
        { 276, 528, 0, 328 },      // LFO 1 and modulation bus 1
        { 528, 780, 0, 328 },      // LFO 2 and modulation bus 2
        { 780, 932, 0, 328 },      // wheels and bend ranges
        { 932, 1030, 0, 328 },     // keyboard
        { 1030, 1440, 0, 164 },    // filter envelope
        { 1030, 1440, 164, 328 },  // amplifier envelope
    };

    Rectangle<float> frameOf (const Section& section)
    {
        // The inset of 4 and 3 opens a gap between neighbours: the first frame ends at x 272 and
        // the second begins at 280.
        return Rectangle<float> ((float) section.firstX, (float) section.topY,
                                 (float) (section.lastX - section.firstX), (float) (section.bottomY - section.topY))
            .reduced (4.0f, 3.0f);
    }

    void paintSections (Graphics& g)
    {
        for (const auto& section : sections)
        {
            const auto frame = frameOf (section);
            verticalGradient (g, frame, Colour (0xff24262a), Colour (0xff18191c));
            g.fillRoundedRectangle (frame, 5.0f);
            g.setColour (juce::Colours::black.withAlpha (0.8f));
            // The dark line is one pixel lower than the light one drawn after it, which makes the
            // frame look raised.
            g.drawRoundedRectangle (frame.translated (0.0f, 1.0f), 5.0f, 1.0f);
            g.setColour (Palette::engraving.withAlpha (0.45f));
            g.drawRoundedRectangle (frame, 5.0f, 1.0f);
        }
    }

    void paintWell (Graphics& g, Rectangle<float> area)
    {
        // The light layer reaches 2 pixels past the chooser and is moved down by one; the dark
        // layer over it reaches only 1, so a thin bright edge stays visible, widest below.
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.fillRoundedRectangle (area.expanded (2.0f).translated (0.0f, 1.0f), 3.0f);
        g.setColour (Palette::glass);
        // This reach of one pixel is repeated in addShapeOf(), which tells the captions how much
        // room the well takes.
        g.fillRoundedRectangle (area.expanded (1.0f), 3.0f);
        g.setColour (juce::Colours::black);
        g.drawRoundedRectangle (area.expanded (1.0f), 3.0f, 1.0f);
    }

    void paintTrack (Graphics& g, Rectangle<float> bar)
    {
        // A groove 4 pixels high along the bar's middle, 2 pixels shorter than the bar at either
        // end.
        const auto groove = Rectangle<float> (bar.getX() + 2.0f, bar.getCentreY() - 2.0f, bar.getWidth() - 4.0f, 4.0f);
        g.setColour (juce::Colours::black);
        g.fillRoundedRectangle (groove, 2.0f);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.drawHorizontalLine ((int) groove.getBottom(), groove.getX() + 2.0f, groove.getRight() - 2.0f);
    }

    /** The frame a control sits in, inside which its caption must stay. */
    Rectangle<float> frameAround (Rectangle<float> control)
    {
        // The control's centre decides, not its whole box, so a control that reaches over its
        // frame's edge still belongs to one section. A centre that lies in no frame gives an empty
        // rectangle.
        for (const auto& section : sections)
            if (const auto frame = frameOf (section); frame.contains (control.getCentre()))
                return frame.reduced (1.0f);

        return {};
    }

    /** A wheel's caption runs up its left side, clear of the choosers above and below it. */
    void addWheelCaption (CaptionSheet& sheet, const Row& row)
    {
        // The lowest 20 pixels are left out because a chooser covers the wheel's foot, so the word
        // is centred on the part of the wheel that stays visible.
        const auto wheel = boundsOf (row).withTrimmedBottom (20.0f);
        // The centre is 1 + 5.5 = 6.5 pixels left of the wheel, which leaves a gap of one pixel
        // once the word stands upright.
        const auto centre = Point<float> (wheel.getX() - captionGap - captionHeight * 0.5f, wheel.getCentreY());
        // The line is laid out flat, as long as the wheel is high, and only then turned. Its width
        // is therefore the room it has along the wheel.
        auto& line = sheet.add (captionOf (row), Rectangle<float> (wheel.getHeight(), captionHeight).withCentre (centre),
                                juce::Justification::centred, Palette::engraving.brighter (0.5f));
        line.group = "wheels";
        line.within = frameAround (boundsOf (row));
        // A quarter turn anticlockwise about the line's own centre, so the word reads from bottom
        // to top and stays where it was placed.
        line.transform = juce::AffineTransform::rotation (-pi * 0.5f, centre.x, centre.y);
    }

    /** The captions of one row of like controls in a section keep one size. */
    juce::String rowGroup (const Row& row, Rectangle<float> area)
    {
        // The key joins the frame's corner, the caption's top and the kind of control. Two knobs
        // at one height in one section share a size; a chooser beside them, or a knob in the next
        // section, does not join in.
        const auto frame = frameAround (area);
        return juce::String (frame.getX()) + "," + juce::String (frame.getY()) + ":" + juce::String (area.getY())
             + "/" + juce::String ((int) row.kind);
    }

    /** Two toggles side by side whose captions only fit over them on two lines each. */
    bool breaksInTwo (const Row& row)
    {
        const juce::String name (row.name);
        return name == "p_Seq_MW_Ctrl" || name == "p_Seq_ModOnly";
    }

    void addCaption (CaptionSheet& sheet, const Row& row)
    {
        // A wheel takes its own path, because the area above it is no place for its caption.
        if (row.kind == Kind::wheel)
            return addWheelCaption (sheet, row);

        const auto area = captionArea (row);
        // The description is cut into words so that the two chosen toggles can put the first two
        // on one line and the rest on another; other captions are joined again into a single line.
        const auto words = juce::StringArray::fromTokens (captionOf (row), false);
        const auto lines = breaksInTwo (row) ? juce::StringArray (words.joinIntoString (" ", 0, 2), words.joinIntoString (" ", 2))
                                             : juce::StringArray (words.joinIntoString (" "));

        for (int i = 0; i < lines.size(); ++i)
        {
            auto& line = sheet.add (lines[i], area.translated (0.0f, captionHeight * (float) (i + 1 - lines.size())),
                                    juce::Justification::centred, Palette::engraving.brighter (0.5f));
            // The group comes from the unshifted area, so both halves of a broken caption fall
            // into the same group as the single lines beside them.
            line.group = rowGroup (row, area);
            line.within = frameAround (boundsOf (row));
        }
    }

    /** What a control draws: a knob its disc and scale in the top square of its box, a
        chooser its well. */
    void addShapeOf (CaptionSheet& sheet, const Row& row)
    {
        const auto box = boundsOf (row);

        if (row.kind == Kind::knob || row.kind == Kind::circularKnob)
        {
            const auto size = juce::jmin (box.getWidth(), box.getHeight());
            // The factor 0.95 is twice the 0.475 at which paintKnob ends its ticks, so the circle
            // encloses the scale. Being round, it leaves the corners of the box free for captions
            // of neighbours.
            return sheet.addRoundObstacle (Rectangle<float> (size * 0.95f, size * 0.95f).withCentre ({ box.getCentreX(), box.getY() + size * 0.5f }));
        }

        // A chooser counts with its well, which is one pixel larger than the control; other kinds
        // count with their plain box.
        sheet.addObstacle (row.kind == Kind::chooser ? box.expanded (1.0f) : box);
    }

    CaptionSheet sheet()
    {
        CaptionSheet sheet;

        for (const auto& row : ExtendedLayout::rows())
        {
            // These rows get neither a caption nor an obstacle, and paint() skips them in the same
            // way. Keep the two tests alike.
            if (row.kind == Kind::popValue)
                continue;

            addCaption (sheet, row);
            addShapeOf (sheet, row);
        }

        sheet.fit();
        return sheet;
    }

    void paint (Graphics& g, float, float, int, int)
    {
        // The gradient is set for the whole page and fillAll then fills the clip, which render()
        // has set to this one frame.
        verticalGradient (g, { 0.0f, 0.0f, (float) width, (float) height }, Palette::panelTop.darker (0.3f), Palette::panelBottom);
        g.fillAll();
        paintSections (g);

        for (const auto& row : ExtendedLayout::rows())
        {
            if (row.kind == Kind::popValue)
                continue;

            // Only choosers and the two kinds of bar have something painted behind them; for the
            // rest the background shows just the caption.
            if (row.kind == Kind::chooser)
                paintWell (g, boundsOf (row));
            else if (row.kind == Kind::bar || row.kind == Kind::plainBar)
                paintTrack (g, boundsOf (row));
        }

        // The sheet is drawn after wells and tracks, so that no later fill runs over a word.
        sheet().draw (g);
    }
}

namespace
{
    //==============================================================================
    // The Setup page: its background, drawn from the page's own layout table so that every
    // well, track and caption sits under its control, and the pressure fields' step arrows.
    namespace SetupPage
    {
        const Colour panel      { 0xff1f2024 };
        const Colour frameLine  { 0xff9a9ca2 };
        const Colour titleBar   { 0xffc9cbd0 };
        const Colour titleText  { 0xff1b1c1f };
        const Colour boxFill    { 0xff2b2d32 };
        const Colour caption    { 0xffd9dade };
        const Colour well       { 0xff0b0b0c };

        Rectangle<float> boundsOf (const char* control)
        {
            // The name must be one of SetupLayout's table. A misspelt one in the tables below
            // stops a debug build at the assertion.
            const auto* row = SetupLayout::find (control);
            jassert (row != nullptr);
            return row->boundsIn (SetupLayout::designWidth, SetupLayout::designHeight).toFloat();
        }

        enum class Place { above, below, right, left };

        struct Caption
        {
            const char* control;
            const char* text;
            Place place;
            // The side decides how dy is read: above and below add it to the usual place, right
            // measures a non-zero dy from the control's top, and left does not use it.
            float dx = 0.0f, dy = 0.0f;   // nudges, and for captions beside lamps the lamp's row
            // Set here for the entries that leave it out. Captions with close neighbours give a
            // smaller room, such as 44 for the clock switches.
            float width = 120.0f;         // the room it has across; a wider line is set closer, then smaller
        };

        /** Every caption of the page, by the control it names. */
        const Caption captions[] =
        {
            { "send_clock", "SEND\nCLOCK", Place::below, 0.0f, 0.0f, 44.0f },        { "send_clock", "ARP", Place::right, -14.0f, 7.0f },
            { "arp_midi_output_mode", "MIDI OUT MODE", Place::below },
            { "arp_midi_output_mode", "KEYS", Place::above, -14.0f }, { "arp_midi_output_mode", "SEQ", Place::above, 16.0f },
            { "midiOutput_k", "MIDI OUTPUT", Place::above },     { "midiInput_k", "MIDI INPUT", Place::above },
            { "kbControllerInput_k", "KB CONTROLLER", Place::above },
            { "echoMidiFromHost_k", "ECHO MIDI", Place::above }, { "knobBehavior_k", "KNOB RESPONSE", Place::above },
            { "restoreGlobals_k", "RESTORE DEFAULT", Place::above }, { "restoreGlobals_k", "GLOBAL SETTINGS", Place::below },
            { "noteCalibration_k", "START / STOP", Place::above }, { "noteCalibration_k", "NOTE CALIBRATION", Place::below },
            { "tune_pot_edit", "TUNE POT EDIT", Place::above },  { "load_preset_modwheel", "LOAD PRESET MW", Place::above },
            { "menu_wrap", "MENU WRAP", Place::above },
            { "midi_out_keys", "KEYS", Place::above },           { "midi_out_wheels", "WHEELS", Place::above },
            { "midi_out_panel", "PANEL", Place::above },
            { "seq_latch_restart", "LATCH\nRESTART", Place::above, 0.0f, -11.0f },
            { "seq_delay_pgm_chg", "DELAY PGM CHG", Place::above, 0.0f, 0.0f, 76.0f },
            { "step_display_chase", "PAGE CHASE", Place::above, 0.0f, 0.0f, 60.0f },
            { "arp_phase_mode", "PHASE RESET", Place::above, 0.0f, 0.0f, 52.0f },
            { "program_change_Rx", "RECEIVE", Place::above },    { "program_change_Tx", "SEND", Place::above },
            { "local_ctl_keys", "KEYS", Place::above },          { "local_ctl_wheels", "WHEELS", Place::above },
            { "local_ctl_panel", "PANEL", Place::above },
            { "send_start_stop", "SEND\nST/STP", Place::below, 0.0f, 0.0f, 44.0f },
            { "follow_spp", "FOLLOW\nSPP", Place::below, 0.0f, 0.0f, 44.0f },
            { "lcd_contrast", "LCD CONTRAST", Place::above },    { "lcd_contrast", "0%", Place::left },
            { "lcd_contrast", "100%", Place::right },
            { "led_brightness", "LED BRIGHTNESS", Place::above }, { "led_brightness", "0%", Place::left },
            { "led_brightness", "100%", Place::right },
            { "keyboard_priority", "KB PRIORITY", Place::below },
            { "keyboard_priority", "PER-PRESET", Place::right, -33.0f, 7.0f },
            { "keyboard_priority", "LAST NOTE", Place::right, -33.0f, 23.0f },
            { "keyboard_priority", "HIGH NOTE", Place::right, -33.0f, 39.0f },
            { "keyboard_priority", "LOW NOTE", Place::right, -33.0f, 55.0f },
            { "knob_mode", "POT MODE", Place::below },
            { "knob_mode", "RELATIVE", Place::right, -33.0f, 7.0f },
            { "knob_mode", "PASS-THROUGH", Place::right, -33.0f, 23.0f, 60.0f },
            { "knob_mode", "ABSOLUTE", Place::right, -33.0f, 39.0f },
            { "arp_transpose_main", "REF NOTE", Place::below },
            { "arp_transpose_main", "MID C", Place::right, -33.0f, 7.0f },
            { "arp_transpose_main", "FIRST NOTE", Place::right, -33.0f, 23.0f },
            { "MidiPathDINMerge", "ECHO DIN IN", Place::below }, { "MidiPathUSBMerge", "ECHO USB IN", Place::below },
            { "MidiPathOut", "OUT PORTS", Place::below },        { "MidiPathIn", "IN PORTS", Place::below },
            { "midi_out_cc14b", "RESOLUTION", Place::below },
            { "midi_out_cc14b", "14 BIT", Place::right, -21.0f, 7.0f }, { "midi_out_cc14b", "7 BIT", Place::right, -21.0f, 23.0f },
            { "midi_out_nrpn", "CONTROLLER TYPE", Place::below },
            { "midi_out_nrpn", "NRPN", Place::right, -21.0f, 7.0f }, { "midi_out_nrpn", "CC", Place::right, -21.0f, 23.0f },
            { "poly_voice_number", "POLY NUMBER", Place::above }, { "poly_voice_max", "POLY MAX", Place::above },
            { "midi_channel_in", "IN CHANNEL", Place::above },   { "midi_channel_out", "OUT CHANNEL", Place::above },
            { "tuning_scale", "TUNING SCALE", Place::above },
            { "pressure_min", "MIN", Place::left },              { "pressure_max", "MAX", Place::left },
            { "pressure_slew", "SLEW", Place::left },
            { "pitch_variance_int", "PITCH VARIANCE", Place::above },
        };

        /** The USB and DIN lamps of the four MIDI path switches share one bracket: BOTH. */
        const char* const midiPaths[] = { "MidiPathDINMerge", "MidiPathUSBMerge", "MidiPathOut", "MidiPathIn" };

        // The controls that get a dark field behind them in paintWellsAndTracks. Sliders are not
        // among them, as they get a narrow groove there.
        const char* const wells[] = { "midiOutput_k", "midiInput_k", "kbControllerInput_k", "echoMidiFromHost_k",
                                      "knobBehavior_k", "poly_voice_number", "poly_voice_max", "midi_channel_in",
                                      "midi_channel_out", "tuning_scale", "pressure_min", "pressure_max",
                                      "pressure_slew", "pitch_variance_int" };

        /** Where line `index` of `count` of a caption goes, and how it lines up there: lines
            over or under their control stack away from it. */
        std::pair<Rectangle<float>, juce::Justification> lineArea (const Caption& c, int index, int count)
        {
            constexpr float lineHeight = 11.0f;
            const auto control = boundsOf (c.control);
            // Only the size is settled here; each case below moves the line to its place.
            const auto line = Rectangle<float> (c.width, lineHeight);
            const auto stacked = lineHeight * (float) index;

            switch (c.place)
            {
                case Place::above:
                    // The last line stays 7 pixels over the control and the others go above it.
                    // With two lines the centres are at 18 and 7 pixels over the top edge.
                    return { line.withCentre ({ control.getCentreX() + c.dx, control.getY() - 7.0f + c.dy - lineHeight * (float) (count - 1 - index) }),
                             juce::Justification::centred };
                case Place::below:
                    // The first line stays 6 pixels under the control and the next ones follow
                    // downwards, the second at 17.
                    return { line.withCentre ({ control.getCentreX() + c.dx, control.getBottom() + 6.0f + c.dy + stacked }), juce::Justification::centred };
                case Place::right:
                {
                    // With dy at 0 the line is level with the control's middle. Otherwise dy is
                    // the lamp's row: the words beside the lamps use 7, 23, 39 and 55, which are
                    // 16 pixels apart.
                    const auto centreY = c.dy != 0.0f ? control.getY() + c.dy : control.getCentreY();
                    // A negative dx moves the text back over the control's box. With -33 it starts
                    // 29 pixels before the right edge, next to the lamps that the switch draws
                    // inside its own box.
                    return { line.withPosition (control.getRight() + 4.0f + c.dx, centreY - lineHeight * 0.5f + stacked), juce::Justification::centredLeft };
                }
                case Place::left:
                    // The area ends 4 pixels before the control, and the text is set against that
                    // end, so short and long words keep the same distance.
                    return { line.withPosition (control.getX() - 4.0f - c.width + c.dx, control.getCentreY() - lineHeight * 0.5f + stacked),
                             juce::Justification::centredRight };
            }

            // The four cases above all return; this line gives the function a value for a place
            // outside the enum.
            return { line, juce::Justification::centred };
        }

        /** The lines of one caption keep one size. */
        void addCaption (CaptionSheet& sheet, const Caption& c)
        {
            // A line break in the text separates the lines, and each one goes to the sheet on its
            // own.
            const auto lines = juce::StringArray::fromLines (c.text);

            for (int i = 0; i < lines.size(); ++i)
            {
                const auto [area, justification] = lineArea (c, i, lines.size());
                // A caption of several lines gets a group named after control and text together.
                // The control alone would not do, as one control can carry several captions.
                sheet.add (lines[i], area, justification, caption).group = lines.size() > 1 ? juce::String (c.control) + c.text : juce::String();
            }
        }

        // A null title means a box without a heading. The captions of its control are then the
        // only words in it.
        struct Box { Rectangle<float> area; const char* title; bool filled; };

        /** A box around some controls, with room for its title and their captions. */
        Rectangle<float> around (std::initializer_list<const char*> controls, float top, float bottom, float sides)
        {
            // Starts from the first control rather than from an empty rectangle, so the list must
            // hold at least one name.
            auto area = boundsOf (*controls.begin());

            for (auto* control : controls)
                area = area.getUnion (boundsOf (control));

            // A negative trim moves an edge outwards, so top and bottom are the pixels added over
            // and under the controls, and sides those added at the left and right.
            return area.withTrimmedTop (-top).withTrimmedBottom (-bottom).expanded (sides, 0.0f);
        }

        std::vector<Box> boxes()
        {
            // Naming the outermost controls is enough, as the union covers what lies between them.
            // Where withTrimmedRight has a negative value, only the right side grows: "OUT
            // FILTERS" gets 6 pixels at the left but 34 at the right, where the words beside its
            // lamps stand.
            return {
                { around ({ "pressure_min", "pressure_slew", "pressureMinUp_k" }, 18.0f, 6.0f, 36.0f), "PRESSURE CAL", true },
                { around ({ "local_ctl_keys", "local_ctl_panel" }, 26.0f, 6.0f, 22.0f), "LOCAL CONTROL", true },
                { around ({ "noteCalibration_k" }, 22.0f, 18.0f, 30.0f), nullptr, true },
                { around ({ "arp_midi_output_mode", "arp_phase_mode" }, 26.0f, 16.0f, 10.0f), "ARPEGGIATOR", true },
                { around ({ "midi_out_keys", "midi_out_nrpn" }, 26.0f, 14.0f, 6.0f).withTrimmedRight (-28.0f), "OUT FILTERS", true },
                { around ({ "send_clock", "follow_spp" }, 22.0f, 28.0f, 6.0f).withTrimmedRight (-10.0f), "CLOCK OPTIONS", true },
                { around ({ "restoreGlobals_k" }, 16.0f, 16.0f, 30.0f), nullptr, false },
                { around ({ "program_change_Tx", "program_change_Rx" }, 28.0f, 6.0f, 8.0f), "PGM CHANGE", false },
            };
        }

        // Runs before the wells are painted, because a filled box would cover them.
        void paintBoxes (Graphics& g)
        {
            for (const auto& b : boxes())
            {
                if (b.filled)
                {
                    g.setColour (boxFill);
                    g.fillRoundedRectangle (b.area, 4.0f);
                }

                // A box without a fill has a stronger line, 0.8 against 0.35, since the line is
                // all that shows of it.
                g.setColour (frameLine.withAlpha (b.filled ? 0.35f : 0.8f));
                g.drawRoundedRectangle (b.area, 4.0f, 1.0f);
            }
        }

        /** A box's title, and its frame's four sides, which no caption may cover. */
        void addBox (CaptionSheet& sheet, const Box& b)
        {
            if (b.title != nullptr)
                sheet.add (b.title, Rectangle<float> (b.area.getX(), b.area.getY() + 2.0f, b.area.getWidth(), 11.0f).reduced (3.0f, 0.0f),
                           juce::Justification::centred, caption);

            // Four strips, each 2 pixels thick, lie across the frame's line, one pixel to either
            // side. Blocking the whole box instead would leave no room for the captions inside it.
            const auto line = b.area.expanded (1.0f);
            sheet.addObstacle (line.withHeight (2.0f));
            sheet.addObstacle (line.withTrimmedTop (line.getHeight() - 2.0f));
            sheet.addObstacle (line.withWidth (2.0f));
            sheet.addObstacle (line.withTrimmedLeft (line.getWidth() - 2.0f));
        }

        void paintWellsAndTracks (Graphics& g)
        {
            for (auto* control : wells)
            {
                // The field is one pixel larger than the control on each side, so a rim stays
                // visible around it.
                const auto area = boundsOf (control).expanded (1.0f);
                g.setColour (well);
                g.fillRoundedRectangle (area, 3.0f);
                g.setColour (juce::Colours::white.withAlpha (0.12f));
                g.drawRoundedRectangle (area, 3.0f, 0.8f);
            }

            for (auto* slider : { "lcd_contrast", "led_brightness" })
            {
                const auto area = boundsOf (slider);
                g.setColour (well);
                // The groove is 4 pixels high and runs along the slider's middle for its full
                // width.
                g.fillRoundedRectangle ({ area.getX(), area.getCentreY() - 2.0f, area.getWidth(), 4.0f }, 2.0f);
            }
        }

        // The x at which the words "USB" and "DIN" start, 27 pixels into the switch's box. The
        // bracket and "BOTH" are placed from it too, so moving this moves the whole group.
        float bracketX (const char* control)
        {
            return boundsOf (control).getX() + 27.0f;
        }

        bool meetsABox (Rectangle<float> area)
        {
            // boxes() builds a new vector at each call, so the result is kept: both iterators must
            // belong to the same one.
            const auto all = boxes();
            return std::any_of (all.begin(), all.end(), [&area] (const Box& b) { return b.area.intersects (area); });
        }

        /** BOTH reads across, right of its bracket; where a box stands there, whose frame
            it would cross and whose captions it would run into, it runs up beside the
            bracket instead. */
        void addBothWord (CaptionSheet& sheet, float x, Rectangle<float> path)
        {
            // The word starts 3 pixels right of the bracket's line at x + 22. Its middle is at y +
            // 15, halfway down the bracket, which runs from 3 to 27.
            const auto across = Rectangle<float> (x + 25.0f, path.getY() + 9.5f, 30.0f, 11.0f);

            if (! meetsABox (across))
            {
                sheet.add ("BOTH", across, juce::Justification::centredLeft, caption);
                return;
            }

            // Turned upright, the line is 11 wide and 30 high: it covers x + 24 to x + 35, 2
            // pixels from the bracket, and y 0 to 30 beside it.
            const auto centre = Point<float> (x + 29.5f, path.getY() + 15.0f);
            sheet.add ("BOTH", Rectangle<float> (30.0f, 11.0f).withCentre (centre), juce::Justification::centred, caption)
                .transform = juce::AffineTransform::rotation (-pi * 0.5f, centre.x, centre.y);
        }

        void addMidiPathWords (CaptionSheet& sheet)
        {
            for (auto* control : midiPaths)
            {
                const auto area = boundsOf (control);
                const auto x = bracketX (control);
                // The centres of the two words are 7 and 23 pixels below the switch's top, the
                // same rows that the captions beside lamps use in the table above.
                sheet.add ("USB", { x, area.getY() + 1.5f, 30.0f, 11.0f }, juce::Justification::centredLeft, caption);
                sheet.add ("DIN", { x, area.getY() + 17.5f, 30.0f, 11.0f }, juce::Justification::centredLeft, caption);
                addBothWord (sheet, x, area);
                // The obstacle encloses the bracket that paintMidiPathBrackets draws, from x + 19
                // to x + 22 and y 3 to 27, with half a pixel around it. The words' areas reach
                // under the bracket, so this is what holds them back. Change both together.
                sheet.addObstacle ({ x + 18.5f, area.getY() + 2.5f, 4.0f, 25.0f });
            }
        }

        void paintMidiPathBrackets (Graphics& g)
        {
            for (auto* control : midiPaths)
            {
                const auto area = boundsOf (control);
                const auto x = bracketX (control);
                g.setColour (caption);
                // The upright joins the USB and the DIN row, and the two short lines below turn
                // its ends towards the words.
                g.drawLine (x + 22.0f, area.getY() + 3.0f, x + 22.0f, area.getY() + 27.0f, 1.0f);
                g.drawLine (x + 19.0f, area.getY() + 3.0f, x + 22.0f, area.getY() + 3.0f, 1.0f);
                g.drawLine (x + 19.0f, area.getY() + 27.0f, x + 22.0f, area.getY() + 27.0f, 1.0f);
            }
        }

        /** The play-pause symbol over the start/stop switch. */
        void paintPlayPause (Graphics& g)
        {
            const auto key = boundsOf ("send_start_stop");
            // The symbol's middle is 7 pixels over the key, where a caption placed above would
            // have its last line. The switch's own caption is therefore set below it.
            const auto centre = Point<float> (key.getCentreX(), key.getY() - 7.0f);
            Path play;
            play.addTriangle (centre.x - 7.0f, centre.y - 4.0f, centre.x - 7.0f, centre.y + 4.0f, centre.x, centre.y);
            g.setColour (caption);
            g.fillPath (play);
            g.fillRect (centre.x + 2.0f, centre.y - 4.0f, 2.0f, 8.0f);
            g.fillRect (centre.x + 5.5f, centre.y - 4.0f, 2.0f, 8.0f);
        }

        // The x of the lines between the four sections. sheet() repeats these numbers as the
        // limits of the section titles, so both places must change together.
        const float dividers[] = { 606.0f, 753.0f, 961.0f };

        void paintFrameAndSections (Graphics& g, float height)
        {
            g.setColour (panel);
            g.fillAll();
            // The rectangle repeats the one filled in the next line, so that the gradient spans
            // exactly the framed panel and not the margin around it.
            verticalGradient (g, { 10.0f, 6.0f, 1418.0f, height - 12.0f }, Palette::panelTop, Palette::panelBottom);
            g.fillRect (Rectangle<float> (10.0f, 6.0f, 1418.0f, height - 12.0f));

            g.setColour (titleBar);
            g.fillRect (Rectangle<float> (10.0f, 6.0f, 1418.0f, 10.0f));
            g.setColour (frameLine);
            g.drawRect (Rectangle<float> (10.0f, 6.0f, 1418.0f, height - 12.0f), 1.0f);

            for (auto x : dividers)
                g.drawLine (x, 6.0f, x, height - 6.0f, 1.0f);

            // Divides the first two sections into an upper and a lower half and ends at the second
            // divider. sheet() keeps captions off this line with an obstacle from y 195.5 to
            // 198.5.
            g.drawLine (10.0f, 197.0f, 753.0f, 197.0f, 1.0f);
        }

        CaptionSheet sheet()
        {
            CaptionSheet sheet;
            struct Section { const char* title; float left, right; };
            // Each title is centred between its section's limits, in an area that lies over the
            // light title bar at y 6 to 16.
            const Section sections[] = { { "GLOBAL SETTINGS", 10.0f, 606.0f }, { "SEQUENCER OPTIONS", 606.0f, 753.0f },
                                         { "EDITOR SETTINGS", 753.0f, 961.0f }, { "MIDI SETTINGS", 961.0f, (float) SetupLayout::designWidth - 12.0f } };

            for (const auto& section : sections)
                sheet.add (section.title, { section.left, 5.5f, section.right - section.left, 11.0f }, juce::Justification::centred, titleText);

            for (const auto& b : boxes())
                addBox (sheet, b);

            // An obstacle 3 pixels wide over each divider keeps captions from running into the
            // next section.
            for (auto x : dividers)
                sheet.addObstacle ({ x - 1.5f, 0.0f, 3.0f, (float) SetupLayout::designHeight });

            sheet.addObstacle ({ 10.0f, 195.5f, 743.0f, 3.0f });

            addMidiPathWords (sheet);

            for (const auto& c : captions)
                addCaption (sheet, c);

            // Comes after the titles, boxes, lines and path words, because a caption's final size
            // depends on what else is on the sheet.
            sheet.fit();
            return sheet;
        }

        void paintBackground (Graphics& g, float, float height, int, int)
        {
            // The order matters: the panel fills the whole frame, boxes lie on it, wells lie on
            // the boxes, and brackets, symbol and words come over them.
            paintFrameAndSections (g, height);
            paintBoxes (g);
            paintWellsAndTracks (g);
            paintMidiPathBrackets (g);
            paintPlayPause (g);
            sheet().draw (g);
        }
    }

    // The Mapping page: the frame of a CC row and the page's background with its captions,
    // placed from the page's own layout table.
    namespace MappingArt
    {
        const Colour fieldLight { 0xffe9e2cf };
        const Colour stripDark  { 0xff15130f };
        const Colour well       { 0xff111214 };

        /** A light field at the left for the controller number, a dark strip for its chooser. */
        void paintWindow (Graphics& g, float width, float height, int, int)
        {
            // Half a pixel of inset puts the one-pixel outline on whole pixels, inside the
            // picture.
            const auto frame = Rectangle<float> (width, height).reduced (0.5f);
            g.setColour (Palette::capMid);
            g.fillRoundedRectangle (frame, 3.0f);
            g.setColour (juce::Colours::white.withAlpha (0.12f));
            g.drawRoundedRectangle (frame, 3.0f, 1.0f);

            // In a width of 250 the field covers x 3 to 47 and the strip 50 to 247, which leaves 3
            // pixels at the edges and between them. Only the strip grows with the width.
            const auto field = Rectangle<float> (3.0f, 3.0f, 44.0f, height - 6.0f);
            verticalGradient (g, field, fieldLight, fieldLight.darker (0.15f));
            g.fillRoundedRectangle (field, 2.0f);

            const auto strip = Rectangle<float> (50.0f, 3.0f, width - 53.0f, height - 6.0f);
            g.setColour (stripDark);
            g.fillRoundedRectangle (strip, 2.0f);
            g.setColour (juce::Colours::black);
            g.drawRoundedRectangle (strip, 2.0f, 1.0f);
        }

        void recessedWell (Graphics& g, Rectangle<float> area, float corner)
        {
            g.setColour (well);
            g.fillRoundedRectangle (area, corner);
            g.setColour (juce::Colours::black.withAlpha (0.8f));
            g.drawRoundedRectangle (area, corner, 1.0f);
            g.setColour (juce::Colours::white.withAlpha (0.07f));
            // A faint line on the row just under the well, between its rounded corners, looks like
            // light on the lower edge.
            g.drawHorizontalLine ((int) area.getBottom(), area.getX() + corner, area.getRight() - corner);
        }

        void addCaption (CaptionSheet& sheet, const MappingLayout::Caption& c, float scale)
        {
            // Multiplying a rectangle by the scale changes both its position and its size, so the
            // caption stays with its control.
            const auto area = MappingLayout::captionArea (c) * scale;
            const auto lines = juce::StringArray::fromLines (c.text);
            const auto justification = c.side == MappingLayout::Side::below ? juce::Justification::centred
                                                                            : juce::Justification::centredLeft;
            // The height of the letters is scaled along with the area; otherwise a larger page
            // would carry small words in large spaces.
            const auto capitals = (c.title ? MappingLayout::titleCapitals : CaptionText::capitals) * scale;
            // The lines share the area's height equally, so a caption of two lines gives each one
            // half of it.
            const auto lineHeight = area.getHeight() / (float) lines.size();
            const auto colour = c.title ? Palette::amber : Palette::engraving.brighter (0.3f);

            for (int i = 0; i < lines.size(); ++i)
                sheet.add (lines[i], area.withHeight (lineHeight).translated (0.0f, lineHeight * (float) i), justification, colour)
                    .capitals = capitals;
        }

        // The scale is 1 when the catalogue asks for the inks. That fits the painted page only as
        // long as the picture is as wide as MappingLayout::designWidth.
        CaptionSheet sheet (float scale)
        {
            CaptionSheet sheet;
            for (const auto& c : MappingLayout::captions)
                addCaption (sheet, c, scale);

            sheet.fit();
            return sheet;
        }

        /** The page's panels, the wells behind the choosers and the grid, and every caption. */
        void paintBackground (Graphics& g, float width, float height, int, int)
        {
            // The width alone sets the scale, so the height must be in the same proportion to the
            // design.
            const auto scale = width / (float) MappingLayout::designWidth;
            const auto control = [scale] (const char* name)
            {
                // The bounds are asked for at the design size and multiplied afterwards, so
                // controls and captions are scaled from the same coordinates.
                return MappingLayout::bounds (name, MappingLayout::designWidth, MappingLayout::designHeight).toFloat() * scale;
            };

            verticalGradient (g, { width, height }, Palette::panelTop, Palette::panelBottom);
            g.fillRect (Rectangle<float> (width, height));

            const auto grid = control (MappingLayout::gridViewport);
            // At scale 1 this frame runs from x 8 to 12 pixels before the grid.
            const auto cvSection = Rectangle<float> (8.0f * scale, 2.0f * scale, grid.getX() - 20.0f * scale, height - 6.0f * scale);
            g.setColour (juce::Colours::white.withAlpha (0.08f));
            g.drawRoundedRectangle (cvSection, 5.0f, 1.0f);
            // The second frame reuses the first one's top and height. withX moves it to 6 pixels
            // before the grid, and withRight then stretches it to 8 pixels from the page's edge,
            // so the two frames stand 6 pixels apart.
            g.drawRoundedRectangle (cvSection.withX (grid.getX() - 6.0f * scale).withRight (width - 8.0f * scale), 5.0f, 1.0f);

            for (const auto* chooser : { MappingLayout::pitchChooser, MappingLayout::volumeChooser, MappingLayout::gateChooser })
                recessedWell (g, control (chooser).expanded (4.0f * scale, 2.0f * scale), 3.0f);

            // The grid's well is painted over its section's frame and reaches 3 pixels past the
            // grid, half of the frame's 6.
            recessedWell (g, grid.expanded (3.0f * scale), 4.0f);

            sheet (scale).draw (g);
        }
    }

    // The librarian page: its background with every caption, printed from the page's own
    // layout table, the search field's cross and the sort arrows of the preset table.
    namespace LibrarianArt
    {
        const Colour paneWell    { 0xff111214 };
        const Colour headerStrip { 0xff26282c };
        const Colour caption     { 0xffc8c2b4 };

        // Gives the box in design pixels. The painters below use it without a scale, so the page
        // is right only at its design size.
        Rectangle<float> control (const char* name)
        {
            return LibrarianLayout::bounds (name, LibrarianLayout::designWidth, LibrarianLayout::designHeight).toFloat();
        }

        /** A faint frame round each group of panes, from its title down to the page's foot. */
        void paintGroups (Graphics& g, float height)
        {
            // The folder pane and the preset table form one group, so their frame goes round both;
            // the hardware bank has a frame of its own.
            const auto left = control ("presetsbrowser").getUnion (control ("presetsDisplay"));
            const auto right = control ("hardwareBank");

            for (const auto& group : { left, right })
            {
                // Only the sides come from the panes. The top is fixed at 4 and the bottom at 6
                // pixels before the page's end, which takes in the title above the panes.
                const auto frame = group.expanded (6.0f, 0.0f).withY (4.0f).withBottom (height - 6.0f);
                verticalGradient (g, frame, Colour (0xff24262a), Colour (0xff18191c));
                g.fillRoundedRectangle (frame, 5.0f);
                g.setColour (Palette::engraving.withAlpha (0.45f));
                g.drawRoundedRectangle (frame, 5.0f, 1.0f);
            }
        }

        void paintWells (Graphics& g)
        {
            for (const auto* pane : { "presetsbrowser", "presetsDisplay", "hardwareBank" })
                recess (g, control (pane).expanded (1.0f), 3.0f, paneWell);

            // The search field and its clear button share one well, so the button looks like a
            // part of the field.
            recess (g, control ("searchField").getUnion (control ("clearSearch_k")).expanded (3.0f, 2.0f), 4.0f, paneWell);

            for (const auto& strip : LibrarianLayout::headerStrips())
            {
                // The strips are painted after the panes' wells, so they stay visible where they
                // meet them.
                verticalGradient (g, strip, headerStrip.brighter (0.15f), headerStrip);
                g.fillRect (strip);
            }

            // The line between the preset table's two columns, and the bank table's.
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            // The second strip gives both dividing lines their top and bottom, so the order of
            // headerStrips() matters here.
            const auto strip = LibrarianLayout::headerStrips()[1];
            g.drawVerticalLine ((int) control ("nameHeader_k").getX() - 2, strip.getY() + 2.0f, strip.getBottom() - 2.0f);
            // Takes the last caption of the table for the bank table's column. A caption added
            // after it in LibrarianLayout would move this line.
            const auto& bankColumn = LibrarianLayout::captions().back();
            g.drawVerticalLine ((int) (LibrarianLayout::captionArea (bankColumn).getX() - 6.0f), strip.getY() + 2.0f, strip.getBottom() - 2.0f);
        }

        CaptionSheet sheet()
        {
            CaptionSheet sheet;

            for (const auto& c : LibrarianLayout::captions())
            {
                // Titles are told apart from column words by their place; that decides the colour
                // here, while the layout decides letter height and alignment.
                const auto title = c.place == LibrarianLayout::Place::title;
                sheet.add (c.text, LibrarianLayout::captionArea (c), LibrarianLayout::captionJustification (c), title ? Palette::amber : caption)
                    .capitals = LibrarianLayout::captionCapitals (c);
            }

            sheet.fit();
            return sheet;
        }

        void paintBackground (Graphics& g, float width, float height, int, int)
        {
            verticalGradient (g, { width, height }, Palette::panelTop.darker (0.3f), Palette::panelBottom);
            g.fillRect (Rectangle<float> (width, height));
            // The groups' frames are filled, so they have to come before the wells that lie inside
            // them.
            paintGroups (g, height);
            paintWells (g);
            sheet().draw (g);
        }

        /** The search field's cross: two light strokes, the page's opacity makes it dim. */
        void paintCross (Graphics& g, float width, float height, int, int)
        {
            // The two insets differ because the picture is not square: 23 x 21 leaves 10.12 x
            // 10.08, so the strokes cross almost at a right angle.
            const auto area = Rectangle<float> (width, height).reduced (width * 0.28f, height * 0.26f);
            Path cross;
            cross.startNewSubPath (area.getTopLeft());
            cross.lineTo (area.getBottomRight());
            cross.startNewSubPath (area.getTopRight());
            cross.lineTo (area.getBottomLeft());
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            // The same path is stroked twice. The dark stroke is 1.4 wider than the light one over
            // it, which leaves a rim of 0.7 on each side.
            g.strokePath (cross, juce::PathStrokeType (3.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.setColour (Palette::marker);
            g.strokePath (cross, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    }
}

namespace
{
    /** The folder pane's row icon: an outlined folder, grey for a plain row (frame 0) and
        amber for the selected one (frame 1). */
    namespace FolderArt
    {
        // A neutral grey at full opacity, since three components leave the alpha at its maximum.
        const Colour outlineGrey { 140, 140, 140 };

        Path folderShape (float width, float height)
        {
            const auto left = 2.5f, right = width - 2.5f, top = 3.5f, bottom = height - 3.5f;
            // In a picture 35 wide the shape runs from x 2.5 to 32.5, the tab's edge is at 15.1,
            // and the body starts 4 pixels below the tab's top.
            const auto tabRight = left + (right - left) * 0.42f, bodyTop = top + 4.0f;

            Path shape;
            // Goes up the left side, along the tab, down its slope to the body and round to the
            // right; closing the path draws the bottom edge. The two quadratic curves round the
            // upper corners by 1.5 pixels.
            shape.startNewSubPath (left, bottom);
            shape.lineTo (left, top + 1.5f);
            shape.quadraticTo (left, top, left + 1.5f, top);
            shape.lineTo (tabRight - 2.0f, top);
            shape.lineTo (tabRight + 2.0f, bodyTop);
            shape.lineTo (right - 1.5f, bodyTop);
            shape.quadraticTo (right, bodyTop, right, bodyTop + 1.5f);
            shape.lineTo (right, bottom);
            shape.closeSubPath();
            return shape;
        }

        void paint (Graphics& g, float width, float height, int frame, int)
        {
            // Frame 1 is the only one with amber and a fill, so the outline's geometry is the same
            // in both frames and the icon does not jump when a row is selected.
            const auto colour = frame == 0 ? outlineGrey : Palette::amber;
            const auto shape = folderShape (width, height);

            if (frame == 1)
            {
                g.setColour (colour.withAlpha (0.25f));
                // The fill is translucent and comes before the outline, which stays at full
                // strength.
                g.fillPath (shape);
            }

            g.setColour (colour);
            g.strokePath (shape, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

            // The front flap's top edge, a little below the tab's line.
            const auto flapY = 3.5f + 8.5f;
            // The line lies at y 12, 4.5 pixels below the body's top edge, and joins the outline's
            // left and right sides.
            g.drawLine (2.5f, flapY, width - 2.5f, flapY, 1.2f);
        }
    }
}

//==============================================================================
const std::vector<Artwork::Picture>& Artwork::catalogue()
{
    // The small lambdas below fix the arguments that the common painter signature has no room for,
    // here the sweep of 280 degrees.
    auto knob = [] (Graphics& g, float width, float height, int frame, int frames)
    {
        paintKnob (g, width, height, frame, frames, 280.0f);
    };
    auto buttonFrame = [] (int frame)
    {
        // Draws one chosen frame of the four-frame button as a picture of its own. The catalogue
        // uses 0 and 2, off and on, neither of them held.
        return [frame] (Graphics& g, float width, float height, int, int) { paintRectangleButton (g, width, height, frame, 4); };
    };
    auto arrow = [] (bool up, bool on)
    {
        return [up, on] (Graphics& g, float width, float height, int, int)
        {
            // The inset is a proportion of the picture: 16 x 16 leaves an arrow of about 10.2 x 7,
            // with room around it for the outline and the halo.
            paintArrow (g, Rectangle<float> (width, height).reduced (width * 0.18f, height * 0.28f), up, on);
        };
    };
    auto smallArrow = [] (bool up, bool on)
    {
        return [up, on] (Graphics& g, float width, float height, int, int) { paintSmallArrow (g, width, height, up, on); };
    };
    auto stepToggle = [] (Sequencer::Symbol symbol)
    {
        return [symbol] (Graphics& g, float width, float height, int, int) { Sequencer::paintToggle (g, width, height, symbol); };
    };
    auto logo = [] (bool lit)
    {
        return [lit] (Graphics& g, float width, float height, int, int) { paintLogoLed (g, width, height, lit); };
    };
    auto frameBottom = [] (bool arrowUp)
    {
        return [arrowUp] (Graphics& g, float width, float height, int, int) { paintFrameBottom (g, width, height, arrowUp); };
    };
    auto led = [] (bool lit)
    {
        return [lit] (Graphics& g, float width, float height, int, int) { paintLed (g, width, height, lit); };
    };
    auto bubble = [] (bool mirrored)
    {
        return [mirrored] (Graphics& g, float width, float height, int, int)
        {
            // The box is 96 wide either way. Unmirrored it stands at the right, from 66 to 162,
            // with its stem on the left; mirrored it runs from 8 to 104 with the stem on the
            // right.
            paintBubble (g, width, height, mirrored ? 8.0f : 66.0f, mirrored ? 104.0f : 162.0f, ! mirrored);
        };
    };

    // Each entry holds the file name, the width, the height of one frame, the number of frames and
    // the painter; pages with captions add a function that returns their inks. The list is static,
    // so it is built once and the returned reference stays valid. The lambdas capture by value for
    // that reason: the arguments they were made from are gone when render() calls them.
    static const std::vector<Picture> pictures
    {
        { "knob_small_280.png",               72,  78, 128, knob },
        { "knob_big.png",                    126, 126, 128, knob },
        { "chickenhead_x6.png",               76,  88,   6, paintRotarySwitch },
        { "chickenhead_x4.png",               76,  88,   4, paintRotarySwitch },
        { "wheel.png",                        32, 165, 128, paintWheel },
        { "slider_knob.png",                  25,  25,   1, paintSliderThumb },
        { "pushbutton_rectangle.png",         36,  24,   4, paintRectangleButton },
        { "pushbutton_round.png",             26,  26,   4, paintRoundButton },
        { "pushbutton_rectangle_off.png",     36,  24,   1, buttonFrame (0) },
        { "pushbutton_rectangle_on.png",      36,  24,   1, buttonFrame (2) },
        { "arrow_upPresetSelectorOff.png",    16,  16,   1, arrow (true, false) },
        { "arrow_upPresetSelectorOn.png",     16,  16,   1, arrow (true, true) },
        { "arrow_downPresetSelectorOff.png",  16,  16,   1, arrow (false, false) },
        { "arrow_downPresetSelectorOn.png",   16,  16,   1, arrow (false, true) },
        { "drelLogoMidiMonitorOff.png",       60,  60,   1, logo (false) },
        { "drelLogoMidiMonitorOn.png",        60,  60,   1, logo (true) },
        { "topBar.png",                     1440, 102,   1, paintTopBar, [] { return TopBarCaptions::sheet().inks(); } },
        { "move_frameBottom.png",           1440,  23,   1, frameBottom (true) },
        { "move_frameBottomClosed.png",     1440,  23,   1, frameBottom (false) },
        { "move_frameLeft.png",                8, 852,   1, paintFrameSide },
        { "move_frameRight.png",              10, 852,   1, paintFrameSide },

        // The list scroll bar's thumb.
        { "slidertop.png",                    12,  10,   1, ScrollThumb::paintTop },
        { "sliderbody.png",                   12,  10,   1, ScrollThumb::paintBody },
        { "sliderbottom.png",                 12,  10,   1, ScrollThumb::paintBottom },
        // The standalone program's window icon, at the sizes desktops ask for.
        { "standalone_icon_16.png",           16,  16,   1, paintProgramIcon },
        { "standalone_icon_32.png",           32,  32,   1, paintProgramIcon },
        { "standalone_icon_48.png",           48,  48,   1, paintProgramIcon },
        { "standalone_icon_256.png",         256, 256,   1, paintProgramIcon },
        // The front panel controls.
        { "ledOff.png",                       14,  14,   1, led (false) },
        { "ledOn.png",                        14,  14,   1, led (true) },
        { "pushbutton_squareOff.png",         28,  26,   1, paintSquareButton },
        { "hoverhint.png",                   168,  48,   1, bubble (false) },
        { "hoverhintMirror.png",             168,  48,   1, bubble (true) },
        // The front panel page.
        { "quillatern_52_editor_background.png", 1440, 526, 1, PanelBackground::paint,
          [] { return PanelBackground::captionInks (1440.0f, 526.0f); } },
        { "pushbutton_roundOff.png",          26,  26,   1, [] (Graphics& g, float width, float height, int, int) { paintRoundButton (g, width, height, 0, 4); } },
        // The small arrows beside the numeric fields of the lower pages.
        { "arrow_upOff_10px.png",             10,  10,   1, smallArrow (true, false) },
        { "arrow_upOn_10px.png",              10,  10,   1, smallArrow (true, true) },
        { "arrow_downOff_10px.png",           10,  10,   1, smallArrow (false, false) },
        { "arrow_downOn_10px.png",            10,  10,   1, smallArrow (false, true) },
        // The sequencer page and its step columns' toggles.
        { "sequencer_background.png",       1440, 328,   1, Sequencer::paintBackground, [] { return Sequencer::sheet().inks(); } },
        { "sequencerTieButtonOn.png",         36,  30,   1, stepToggle (Sequencer::Symbol::tie) },
        { "sequencerRestButtonOn.png",        36,  30,   1, stepToggle (Sequencer::Symbol::rest) },
        { "sequencerSkipButtonOn.png",        36,  30,   1, stepToggle (Sequencer::Symbol::skip) },
        { "sequencerRatchetButtonOn.png",     36,  30,   1, stepToggle (Sequencer::Symbol::ratchet) },
        // The extended page.
        { "extended_background.png",        1440, 328,   1, ExtendedBackground::paint, [] { return ExtendedBackground::sheet().inks(); } },
        // The Setup page.
        { "setup_background.png",           1440, 328,   1, SetupPage::paintBackground, [] { return SetupPage::sheet().inks(); } },
        // The Mapping page.
        { "window.png",                      250,  29,   1, MappingArt::paintWindow },
        { "mapping_background.png",         1440, 328,   1, MappingArt::paintBackground, [] { return MappingArt::sheet (1.0f).inks(); } },
        // The librarian page: its background, the search field's cross and the column sort arrows.
        { "library_background.png",         1440, 750,   1, LibrarianArt::paintBackground, [] { return LibrarianArt::sheet().inks(); } },
        { "xLarge.png",                       23,  21,   1, LibrarianArt::paintCross },
        { "arrowdownOff.png",                 10,   8,   1, smallArrow (false, false) },
        { "arrowupOff.png",                   10,   8,   1, smallArrow (true, false) },
        { "arrowupOff2.png",                  10,   8,   1, smallArrow (true, false) },
        // The librarian's folder pane.
        { "folder.png",                       35,  29,   2, FolderArt::paint },
    };

    return pictures;
}

// Gives an image as wide as one frame and as high as all of them together, with frame 0 at the
// top.
juce::Image Artwork::render (const Picture& picture)
{
    // The image starts out cleared, so whatever a painter leaves untouched stays transparent. The
    // software type keeps the pixels in ordinary memory, whatever the platform's native image
    // would be.
    juce::Image image (juce::Image::ARGB, picture.width, picture.height(), true, juce::SoftwareImageType());
    Graphics g (image);

    for (int frame = 0; frame < picture.frames; ++frame)
    {
        // Clip and origin are put back after each frame. Without this the origins would add up,
        // and the second frame's clip would be cut against the first one's and be empty.
        Graphics::ScopedSaveState state (g);
        // The clip is given in the image's coordinates, so it has to come before the origin moves.
        // For frame 2 of the small knob it covers y 156 to 234. It stops shadows and halos from
        // running into the neighbouring frames, and several painters fill it whole.
        g.reduceClipRegion (0, frame * picture.frameHeight, picture.width, picture.frameHeight);
        g.setOrigin (0, frame * picture.frameHeight);
        // The painter sees only one frame's size and draws from (0, 0); the frame number and the
        // count tell it which state to show.
        picture.paint (g, (float) picture.width, (float) picture.frameHeight, frame, picture.frames);
    }

    return image;
}

// The PNG is built in memory, so the caller can write the file in a single step. The block
// returned is a copy that outlives the stream.
juce::MemoryBlock Artwork::encodePng (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

bool Artwork::writeAll (const juce::File& folder)
{
    // A folder that exists already counts as success, so the pictures can be written again over
    // earlier ones.
    if (! folder.createDirectory())
        return false;

    for (const auto& picture : catalogue())
    {
        const auto png = encodePng (render (picture));

        // The first picture that cannot be written ends the run with false. Those written before
        // it stay in the folder, and the ones after it are not tried.
        if (! folder.getChildFile (picture.fileName).replaceWithData (png.getData(), png.getSize()))
            return false;
    }

    return true;
}
