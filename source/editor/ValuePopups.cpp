#include "ValuePopups.h"
#include "PanelEditor.h"
#include "PluginProcessor.h"

ValuePopups::ValuePopups (PluginAudioProcessor& processorToShow, PanelEditor& frontPanel, PanelExtended& extendedPage)
    : processor (processorToShow),
      frontPanelHover { frontPanel, frontPanel.getPopup(), frontPanel.hoverTime, frontPanel.hoveredControlName,
                        [&frontPanel] { return frontPanel.dragging || isDraggingSliderOf (frontPanel); } },
      extendedPageHover { extendedPage, *extendedPage.popValue, extendedPage.hoverTime, extendedPage.lastChildName,
                          [&extendedPage] { return extendedPage.sliderDragging; } }
{
}

void ValuePopups::start()   { startTimer (watchMilliseconds); }
void ValuePopups::stop()    { stopTimer(); }

void ValuePopups::timerCallback()
{
    watchHover (frontPanelHover, extendedPageHover);
    watchHover (extendedPageHover, frontPanelHover);
}

bool ValuePopups::isDraggingSliderOf (const juce::Component& page)
{
    const auto& mouse = juce::Desktop::getInstance().getMainMouseSource();
    auto* under = mouse.getComponentUnderMouse();
    return mouse.isDragging() && dynamic_cast<juce::Slider*> (under) != nullptr && page.isParentOf (under);
}

juce::Component* ValuePopups::underMouseOnScreen (juce::Component& page)
{
    return page.isShowing() ? componentAt (page, juce::Desktop::getMousePosition()) : nullptr;
}

juce::Component* ValuePopups::componentAt (juce::Component& page, juce::Point<int> onScreen)
{
    // Asked of the whole window, so whatever lies over the page is found first.
    auto& window = *page.getTopLevelComponent();
    auto* seen = window.getComponentAt (window.getLocalPoint (nullptr, onScreen));
    return seen == &page || page.isParentOf (seen) ? seen : nullptr;
}

void ValuePopups::watchHover (HoverWatch& watch, HoverWatch& other)
{
    if (watch.popup.getLabel()->isBeingEdited() || watch.isDragging())
        return;

    auto* under = pageChildOf (watch.page, componentUnderMouse (watch.page));

    if (under == nullptr)
    {
        watch.popup.hide();
        watch.lastName = {};
        return;
    }

    const auto name = under->getName();
    watch.hoverTime = name == watch.lastName ? watch.hoverTime + watchMilliseconds : 0;
    const int id = processor.getParameterIDFromName (name);

    // Shown once, when the mouse has rested long enough on the same control.
    if (id >= 0 && watch.hoverTime == restMilliseconds)
    {
        watch.popup.setText (processor.parametersManager.getParameterText (id), id);
        watch.popup.showAt (under, id);

        // A value still being typed on the other page is kept: hiding its pop-up would take
        // the focus and commit what is typed so far. It closes when its own entry ends.
        if (! other.popup.getLabel()->isBeingEdited())
            other.popup.hide();
    }

    watch.lastName = name;
}

/** The page's own child holding the component under the pointer: the pop-up goes beside the
    whole control, not beside a part of it such as an LED selector's step button. */
juce::Component* ValuePopups::pageChildOf (juce::Component& page, juce::Component* under)
{
    while (under != nullptr && under->getParentComponent() != &page)
        under = under->getParentComponent();

    return under;
}
