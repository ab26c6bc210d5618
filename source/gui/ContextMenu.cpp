#include "ContextMenu.h"

void ContextMenu::show (juce::PopupMenu menu, juce::Component& clicked, const juce::PopupMenu::Options& options,
                        std::function<void (int)> onChosen)
{
    // The menu is drawn as what was clicked is: a window has no look of its own.
    menu.setLookAndFeel (&clicked.getLookAndFeel());
    menu.showMenuAsync (options.withParentComponent (clicked.getTopLevelComponent()), std::move (onChosen));
}
