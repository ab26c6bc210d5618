/*
 * Opens message boxes, questions, text entries and file choosers without blocking; the answer
 * arrives later through a callback. A request goes first to the one shared responder, which, if
 * installed, answers in place of a window. Where a scope is given, it does two jobs: it keeps the
 * windows, so that they close with their owner, and it guards the callbacks, since dismissing a
 * window still produces an answer. On the responder and desktop routes, a file chosen for saving
 * has its name completed and settled, which may lead to a question about replacing and back to the
 * chooser.
 */
#include "Dialogs.h"
#include "ChooserFilter.h"
#include "DesktopChooserPrograms.h"
#include "DialogScope.h"
#include "FileChooserPanel.h"

namespace
{
    // A local static is built on first use, so a responder can be installed whatever the order in
    // which other statics are built.
    Dialogs::Responder& responder()
    {
        static Dialogs::Responder installed;
        return installed;
    }

    /** `callback`, which runs only while the scope's owner is there (always without a scope). */
    template <typename... Args>
    std::function<void (Args...)> whileScoped (DialogScope* scope, std::function<void (Args...)> callback)
    {
        // Checked first: a weak reference to no scope is null from the start and would silence the
        // callback for good.
        if (scope == nullptr)
            return callback;

        // The owner is looked up when the answer arrives, not when the question is asked, and an
        // answer that comes too late is dropped silently.
        return [owner = juce::WeakReference<DialogScope> (scope), callback = std::move (callback)] (Args... args)
        {
            if (owner != nullptr)
                callback (args...);
        };
    }

    juce::File asChosen (const juce::File& file)   { return file; }
}

void Dialogs::setResponder (Responder newResponder)
{
    responder() = std::move (newResponder);
}

bool Dialogs::answeredByResponder (const Request& request, std::function<void (const Answer&)> deliver)
{
    if (responder() == nullptr)
        return false;

    // The responder is called here and now, while its answer is delivered by a later message: as
    // with a real window, the callback does not run before the asking function has returned.
    juce::MessageManager::callAsync ([answer = responder() (request), deliver = std::move (deliver)]
                                     { deliver (answer); });
    return true;
}

void Dialogs::showMessage (const juce::String& title, const juce::String& text, std::function<void()> onClosed,
                           DialogScope* scope)
{
    showMessageWithIcon (juce::MessageBoxIconType::InfoIcon, title, text, std::move (onClosed), scope);
}

void Dialogs::showPlainMessage (const juce::String& title, const juce::String& text, std::function<void()> onClosed)
{
    showMessageWithIcon (juce::MessageBoxIconType::NoIcon, title, text, std::move (onClosed), nullptr);
}

void Dialogs::showMessageWithIcon (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text,
                                   std::function<void()> onClosed, DialogScope* scope)
{
    // A caller may pass no onClosed, so the null check is made inside. The explicit std::function
    // type lets whileScoped deduce its arguments, which it could not do from a bare lambda.
    const auto closed = whileScoped (scope, std::function<void()> ([onClosed = std::move (onClosed)]
    {
        if (onClosed != nullptr)
            onClosed();
    }));

    if (answeredByResponder ({ Kind::message, title, text, {}, {} }, [closed] (const Answer&) { closed(); }))
        return;

    showAlert (juce::MessageBoxOptions().withIconType (icon)
                                        .withTitle (title)
                                        .withMessage (text)
                                        .withButton ("OK"),
               [closed] (int) { closed(); }, scope);
}

void Dialogs::showAlert (const juce::MessageBoxOptions& options, std::function<void (int)> onClosed, DialogScope* scope)
{
    juce::AlertWindow::showAsync (options, std::move (onClosed));

    // On the message thread the framework makes the box and puts it in front within the call.
    if (auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()); box != nullptr && scope != nullptr)
        scope->keep (*box);
}

void Dialogs::askOkCancel (const juce::String& title, const juce::String& text, std::function<void (bool)> onAnswer)
{
    ask ({ Kind::okCancel, title, text, {}, {} }, "OK", "Cancel", std::move (onAnswer));
}

void Dialogs::askYesNo (const juce::String& title, const juce::String& text, std::function<void (bool)> onAnswer,
                        DialogScope* scope)
{
    ask ({ Kind::yesNo, title, text, {}, {} }, "Yes", "No", std::move (onAnswer), scope);
}

void Dialogs::askYesNoDefaultingToNo (const juce::String& title, const juce::String& text,
                                      std::function<void (bool)> onAnswer)
{
    Request request { Kind::yesNo, title, text, {}, {} };
    // The kind is the same as for askYesNo, so this flag is what lets a responder tell the two
    // apart.
    request.noByDefault = true;
    askDefaultingToNo (request, std::move (onAnswer));
}

// Takes no scope, so whatever onAnswer refers to has to stay valid until the user answers, even if
// the opener has closed by then.
void Dialogs::askDefaultingToNo (const Request& request, std::function<void (bool)> onAnswer)
{
    if (answeredByResponder (request, [onAnswer] (const Answer& answer) { onAnswer (answer.accepted); }))
        return;

    auto* window = new juce::AlertWindow (request.title, request.text, juce::MessageBoxIconType::QuestionIcon);
    window->addButton ("Yes", 1);
    window->addButton ("No", 0, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));

    // The final true hands the window to the modal manager, which deletes it once dismissed;
    // nothing here may delete it.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([onAnswer = std::move (onAnswer)] (int result)
    {
        onAnswer (result == 1);
    }), true);
}

// Both askOkCancel and askYesNo end here. The button texts matter to the window alone: a responder
// sees the request and answers through accepted.
void Dialogs::ask (const Request& request, const juce::String& yes, const juce::String& no,
                   std::function<void (bool)> onAnswerAnyway, DialogScope* scope)
{
    const auto onAnswer = whileScoped (scope, std::move (onAnswerAnyway));

    if (answeredByResponder (request, [onAnswer] (const Answer& answer) { onAnswer (answer.accepted); }))
        return;

    // With two buttons the first one returns 1 and the second 0.
    showAlert (juce::MessageBoxOptions().withIconType (juce::MessageBoxIconType::QuestionIcon)
                                        .withTitle (request.title)
                                        .withMessage (request.text)
                                        .withButton (yes)
                                        .withButton (no),
               [onAnswer] (int result) { onAnswer (result == 1); }, scope);
}

void Dialogs::askForText (const juce::String& title, const juce::String& prompt, const juce::String& initialText,
                          std::function<void (bool, const juce::String&)> onAnswer, DialogScope* scope)
{
    askForText (title, prompt, initialText, Look::standard, std::move (onAnswer), scope);
}

void Dialogs::askForText (const juce::String& title, const juce::String& prompt, const juce::String& initialText,
                          Look look, std::function<void (bool, const juce::String&)> onAnswerAnyway, DialogScope* scope)
{
    // The two empty fields are the folder and the pattern, which a text entry does not use.
    const Request request { Kind::textEntry, title, prompt, {}, {}, initialText, look };
    const auto onAnswer = whileScoped (scope, std::move (onAnswerAnyway));

    if (answeredByResponder (request, [onAnswer] (const Answer& answer) { onAnswer (answer.accepted, answer.text); }))
        return;

    // Released because the modal manager takes ownership below and deletes the window when it is
    // dismissed.
    auto* window = createTextEntryWindow (request).release();

    window->enterModalState (true, juce::ModalCallbackFunction::create ([window, onAnswer] (int result)
    {
        // The manager runs this before it deletes the window, so the field can still be read. The
        // text is passed on Cancel too: onAnswer has to look at the bool first.
        onAnswer (result != 0, window->getTextEditorContents ("text"));
    }), true);

    if (scope != nullptr)
        scope->keep (*window);
}

// Builds the window without showing it; the caller owns it and has to make it modal.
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
    // askForText reads the field back under this same name, "text".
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
            // Told apart by its text, which has to match the one createTextEntryWindow gives the
            // button.
            const auto isOk = button->getButtonText() == "OK";
            // A corner between connected edges is drawn square, so marking the four edges removes
            // the rounding.
            button->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                                       | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
            button->setSize (70, 20);
            button->setColour (juce::TextButton::buttonColourId, isOk ? juce::Colours::grey : juce::Colours::lightgrey);
            button->setColour (juce::TextButton::textColourOffId, juce::Colours::black);
            button->setColour (juce::TextButton::textColourOnId, juce::Colours::black);
        }
    }
}

void Dialogs::chooseFileToSave (const juce::String& title, const juce::File& start, const juce::String& pattern,
                                std::function<void (const juce::File&)> onChosen, DialogScope* scope)
{
    chooseFileToSave (title, start, pattern, asChosen, std::move (onChosen), scope);
}

void Dialogs::chooseFileToSave (const juce::String& title, const juce::File& start, const juce::String& pattern,
                                Settle settle, std::function<void (const juce::File&)> onChosen, DialogScope* scope)
{
    // These flags steer what follows a choice too: saveMode turns on completing and settling the
    // name, warnAboutOverwriting the question about replacing a file.
    choose ({ Kind::fileToSave, title, {}, start, pattern },
            juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                | juce::FileBrowserComponent::warnAboutOverwriting,
            std::move (settle), std::move (onChosen), scope);
}

void Dialogs::chooseFileToOpen (const juce::String& title, const juce::File& folder, const juce::String& pattern,
                                std::function<void (const juce::File&)> onChosen, DialogScope* scope)
{
    choose ({ Kind::fileToOpen, title, {}, folder, pattern },
            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
            asChosen, std::move (onChosen), scope);
}

// Picks one of three routes: the responder, a desktop chooser program, or the program's own panel.
// The first two share settleDesktopChoice; the panel is handed settle and the meaning of the flags
// instead.
void Dialogs::choose (const Request& request, int flags, Settle settle, std::function<void (const juce::File&)> onChosenAnyway,
                      DialogScope* scope)
{
    const auto onChosen = whileScoped (scope, std::move (onChosenAnyway));
    // The captured scope is a plain pointer; whileScoped drops the answer once the scope is gone,
    // so the pointer is not used after that.
    const auto settleAnswer = whileScoped (scope, std::function<void (const Answer&)> ([request, flags, settle, onChosen, scope] (const Answer& answer)
    {
        settleDesktopChoice (request, flags, settle, answer.file, onChosen, scope);
    }));

    if (answeredByResponder (request, settleAnswer))
        return;

    if (DesktopChooserPrograms::anyInstalled())
        return chooseOnDesktop (request, flags, std::move (settle), onChosen, scope);

    // The framework's own chooser lists folders with its directory iterator, which writes past
    // its buffer on a name that is not UTF-8: ours lists them through the checked listing.
    const bool saving = (flags & juce::FileBrowserComponent::saveMode) != 0;
    FileChooserPanel::show ({ request.title, request.folder, request.pattern, saving,
                              (flags & juce::FileBrowserComponent::warnAboutOverwriting) != 0, std::move (settle) },
                            onChosen, scope);
}

void Dialogs::chooseOnDesktop (const Request& request, int flags, Settle settle, std::function<void (const juce::File&)> onChosen,
                               DialogScope* scope)
{
    auto chooser = std::make_shared<juce::FileChooser> (request.title, request.folder, request.pattern);
    // A scope holds the chooser and ends it with its owner; a chooser without one holds itself.
    auto heldByItself = scope != nullptr ? nullptr : chooser;
    const juce::WeakReference<DialogScope> owner (scope);

    if (scope != nullptr)
        scope->keep (chooser);

    // Without a scope this callback holds a pointer to the chooser it belongs to. That loop keeps
    // the chooser alive after this function returns, and ends once the callback and the message it
    // posts are done.
    chooser->launchAsync (flags, [request, flags, settle, onChosen, heldByItself, owner] (const juce::FileChooser& chosen)
    {
        settleDesktopChoice (request, flags, settle, chosen.getResult(), onChosen, owner.get());

        // The chooser is still inside its own call here, so it is let go only afterwards.
        juce::MessageManager::callAsync ([heldByItself, owner, done = &chosen]
        {
            // letGo compares the address and does not use the chooser behind it.
            if (auto* holder = owner.get())
                holder->letGo (done);
        });
    });
}

void Dialogs::settleDesktopChoice (const Request& request, int flags, Settle settle, const juce::File& typed,
                                   std::function<void (const juce::File&)> onChosen, DialogScope* scope)
{
    // An opened file and a cancelled choice, which comes as an empty file, are passed on as they
    // are.
    if ((flags & juce::FileBrowserComponent::saveMode) == 0 || typed == juce::File())
        return onChosen (typed);

    // With "*.syx", a typed "bank" is completed to "bank.syx" before settle sees it, so settle
    // works on the full name.
    const auto target = settle (ChooserFilter (request.pattern).completed (typed));
    const bool asks = (flags & juce::FileBrowserComponent::warnAboutOverwriting) != 0;

    // An unchanged name needs no question here: the desktop chooser was launched with the same
    // flags, so asking about that name is its job. When "bank" has turned into "bank.syx", the
    // user has not been asked about that file.
    if (target == typed || ! asks || ! target.exists())
        return onChosen (target);

    askToReplace (request.title, target, [request, flags, settle, target, onChosen, scope] (bool replace)
    {
        if (replace)
            return onChosen (target);

        // After No the chooser opens again with the refused file as its starting point, and the
        // new choice goes through the same steps, so a second clash asks again.
        auto again = request;
        again.folder = target;
        choose (again, flags, settle, onChosen, scope);
    }, scope);
}

void Dialogs::askToReplace (const juce::String& title, const juce::File& file, std::function<void (bool)> onAnswer,
                            DialogScope* scope)
{
    // Goes out as an ordinary yes/no question, so a responder meets it as a second request after
    // the file choice.
    askYesNo (title, file.getFileName() + " already exists.\nDo you want to replace it?", std::move (onAnswer), scope);
}

void Dialogs::showUnlistedNames (const juce::File& folder, std::function<void()> onClosed, DialogScope* scope)
{
    showMessage ("Warning", "Some names in this folder are not valid UTF-8 text, so the files and folders "
                            "they name are not listed:\n\n" + folder.getFullPathName(),
                 std::move (onClosed), scope);
}
