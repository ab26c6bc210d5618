#include "ValuePopups.h"
#include "PluginProcessor.h"

ValuePopups::ValuePopups (PluginAudioProcessor& processorToShow, juce::Component& frontPanel, juce::Component& extendedPage)
    : processor (processorToShow),
      frontPanelHover { frontPanel, frontPanelPopup, 0, {} },
      extendedPageHover { extendedPage, extendedPagePopup, 0, {} }
{
    frontPanel.addChildComponent (frontPanelPopup);
    extendedPage.addChildComponent (extendedPagePopup);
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

void ValuePopups::watchHover (HoverWatch& watch, HoverWatch& other)
{
    if (watch.popup.getLabel()->isBeingEdited() || isDraggingSliderOf (watch.page))
        return;

    const auto local = watch.page.getLocalPoint (nullptr, juce::Desktop::getMousePosition());
    auto* under = watch.page.isShowing() && watch.page.getLocalBounds().contains (local) ? watch.page.getComponentAt (local) : nullptr;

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
        other.popup.hide();
    }

    watch.lastName = name;
}
