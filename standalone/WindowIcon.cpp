/*
 * Turns the embedded PNGs into window icons along two paths: one size goes through the framework,
 * then every size is packed into one list and written to the X server over a short-lived
 * connection. Nothing is set before the window has a native peer.
 */
#include "WindowIcon.h"
#include "BinaryData.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <vector>

juce::Image WindowIcon::atSize (int pixels)
{
    int size = 0;
    const auto resource = "standalone_icon_" + juce::String (pixels) + "_png";
    const auto* data = BinaryData::getNamedResource (resource.toRawUTF8(), size);
    return data == nullptr ? juce::Image() : juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

void WindowIcon::applyTo (juce::DocumentWindow& window)
{
    auto* peer = window.getPeer();

    if (peer == nullptr)
        return;

    // The framework sets one size (and the older icon hints); the property takes them all.
    window.setIcon (atSize (256));

    std::vector<unsigned long> icons;

    for (int pixels : sizes)
    {
        // Each icon is its width, its height, then its pixels row by row. Xlib reads format-32
        // data as longs, 64-bit ones included, hence the element type.
        const auto image = atSize (pixels);
        icons.push_back ((unsigned long) image.getWidth());
        icons.push_back ((unsigned long) image.getHeight());

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                icons.push_back ((unsigned long) image.getPixelAt (x, y).getARGB());
    }

    if (auto* display = ::XOpenDisplay (nullptr))
    {
        const auto windowId = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
        ::XChangeProperty (display, windowId, ::XInternAtom (display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                           PropModeReplace, reinterpret_cast<const unsigned char*> (icons.data()), (int) icons.size());
        ::XCloseDisplay (display);
    }
}
