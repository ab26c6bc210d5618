#include <gtest/gtest.h>
#include "SteadyComboBox.h"

namespace
{
    juce::Label* labelOf (juce::ComboBox& box)   { return dynamic_cast<juce::Label*> (box.getChildComponent (0)); }
}

// The label is built again only when what it is made from changes, such as the look the
// box takes from a new parent.
TEST (SteadyComboBox, KeepsItsLabelWhenMovedAndFollowsANewLook)
{
    juce::Component first, second, styled;
    SteadyComboBox box ("box");
    box.addItem ("one", 1);
    box.setSelectedId (1, juce::dontSendNotification);
    first.addAndMakeVisible (box);
    const juce::Component::SafePointer<juce::Label> label (labelOf (box));

    second.addAndMakeVisible (box);
    EXPECT_NE (label.getComponent(), nullptr) << "moved to a parent that changes nothing";
    EXPECT_EQ (labelOf (box), label.getComponent());

    juce::LookAndFeel_V4 look;
    look.setColour (juce::ComboBox::textColourId, juce::Colours::orange);
    styled.setLookAndFeel (&look);
    styled.addAndMakeVisible (box);
    ASSERT_NE (labelOf (box), nullptr);
    EXPECT_EQ (labelOf (box)->findColour (juce::Label::textColourId), juce::Colours::orange);
    EXPECT_EQ (labelOf (box)->getText(), "one");

    styled.removeChildComponent (&box);
    styled.setLookAndFeel (nullptr);
}
