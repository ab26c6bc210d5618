#pragma once

#include "PluginProcessor.h"

/** What tests see of a processor's sweep of the writers' leftovers, which hosts and the
    editor never touch: the sweep an editor started (nullptr when none), and how it opens the
    library's folders, given before the first editor opens. */
struct ProcessorSweep
{
    static std::shared_ptr<WriterLeftoverSweep> of (const PluginAudioProcessor& processor)
    {
        return processor.writerLeftoverSweep;
    }

    static void readFoldersWith (PluginAudioProcessor& processor, FolderCalls calls)
    {
        processor.sweepFolderCalls = std::move (calls);
    }

    /** The sweep threads of this process, by their names as the system keeps them. */
    static int threadsRunning()
    {
        int found = 0;

        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
            found += task.getChildFile ("comm").loadFileAsString().trimEnd() == WriterLeftoverSweep::threadName ? 1 : 0;

        return found;
    }

    /** The sweep threads still running once those that ended their run have exited. The
        framework lets its threads go: one whose run has ended and that the processor waited
        for stays in the system's list until it has exited, which takes a moment on a busy
        machine and longer under a sanitizer's runtime. A sweep still running stays there. */
    static int threadsRunningOnceEndedOnesExited()
    {
        const auto until = juce::Time::getMillisecondCounter() + 2000;

        while (threadsRunning() > 0 && juce::Time::getMillisecondCounter() < until)
            juce::Thread::sleep (5);

        return threadsRunning();
    }
};
