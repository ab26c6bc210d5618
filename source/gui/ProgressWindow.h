#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class PluginAudioProcessor;

/** Covers the editor while a long transfer with the instrument runs. The librarian drives
    it: it writes progress, progressText (handing it to the bar again), the message and the
    visibility; Cancel stops the transfer. The librarian's file jobs show one of their own,
    made without a processor, whose Cancel only tells onCancel. */
class ProgressWindow : public juce::Component,
                       public juce::Button::Listener
{
public:
    explicit ProgressWindow (PluginAudioProcessor* processor);

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void visibilityChanged() override;
    bool keyPressed (const juce::KeyPress&) override;

    PluginAudioProcessor* processor = nullptr;
    // Declared before the bar, which reads the value when it is built.
    double progress = 1.0;
    juce::String progressText;
    juce::ProgressBar progressBar { progress };
    juce::TextButton cancelButton { "Cancel" };
    juce::Label messageLabel;

    /** Called by Cancel after hiding and before the instrument is told to stop; the editor
        sets it while it has its librarian page, which then tidies its bank view. */
    std::function<void()> onCancel;
};
