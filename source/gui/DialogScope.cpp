#include "DialogScope.h"
#include <algorithm>
#include <utility>

DialogScope::~DialogScope()
{
    // The windows were made modal to be deleted once dismissed, so dismissing them is enough.
    for (auto& window : std::exchange (windows, {}))
        if (window != nullptr)
            window->exitModalState (0);

    // A desktop chooser let go ends its program, and its answer with it.
    desktopChoosers.clear();
}

void DialogScope::keep (juce::Component& window)
{
    windows.erase (std::remove (windows.begin(), windows.end(), nullptr), windows.end());
    windows.emplace_back (&window);
}

void DialogScope::keep (std::shared_ptr<juce::FileChooser> chooser)
{
    desktopChoosers.push_back (std::move (chooser));
}

void DialogScope::letGo (const juce::FileChooser* chooser)
{
    desktopChoosers.erase (std::remove_if (desktopChoosers.begin(), desktopChoosers.end(),
                                           [chooser] (const auto& kept) { return kept.get() == chooser; }),
                           desktopChoosers.end());
}
