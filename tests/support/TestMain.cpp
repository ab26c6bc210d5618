#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include "HangWatchdog.h"
#include "TemporaryHome.h"
#include "WindowManagerAtoms.h"

int main (int argc, char** argv)
{
    // Before JUCE starts, so that nothing ever resolves the real user's folders; it goes
    // after JUCE has, so nothing of the run is left behind.
    const IsolatedTestProcess isolated;
    // Before the framework reads which atoms exist, so windows of tests may go on the desktop.
    const WindowManagerAtoms::KeptForTheRun atoms;

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        // A test that hangs names itself and fails the run instead of stalling it.
        HangWatchdog watchdog { HangWatchdog::perTestLimit };
        auto& listeners = ::testing::UnitTest::GetInstance()->listeners();
        listeners.Append (&watchdog);
        result = RUN_ALL_TESTS();
        listeners.Release (&watchdog);
        juce::DeletedAtShutdown::deleteAll();
    }

    return result;
}
