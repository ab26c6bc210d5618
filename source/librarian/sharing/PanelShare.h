#pragma once

#include <functional>
#include <memory>
#include <juce_gui_basics/juce_gui_basics.h>
#include "ShareProgress.h"
#include "ShareServiceConfig.h"
#include "ShareTextField.h"
#include "UploadSysexThread.h"

class PluginAudioProcessor;

/** The share form over the whole librarian page: the sender's and the recipient's e-mail
    addresses, a subject, a message and SEND, which checks the addresses, stores the four
    texts in the settings, uploads copies of the chosen presets and asks the sharing service
    to mail them. Escape or a press on the dimmed backdrop hides it. */
class PanelShare : public juce::Component,
                   public juce::Button::Listener,
                   private UploadSysexThread::Listener
{
public:
    explicit PanelShare (PluginAudioProcessor* processor, ShareServiceConfig service = ShareServiceConfig::standard());
    ~PanelShare() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void buttonClicked (juce::Button*) override;

    /** Replaces the presets to share and shows the form, the keys going to its first field. */
    void showFor (const juce::Array<juce::File>& presets);
    bool isSharing() const noexcept     { return upload != nullptr; }

    static constexpr const char* defaultSubject = "Check out these new Quillatern 52 presets";
    static constexpr const char* defaultMessage = "Hi,\n\nI have just created some great new Quillatern 52 presets I'd like to share.\n\n"
                                                  "You may find them attached to this email.\n\nEnjoy !\n";
    static constexpr const char* addressErrorTitle = "Please correct the following error/s:";
    static constexpr const char* failureText = "Failed to share presets. Please check your Internet connection and try again.";
    static constexpr const char* notSetUpText = "Sharing presets is not set up in this build of the Editor.";
    /** The texts are kept in the settings file, which is not read at start beyond 1 MiB; a
        character takes up to ten bytes there, so the four fields at this length stay well
        within it. Far more than any e-mail of this form needs; each field takes no more,
        typed or pasted (a word of a megabyte would hold the message thread in the text
        layout for minutes). */
    static constexpr int maximumTextLength = 20000;

    juce::Array<juce::File> filesToShare;
    /** Where the upload names' numbers come from; left empty, a generator seeded afresh at
        each SEND draws them. */
    std::function<int()> nextNumber;

    juce::Label senderLabel, recipientLabel, subjectLabel, messageLabel;
    ShareTextField senderField { false, maximumTextLength }, recipientField { false, maximumTextLength },
                   subjectField { false, maximumTextLength }, messageField { true, maximumTextLength };
    juce::TextButton sendButton { "SEND" };
    /** Says which field is full, while one is. */
    juce::Label lengthNote;
    ShareProgress progress;

private:
    void send();
    /** What SEND says of the first field too long to be kept; empty when none is. */
    juce::String firstTooLongField() const;
    void storeTexts();
    void startSharing();
    void uploadProgressed (double proportion) override;
    void sharingEnded (UploadSysexThread::Outcome) override;
    /** Hides the form and shows the problem, if any. */
    void endSharing (const juce::String& problem);
    void textChanged (const ShareTextField&);
    /** What the form calls the field, at the start of a sentence. */
    juce::String describe (const ShareTextField&) const;

    void addLabel (juce::Label&, const juce::String& text);
    void addField (ShareTextField&, const juce::String& settingsKey, const juce::String& initialText);

    PluginAudioProcessor* const processor;
    const ShareServiceConfig service;
    // Last, so it is gone before the form it reports to.
    std::unique_ptr<UploadSysexThread> upload;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelShare)
};
