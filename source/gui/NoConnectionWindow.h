#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Covers the editor while the instrument cannot be reached, or while another instance is
    the one that talks to it. The editor adds it to itself and keeps it at its own bounds.
    With its Continue button it takes the keys once shown: Return and Escape continue, as a
    click does. It takes them only while its window has the keyboard, and otherwise when that
    window is next focused: the user may be typing in the host or in another program meanwhile. */
class NoConnectionWindow : public juce::Component,
                           public juce::Button::Listener,
                           private juce::FocusChangeListener
{
public:
    explicit NoConnectionWindow (juce::Component* parent);
    ~NoConnectionWindow() override;

    void setMessage (const juce::String& message);

    /** The message where the computer has no MIDI system, so no port can be chosen. */
    static constexpr const char* noMidiSystemMessage = "The Editor cannot connect to the hardware. \n"
                                                       "No MIDI system was found on this computer.\n";
    /** Without the button the overlay stays until its editor goes (the "already running" form). */
    void showContinueButton (bool shouldShow);
    /** Takes the keyboard focus from the controls under it, so that no key reaches them
        while it stays, now or when its window is next focused; Tab does not lead back to
        them. Other keys go on to the host. */
    void takeTheKeys();

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    bool keyPressed (const juce::KeyPress&) override;
    void buttonClicked (juce::Button*) override;

    juce::Label messageLabel;
    juce::TextButton continueButton { "Continue" };

private:
    void globalFocusChanged (juce::Component* focusedComponent) override;
    void takeTheKeysIfItsWindowHasThem();
    bool wantsTheKeys() const;

    bool askedForTheKeys = false;
};
