#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class PluginAudioProcessor;

/** The editor's opening conversation with the instrument, one tick at a time: it asks for
    the current sound's parameters, then the mapping, fills the selectors, checks that the
    instrument can be reached and then settles into a quick poll that refreshes the pages
    whenever the processor flags that they need it. */
class StartupConversation : private juce::Timer
{
public:
    explicit StartupConversation (PluginAudioProcessor& processor);

    void start();
    void stop();

    /** One tick: what the timer does, callable by whoever drives the editor by hand. */
    void step();

    int getTicks() const noexcept   { return ticks; }

    /** The tick that looks whether the instrument can be reached: 2.3 s after the start. */
    static constexpr int checkConnectionTick = 7;

    /** The selectors can be filled. */
    std::function<void()> onSelectorsDue;
    /** A port to the instrument is closed and it has not answered; warnings are on. */
    std::function<void()> onNoConnection;
    /** The conversation is over: the steady polls can start. */
    std::function<void()> onSettled;
    /** The processor flagged that the pages should show the model again. */
    std::function<void()> onPagesNeedRefresh;

private:
    void timerCallback() override   { step(); }
    bool instrumentUnreachable() const;
    static void call (const std::function<void()>& callback);

    PluginAudioProcessor& processor;
    int ticks = 0;

    JUCE_DECLARE_NON_COPYABLE (StartupConversation)
};
