#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include "TemporaryHome.h"

int main (int argc, char** argv)
{
    // Before JUCE starts, so that nothing ever resolves the real user's folders.
    TemporaryHome::isolateProcess();

    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    const int result = RUN_ALL_TESTS();
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
