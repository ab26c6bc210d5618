#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Covers the editor when the librarian's copy of the bank is out of step with the
    instrument; OK asks the covered component to fetch the whole bank (command 101). */
class WarningWindow : public juce::Component,
                      public juce::Button::Listener
{
public:
    /** The command OK posts to the covered component for the synchronisation warning. */
    static constexpr int getAllPresetsCommand = 101;
    static constexpr int syncWarning = 1;

    WarningWindow (juce::Component* parent, int type);

    void warnNeedGetSync();
    void setMessage (const juce::String& message);

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

    juce::Component* parentComponent = nullptr;
    juce::TextButton okButton;
    int warningType = 0;
    juce::Label messageLabel;

private:
    void placeChildren (double labelY, double labelHeight);
};
