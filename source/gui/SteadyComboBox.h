#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A combo box that keeps its text label when it is moved into another parent or given a
    colour its label does not show. The framework's box builds a new label at every change
    of its parents and of any of its colours, which makes a page of many boxes slow to open
    and to close; the label only depends on the look and two colours the box finds, so it
    is rebuilt only when one of those has changed. */
class SteadyComboBox : public juce::ComboBox
{
public:
    explicit SteadyComboBox (const juce::String& name = {});

    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
    void colourChanged() override;

private:
    struct LabelSource
    {
        const juce::LookAndFeel* look = nullptr;
        juce::Colour text, highlight;

        bool operator== (const LabelSource& other) const noexcept
        {
            return look == other.look && text == other.text && highlight == other.highlight;
        }
    };

    LabelSource currentLabelSource();

    LabelSource labelBuiltFrom;
};
