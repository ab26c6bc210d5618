#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Strips whose frames are flat colours that name their index, so a painted pixel tells
    which frame a look drew. */
namespace LookTestSupport
{
    inline juce::Colour frameColour (int frame)
    {
        return juce::Colour ((juce::uint8) frame, (juce::uint8) (255 - frame), (juce::uint8) 0x40);
    }

    inline juce::Image codedStrip (int width, int frameHeight, int frames)
    {
        juce::Image strip (juce::Image::ARGB, width, frameHeight * frames, true, juce::SoftwareImageType());
        juce::Graphics g (strip);

        for (int frame = 0; frame < frames; ++frame)
        {
            g.setColour (frameColour (frame));
            g.fillRect (0, frame * frameHeight, width, frameHeight);
        }

        return strip;
    }

    inline juce::Image snapshot (juce::Component& component)
    {
        return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    }

    /** The frame whose colour fills the centre of the painted component, or -1 when the
        centre is not a frame colour (nothing drawn, or a blend of two frames). */
    inline int frameShown (juce::Component& component)
    {
        const auto pixel = snapshot (component).getPixelAt (component.getWidth() / 2, component.getHeight() / 2);
        const int frame = pixel.getRed();
        return pixel == frameColour (frame) ? frame : -1;
    }

    inline bool isBlank (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;

        return true;
    }

    inline bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    /** The image as it shows over the pages' dark background. */
    inline juce::Image onPage (const juce::Image& image)
    {
        juce::Image composed (juce::Image::RGB, image.getWidth(), image.getHeight(), true);
        juce::Graphics g (composed);
        g.fillAll (juce::Colour (0xff1f2024));
        g.drawImageAt (image, 0, 0);
        return composed;
    }

    /** Keeps the image, for a person to look at, as a PNG of this name in the folder that
        QLN52_SNAPSHOT_DIR names; nothing when it names none. */
    inline void keepSnapshot (const juce::Image& image, const juce::String& fileName)
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable ("QLN52_SNAPSHOT_DIR", {});

        if (folder.isEmpty())
            return;

        juce::FileOutputStream out (juce::File (folder).getChildFile (fileName));
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    /** Highest alpha of any pixel in the area. */
    inline int maxAlpha (const juce::Image& image, juce::Rectangle<int> area)
    {
        int highest = 0;
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                highest = juce::jmax (highest, (int) image.getPixelAt (x, y).getAlpha());

        return highest;
    }
}
