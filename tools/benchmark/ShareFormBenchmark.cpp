/*
 * Measures how long the message thread is held up by key presses in text fields that are nearly
 * full. printShareFormCosts builds the processor, the window and the form, then passes a field and
 * its text to timeKeys, whose task times printStall turns into a line of output. The window must
 * be on the desktop before typing begins, because the keys go through the field's peer.
 */
#include "ShareFormBenchmark.h"
#include <cstdio>
#include "BenchmarkMeasures.h"
#include "PanelShare.h"
#include "PluginProcessor.h"

namespace
{
    constexpr double frameSeconds = 0.016;
    constexpr int keysPerPlace = 3;

    /** A key at the start, the middle and the end of the field's text, each with the drawing it asks for. */
    TaskTimes timeKeys (ShareTextField& field, const juce::String& text)
    {
        field.setText (text);
        field.grabKeyboardFocus();
        // The work of setting the text and taking focus is collected in settling, which is
        // dropped, so it does not count as a key's time.
        TaskTimes settling, tasks;
        runMessageLoopUntil ([start = Clock::now()] { return secondsSince (start) > 0.2; }, 1.0, settling);

        // Goes from the end backwards, so the keys inserted at one place do not shift the next
        // one.
        for (const int place : { text.length() - keysPerPlace, text.length() / 2, 0 })
        {
            field.setCaretPosition (place);

            for (int key = 0; key < keysPerPlace; ++key)
            {
                tasks.time ([&field] { field.getPeer()->handleKeyPress (juce::KeyPress ('q', 0, 'q')); });
                runMessageLoopUntil ([start = Clock::now()] { return secondsSince (start) > 0.05; }, 1.0, tasks);
            }
        }

        return tasks;
    }

    // The ratio is the longest busy time over one frame: 8 ms of 16 ms prints 0.50.
    void printStall (const char* what, const TaskTimes& tasks)
    {
        std::printf ("%-50s %8.2f ms (busy %6.2f ms)   frame %5.1f ms   busy ratio %6.2f   goal: within 1\n",
                     what, tasks.longestWall * 1.0e3, tasks.longestBusy * 1.0e3, frameSeconds * 1.0e3, tasks.longestBusy / frameSeconds);
    }
}

void printShareFormCosts()
{
    PluginAudioProcessor processor;
    juce::Component window;
    window.setBounds (0, 0, 1440, 750);
    PanelShare form (&processor);
    form.setBounds (window.getLocalBounds());
    window.addAndMakeVisible (form);
    window.addToDesktop (0);
    window.setVisible (true);

    // Room for the keys typed, which the limit would otherwise drop.
    const int length = PanelShare::maximumTextLength - 3 * keysPerPlace;
    const auto word = juce::String::repeatedString ("w", length);
    // Each repeat is nine letters and a blank. With a limit of 20,000, length is 19,991 and 1,999
    // repeats give 19,990 characters.
    const auto words = juce::String::repeatedString ("ninewords ", length / 10);

    printStall ("sharing form, one-line field, one word of 20,000", timeKeys (form.subjectField, word));
    printStall ("sharing form, message, one word of 20,000", timeKeys (form.messageField, word));
    printStall ("sharing form, message, 20,000 in short words", timeKeys (form.messageField, words));
    window.removeChildComponent (&form);
}
