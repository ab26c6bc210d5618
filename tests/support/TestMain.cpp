#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <iostream>
#include "HangWatchdog.h"
#include "TemporaryHome.h"
#include "ThreadsOfTheProcess.h"
#include "WindowManagerAtoms.h"

namespace
{
    /** Long enough for a thread of the lowest priority on a loaded machine. */
    constexpr std::chrono::seconds threadsEndWithin { 30 };
}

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

    // The leak check at the process's end stops every thread, and falls over when one still
    // comes or goes meanwhile: the framework lets its threads go once they are done, and they
    // take a moment to end. One that does not end is a fault of its own, named here.
    const auto left = ThreadsOfTheProcess::othersLeftAfter (threadsEndWithin);

    for (const auto& name : left)
        std::cerr << "A thread still runs at the end of the tests: " << name << "\n";

    return left.empty() ? result : 1;
}
