#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

/** The menu windows on the screen, as the framework puts a popup menu there. */
inline std::vector<juce::Component*> shownMenus()
{
    std::vector<juce::Component*> menus;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window->getName() == "menu" && window->isVisible())
            menus.push_back (window);

    return menus;
}
