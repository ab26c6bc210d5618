#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

/** The menus a pop-up click opens on a row, a cell or an empty area. They are shown inside
    the window that was clicked, not in a window of their own: on X11 the framework closes a
    menu window whenever the main window, which has the system's title bar, is told it was
    configured, taking that for a drag of the title bar. Window managers send that notice when
    they raise or focus a window on a click, the very click that opens the menu, so such a
    menu would close again at once, beside a row that the click has just selected. */
class ContextMenu
{
public:
    /** Shows `menu` as `options` say, inside the window of `clicked`; `onChosen` hears the
        item chosen, or 0 when the menu was dismissed. */
    static void show (juce::PopupMenu menu, juce::Component& clicked, const juce::PopupMenu::Options& options,
                      std::function<void (int)> onChosen);
};
