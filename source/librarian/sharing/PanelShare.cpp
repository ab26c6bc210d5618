/*
 * Fills and lays out the share form, checks and stores its texts, and runs one upload at a time.
 * SEND goes through send(), which stops at the first problem, stores the texts and then calls
 * startSharing(); that copies the presets, builds the mail query from the copies' names and hands
 * both to a new upload object. Progress and the end come back through uploadProgressed() and
 * sharingEnded(). Whether upload is null is the state shared by all of this: it decides what
 * Escape, a press on the backdrop and SEND do.
 */
#include "PanelShare.h"
#include "Dialogs.h"
#include "PluginProcessor.h"
#include "ShareAddressCheck.h"
#include "ShareCopies.h"
#include "ShareFileName.h"
#include "ShareQuery.h"

namespace
{
    // addField() reads these keys and storeTexts() writes them; after renaming one, the text a
    // user stored under the old key is no longer found and the initial text shows instead.
    const char* const senderKey = "shareSenderEmail";
    const char* const recipientKey = "shareReceiverEmail";
    const char* const subjectKey = "shareSubject";
    const char* const bodyKey = "shareBody";
}

PanelShare::PanelShare (PluginAudioProcessor* processorWithSettings, ShareServiceConfig serviceToUse)
    : processor (processorWithSettings), service (std::move (serviceToUse))
{
    addLabel (senderLabel, "Your email:");
    addLabel (recipientLabel, "Recipient's email:");
    addLabel (subjectLabel, "Subject:");
    addLabel (messageLabel, "Message:");
    addField (senderField, senderKey, {});
    addField (recipientField, recipientKey, {});
    addField (subjectField, subjectKey, defaultSubject);
    addField (messageField, bodyKey, defaultMessage);

    addLabel (lengthNote, {});
    lengthNote.setVisible (false);

    sendButton.setName ("new button");
    sendButton.addListener (this);
    addAndMakeVisible (sendButton);

    // Looks upload up at the moment of the press, because each SEND makes a new object and
    // sharingEnded() destroys it.
    progress.onCancel = [this] { if (upload != nullptr) upload->cancel(); };
    // Added last, so it lies above the form's other children, and hidden until begin() shows it.
    addChildComponent (progress);
    setWantsKeyboardFocus (true);
}

PanelShare::~PanelShare()
{
    // The upload holds a reference to this form as its listener, so it goes while the form is
    // still whole.
    upload.reset();
}

void PanelShare::addLabel (juce::Label& label, const juce::String& text)
{
    label.setName ("new label");
    label.setText (text, juce::dontSendNotification);
    label.setFont (juce::Font (15.0f, juce::Font::plain));
    label.setJustificationType (juce::Justification::centredLeft);
    label.setEditable (false, false, false);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (label);
}

void PanelShare::addField (ShareTextField& field, const juce::String& settingsKey, const juce::String& initialText)
{
    field.setName ("new text editor");
    field.setColour (juce::TextEditor::textColourId, juce::Colours::black);

    // A settings file edited by hand may hold more than the field takes.
    const auto stored = processor->settingsFile != nullptr ? processor->settingsFile->getValue (settingsKey) : juce::String();
    // An empty stored text counts as none: a subject the user cleared comes back as the default
    // the next time the form is made.
    field.setText ((stored.isNotEmpty() ? stored : initialText).substring (0, maximumTextLength));
    field.onTextChange = [this, &field] { textChanged (field); };
    field.onEscapeKey = [this] { keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); };
    addAndMakeVisible (field);
}

void PanelShare::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xc0000000));
}

void PanelShare::resized()
{
    // Positions are fractions of the form's size. At 1000 by 600 the sender's field lands at x
    // 196, y 111, 284 wide and 24 high.
    const auto place = [this] (juce::Component& child, double x, double y, double width, double height)
    {
        const auto w = (double) getWidth(), h = (double) getHeight();
        child.setBounds (juce::roundToInt (x * w), juce::roundToInt (y * h), juce::roundToInt (width * w), juce::roundToInt (height * h));
    };

    place (senderLabel,    0.0463, 0.17,   0.1338, 0.06);
    place (recipientLabel, 0.0463, 0.23,   0.1438, 0.06);
    place (subjectLabel,   0.0463, 0.29,   0.1438, 0.06);
    place (messageLabel,   0.0463, 0.3475, 0.1438, 0.06);
    place (senderField,    0.1963, 0.185,  0.2838, 0.04);
    place (recipientField, 0.1963, 0.245,  0.2838, 0.04);
    place (subjectField,   0.1963, 0.305,  0.2838, 0.04);
    place (messageField,   0.1963, 0.365,  0.5038, 0.315);
    place (lengthNote,     0.1963, 0.685,  0.5038, 0.04);
    place (sendButton,     0.1963, 0.735,  0.0938, 0.04);
    progress.setBounds (getLocalBounds());
}

void PanelShare::showFor (const juce::Array<juce::File>& presets)
{
    filesToShare = presets;
    setVisible (true);
    toFront (true);
    // Comes after setVisible(), since a hidden component cannot take the keyboard focus.
    senderField.grabKeyboardFocus();
}

void PanelShare::mouseDown (const juce::MouseEvent& event)
{
    // Only presses on the backdrop itself arrive here; those on the labels, fields and
    // button go to them.
    if (event.eventComponent == this && ! isSharing())
        setVisible (false);
}

bool PanelShare::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;

    // While an upload runs, Escape cancels it and leaves the form up; hiding the form here would
    // let the upload go on out of sight.
    if (isSharing())
        progress.keyPressed (key);
    else
        setVisible (false);

    return true;
}

void PanelShare::textChanged (const ShareTextField& field)
{
    // The field drops what goes past its length without a word; the note says why.
    const bool full = field.getText().length() >= maximumTextLength;

    if (full)
        lengthNote.setText (describe (field) + " takes at most " + juce::String (maximumTextLength)
                            + " characters: what went past them was left out.", juce::dontSendNotification);

    // The four fields share one note, so a field that is not full may hide it only when the note
    // names that field. With the subject full, typing in the message leaves the note alone.
    if (full || lengthNote.getText().startsWith (describe (field)))
        lengthNote.setVisible (full);
}

juce::String PanelShare::describe (const ShareTextField& field) const
{
    // Fields are told apart by address, the message being what remains. No text here may begin
    // with another one, because textChanged() finds the note's owner by its beginning.
    if (&field == &senderField)     return "Your email";
    if (&field == &recipientField)  return "Recipient's email";
    if (&field == &subjectField)    return "The subject";
    return "The message";
}

void PanelShare::buttonClicked (juce::Button* button)
{
    if (button == &sendButton && ! isSharing())
        send();
}

void PanelShare::send()
{
    auto problem = ShareAddressCheck::firstProblem (senderField.getText(), recipientField.getText());

    if (problem.isEmpty())
        problem = firstTooLongField();

    // The form stays open with its texts, ready to be corrected; the failures further down close
    // it.
    if (problem.isNotEmpty())
    {
        Dialogs::showMessage (addressErrorTitle, problem);
        return;
    }

    // Stored before the service is looked at, so the texts are kept even when the sending then
    // fails.
    storeTexts();

    // Without a service nothing can be sent, whatever the network does.
    if (! service.isSetUp())
        return endSharing (notSetUpText);

    startSharing();
}

juce::String PanelShare::firstTooLongField() const
{
    for (const auto* field : { &senderField, &recipientField, &subjectField, &messageField })
        if (const auto length = field->getText().length(); length > maximumTextLength)
            return describe (*field) + " is too long to be kept: at most " + juce::String (maximumTextLength)
                 + " characters, it has " + juce::String (length) + ".";

    return {};
}

void PanelShare::storeTexts()
{
    auto* settings = processor->settingsFile.get();

    // Without a settings file the sharing goes on, and the texts are simply not kept.
    if (settings == nullptr)
        return;

    settings->setValue (senderKey, senderField.getText());
    settings->setValue (recipientKey, recipientField.getText());
    settings->setValue (subjectKey, subjectField.getText());
    settings->setValue (bodyKey, messageField.getText());
    settings->saveIfNeeded();
}

void PanelShare::startSharing()
{
    juce::Random random;
    random.setSeedRandomly();
    // The lambda refers to the local generator, which is enough because ShareCopies::make() uses
    // the source only until it returns.
    const ShareCopies::NumberSource draw = nextNumber != nullptr ? nextNumber
                                                                 : ShareCopies::NumberSource ([&random] { return ShareFileName::drawNumber (random); });
    auto copies = ShareCopies::make (filesToShare, draw);

    // One preset that cannot be copied ends the whole SEND before anything is uploaded.
    if (copies == nullptr)
    {
        sharingEnded (UploadSysexThread::Outcome::failed);
        return;
    }

    // Must come before the copies are moved into the upload on the next statement, which leaves
    // this pointer null.
    const auto query = ShareQuery::forMail (copies->getUploadNames(), subjectField.getText(), messageField.getText(),
                                            senderField.getText(), recipientField.getText());
    // The listener base is private, so the conversion has to be made here; inside make_unique it
    // would not be accessible.
    upload = std::make_unique<UploadSysexThread> (service, std::move (copies), query, static_cast<UploadSysexThread::Listener&> (*this));
    progress.begin();

    if (progress.isShowing())
        progress.grabKeyboardFocus();

    if (! upload->start())
        sharingEnded (UploadSysexThread::Outcome::failed);
}

void PanelShare::uploadProgressed (double proportion)
{
    progress.setProgress (proportion);
}

void PanelShare::sharingEnded (UploadSysexThread::Outcome outcome)
{
    // May already be null, when the copies could not be made. Clearing it first makes isSharing()
    // false for everything below.
    upload.reset();
    progress.setVisible (false);

    // After a cancel the form stays open, so the user can change something and send again.
    if (outcome == UploadSysexThread::Outcome::cancelled)
        return;

    endSharing (outcome == UploadSysexThread::Outcome::failed ? failureText : "");
}

void PanelShare::endSharing (const juce::String& problem)
{
    setVisible (false);

    if (problem.isNotEmpty())
        Dialogs::showMessage ("Error", problem);
}
