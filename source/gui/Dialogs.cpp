#include "Dialogs.h"

namespace
{
    Dialogs::Responder& responder()
    {
        static Dialogs::Responder installed;
        return installed;
    }

    /** The first component of type C, at any depth below `parent`, that `matches`. */
    template <typename C, typename Predicate>
    C* findChild (juce::Component& parent, Predicate matches)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* found = dynamic_cast<C*> (child); found != nullptr && matches (*found))
                return found;

            if (auto* below = findChild<C> (*child, matches))
                return below;
        }

        return nullptr;
    }
}

void Dialogs::setResponder (Responder newResponder)
{
    responder() = std::move (newResponder);
}

bool Dialogs::answeredByResponder (const Request& request, std::function<void (const Answer&)> deliver)
{
    if (responder() == nullptr)
        return false;

    juce::MessageManager::callAsync ([answer = responder() (request), deliver = std::move (deliver)]
                                     { deliver (answer); });
    return true;
}

void Dialogs::showMessage (const juce::String& title, const juce::String& text, std::function<void()> onClosed)
{
    showMessageWithIcon (juce::MessageBoxIconType::InfoIcon, title, text, std::move (onClosed));
}

void Dialogs::showPlainMessage (const juce::String& title, const juce::String& text, std::function<void()> onClosed)
{
    showMessageWithIcon (juce::MessageBoxIconType::NoIcon, title, text, std::move (onClosed));
}

void Dialogs::showMessageWithIcon (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text,
                                   std::function<void()> onClosed)
{
    const auto closed = [onClosed = std::move (onClosed)]
    {
        if (onClosed != nullptr)
            onClosed();
    };

    if (answeredByResponder ({ Kind::message, title, text, {}, {} }, [closed] (const Answer&) { closed(); }))
        return;

    juce::AlertWindow::showAsync (juce::MessageBoxOptions().withIconType (icon)
                                                           .withTitle (title)
                                                           .withMessage (text)
                                                           .withButton ("OK"),
                                  [closed] (int) { closed(); });
}

void Dialogs::askOkCancel (const juce::String& title, const juce::String& text, std::function<void (bool)> onAnswer)
{
    ask ({ Kind::okCancel, title, text, {}, {} }, "OK", "Cancel", std::move (onAnswer));
}

void Dialogs::askYesNo (const juce::String& title, const juce::String& text, std::function<void (bool)> onAnswer)
{
    ask ({ Kind::yesNo, title, text, {}, {} }, "Yes", "No", std::move (onAnswer));
}

void Dialogs::askYesNoDefaultingToNo (const juce::String& title, const juce::String& text,
                                      std::function<void (bool)> onAnswer)
{
    Request request { Kind::yesNo, title, text, {}, {} };
    request.noByDefault = true;
    askDefaultingToNo (request, std::move (onAnswer));
}

void Dialogs::askDefaultingToNo (const Request& request, std::function<void (bool)> onAnswer)
{
    if (answeredByResponder (request, [onAnswer] (const Answer& answer) { onAnswer (answer.accepted); }))
        return;

    auto* window = new juce::AlertWindow (request.title, request.text, juce::MessageBoxIconType::QuestionIcon);
    window->addButton ("Yes", 1);
    window->addButton ("No", 0, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));

    window->enterModalState (true, juce::ModalCallbackFunction::create ([onAnswer = std::move (onAnswer)] (int result)
    {
        onAnswer (result == 1);
    }), true);
}

void Dialogs::ask (const Request& request, const juce::String& yes, const juce::String& no,
                   std::function<void (bool)> onAnswer)
{
    if (answeredByResponder (request, [onAnswer] (const Answer& answer) { onAnswer (answer.accepted); }))
        return;

    // With two buttons the first one returns 1 and the second 0.
    juce::AlertWindow::showAsync (juce::MessageBoxOptions().withIconType (juce::MessageBoxIconType::QuestionIcon)
                                                           .withTitle (request.title)
                                                           .withMessage (request.text)
                                                           .withButton (yes)
                                                           .withButton (no),
                                  [onAnswer = std::move (onAnswer)] (int result) { onAnswer (result == 1); });
}

void Dialogs::askForText (const juce::String& title, const juce::String& prompt, const juce::String& initialText,
                          std::function<void (bool, const juce::String&)> onAnswer)
{
    askForText (title, prompt, initialText, Look::standard, std::move (onAnswer));
}

void Dialogs::askForText (const juce::String& title, const juce::String& prompt, const juce::String& initialText,
                          Look look, std::function<void (bool, const juce::String&)> onAnswer)
{
    const Request request { Kind::textEntry, title, prompt, {}, {}, initialText, look };

    if (answeredByResponder (request, [onAnswer] (const Answer& answer) { onAnswer (answer.accepted, answer.text); }))
        return;

    auto* window = createTextEntryWindow (request).release();

    window->enterModalState (true, juce::ModalCallbackFunction::create ([window, onAnswer = std::move (onAnswer)] (int result)
    {
        onAnswer (result != 0, window->getTextEditorContents ("text"));
    }), true);
}

std::unique_ptr<juce::AlertWindow> Dialogs::createTextEntryWindow (const Request& request)
{
    auto window = std::make_unique<juce::AlertWindow> (request.title, juce::String(), juce::MessageBoxIconType::NoIcon);

    // The window places its buttons by their sizes whenever a text or field is added, so
    // the buttons come first and get their look before the rest is laid out.
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));

    if (request.look == Look::librarian)
        giveLibrarianLook (*window);

    window->addTextBlock (request.text);
    window->addTextEditor ("text", {}, {}, false);
    // The window would give the field its text with a change message still to come, and
    // that message, when it arrives, puts the first text back over whatever the user typed
    // before it: the text goes in without one, so that keys typed at once are kept.
    window->getTextEditor ("text")->setText (request.initialText, false);
    // The buttons come first in the window's focus order, so the keys typed would go to
    // "Cancel"; put the field, which is above them, level with them so the window hands it
    // the focus, with its text selected, however and whenever the window is focused.
    window->getTextEditor ("text")->setExplicitFocusOrder (1);
    return window;
}

void Dialogs::giveLibrarianLook (juce::Component& window)
{
    for (auto* child : window.getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
        {
            const auto isOk = button->getButtonText() == "OK";
            button->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                                       | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
            button->setSize (70, 20);
            button->setColour (juce::TextButton::buttonColourId, isOk ? juce::Colours::grey : juce::Colours::lightgrey);
            button->setColour (juce::TextButton::textColourOffId, juce::Colours::black);
            button->setColour (juce::TextButton::textColourOnId, juce::Colours::black);
        }
    }
}

void Dialogs::chooseFileToSave (const juce::String& title, const juce::File& folder, const juce::String& pattern,
                                std::function<void (const juce::File&)> onChosen)
{
    choose ({ Kind::fileToSave, title, {}, folder, pattern },
            juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                | juce::FileBrowserComponent::warnAboutOverwriting,
            std::move (onChosen));
}

void Dialogs::chooseNameToSave (const juce::String& title, const juce::File& folder, const juce::String& pattern,
                                std::function<void (const juce::File&)> onChosen)
{
    choose ({ Kind::fileToSave, title, {}, folder, pattern },
            juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
            std::move (onChosen));
}

void Dialogs::chooseFileToOpen (const juce::String& title, const juce::File& folder, const juce::String& pattern,
                                std::function<void (const juce::File&)> onChosen)
{
    choose ({ Kind::fileToOpen, title, {}, folder, pattern },
            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
            std::move (onChosen));
}

void Dialogs::choose (const Request& request, int flags, std::function<void (const juce::File&)> onChosen)
{
    if (answeredByResponder (request, [onChosen] (const Answer& answer) { onChosen (answer.file); }))
        return;

    auto chooser = std::make_shared<juce::FileChooser> (request.title, request.folder, request.pattern);

    chooser->launchAsync (flags, [chooser, onChosen = std::move (onChosen)] (const juce::FileChooser& chosen)
    {
        onChosen (chosen.getResult());
        // The chooser is still inside its own call here, so it is let go only afterwards.
        juce::MessageManager::callAsync ([chooser] {});
    });

    // A desktop chooser runs in a process of its own; the framework's own one is in front now.
    // Only a save chooser proposes a name to type over.
    if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent()))
        focusNameFieldsOf (*box);
}

void Dialogs::focusNameFieldsOf (juce::FileChooserDialogBox& box)
{
    const auto saving = [] (juce::FileBrowserComponent& browser) { return browser.isSaveMode(); };

    if (auto* browser = findChild<juce::FileBrowserComponent> (box, saving))
        for (auto* child : browser->getChildren())
            if (auto* nameField = dynamic_cast<juce::TextEditor*> (child))
            {
                // A window manager focuses the window only once it is shown, and the window
                // then keeps the focus itself unless it passes it on to its first component.
                box.setWantsKeyboardFocus (false);
                focusFirst (*nameField, box);
            }

    // The New Folder box the chooser opens has the same fault: let it open, then mend it.
    const auto isNewFolder = [] (juce::TextButton& button) { return button.getButtonText() == TRANS ("New Folder"); };

    if (auto* newFolder = findChild<juce::TextButton> (box, isNewFolder))
        newFolder->onClick = [openFolderBox = newFolder->onClick]
        {
            openFolderBox();

            if (auto* folderBox = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()))
                if (auto* nameField = folderBox->getTextEditor ("Folder Name"))
                    focusFirst (*nameField, *folderBox);
        };
}

/** The framework's windows hand the focus to the first component of their focus order
    whenever they gain it, and that is a button or the folder list, so the keys typed would
    never reach the name. The field and each component around it go first among their
    siblings; the field selects its text when it gains the focus. */
void Dialogs::focusFirst (juce::TextEditor& field, juce::Component& window)
{
    for (juce::Component* c = &field; c != nullptr && c != &window; c = c->getParentComponent())
        c->setExplicitFocusOrder (1);

    field.setSelectAllWhenFocused (true);
    field.grabKeyboardFocus();
    field.selectAll();
}
