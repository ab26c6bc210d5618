/*
 * One box goes through three parents, and after each change its child label is checked for being
 * the same object or for the text colour it now has.
 */
#include <gtest/gtest.h>
#include "SteadyComboBox.h"

namespace
{
    juce::Label* labelOf (juce::ComboBox& box)   { return dynamic_cast<juce::Label*> (box.getChildComponent (0)); }
}

// The label is built again only when what it is made from changes: its text colour, or
// the look the box takes from a new parent.
TEST (SteadyComboBox, KeepsItsLabelWhenMovedAndFollowsANewLook)
{
    juce::Component first, second, styled;
    SteadyComboBox box ("box");
    box.addItem ("one", 1);
    box.setSelectedId (1, juce::dontSendNotification);
    first.addAndMakeVisible (box);
    // A SafePointer turns null once its component is deleted, so it tells a kept label from one
    // built afresh.
    const juce::Component::SafePointer<juce::Label> label (labelOf (box));

    second.addAndMakeVisible (box);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::red);
    EXPECT_NE (label.getComponent(), nullptr) << "moved, and given a colour its label does not show";
    EXPECT_EQ (labelOf (box), label.getComponent());

    box.setColour (juce::ComboBox::textColourId, juce::Colours::yellow);
    ASSERT_NE (labelOf (box), nullptr);
    EXPECT_EQ (labelOf (box)->findColour (juce::Label::textColourId), juce::Colours::yellow);

    juce::LookAndFeel_V4 look;
    look.setColour (juce::ComboBox::textColourId, juce::Colours::orange);
    // A colour set on the box itself wins over the look's, so the yellow has to go before the
    // orange can show.
    box.removeColour (juce::ComboBox::textColourId);
    styled.setLookAndFeel (&look);
    styled.addAndMakeVisible (box);
    ASSERT_NE (labelOf (box), nullptr);
    EXPECT_EQ (labelOf (box)->findColour (juce::Label::textColourId), juce::Colours::orange);
    EXPECT_EQ (labelOf (box)->getText(), "one");

    // look is declared last and so destroyed first; box and styled must let go of it before the
    // test ends.
    styled.removeChildComponent (&box);
    styled.setLookAndFeel (nullptr);
}
