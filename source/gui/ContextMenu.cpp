#include "ContextMenu.h"

void ContextMenu::show (juce::PopupMenu menu, juce::Component& clicked, const juce::PopupMenu::Options& options,
                        std::function<void (int)> onChosen)
{
    menu.showMenuAsync (options.withParentComponent (clicked.getTopLevelComponent()), std::move (onChosen));
}
