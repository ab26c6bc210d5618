#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class DialogScope;

/** Every message box, question and file chooser of the interface. All of them return at
    once and answer through their callback on the message thread later, since a plug-in
    must not run a modal loop (the host may delete the page that asked before it returns).
    Tests install a responder that answers instead of a box being shown; a file chooser's
    answer from it is taken as a desktop chooser's (which asked itself about the name as typed).
    Where a `DialogScope` is given, the window goes with its owner and answers only while
    that owner is there. */
class Dialogs
{
public:
    enum class Kind { message, okCancel, yesNo, textEntry, fileToSave, fileToOpen };

    /** How a text entry window looks: the framework's own buttons, or the librarian's square
        70 x 20 buttons ("Cancel" light grey, "OK" grey, black text). */
    enum class Look { standard, librarian };

    struct Request
    {
        Kind kind;
        juce::String title {}, text {};
        juce::File folder {};
        juce::String pattern {};
        juce::String initialText {};   // textEntry: the text the field starts with
        Look look = Look::standard;  // textEntry: the window's buttons
        bool noByDefault = false;    // yesNo: Return answers No, so a hasty key press keeps things
    };

    /** accepted: OK or Yes; file: the chosen file, or a default File when cancelled;
        text: what was typed into a text entry. */
    struct Answer
    {
        bool accepted = false;
        juce::File file;
        juce::String text;
    };

    using Responder = std::function<Answer (const Request&)>;
    /** The file a save will really write for the one chosen (its name made legal, say). */
    using Settle = std::function<juce::File (const juce::File& chosen)>;

    static void showMessage (const juce::String& title, const juce::String& text,
                             std::function<void()> onClosed = {}, DialogScope* scope = nullptr);
    /** The same without an icon, for the standalone program's notices. */
    static void showPlainMessage (const juce::String& title, const juce::String& text,
                                  std::function<void()> onClosed = {});
    static void askOkCancel (const juce::String& title, const juce::String& text,
                             std::function<void (bool ok)> onAnswer);
    static void askYesNo (const juce::String& title, const juce::String& text,
                          std::function<void (bool yes)> onAnswer, DialogScope* scope = nullptr);
    /** The same for a question whose Yes cannot be undone: Return and Escape both answer No. */
    static void askYesNoDefaultingToNo (const juce::String& title, const juce::String& text,
                                        std::function<void (bool yes)> onAnswer);
    /** A text field named "text" with "OK" and "Cancel"; the text arrives only with OK. */
    static void askForText (const juce::String& title, const juce::String& prompt, const juce::String& initialText,
                            std::function<void (bool ok, const juce::String& text)> onAnswer, DialogScope* scope = nullptr);
    static void askForText (const juce::String& title, const juce::String& prompt, const juce::String& initialText,
                            Look look, std::function<void (bool ok, const juce::String& text)> onAnswer,
                            DialogScope* scope = nullptr);
    /** "NAME already exists. Do you want to replace it?" about `file`. */
    static void askToReplace (const juce::String& title, const juce::File& file, std::function<void (bool replace)> onAnswer,
                              DialogScope* scope = nullptr);
    /** Tells that names in `folder` are not UTF-8 and so were left out of its listing. */
    static void showUnlistedNames (const juce::File& folder, std::function<void()> onClosed = {}, DialogScope* scope = nullptr);
    /** A save chooser adds the filter's extension to a name typed without one (so a file
        saved under a bare name is offered by a chooser with the same filter) and asks before
        it hands over a file that exists; No goes back into the chooser. Where no desktop
        chooser is installed, the program's own chooser is shown. */
    static void chooseFileToSave (const juce::String& title, const juce::File& start, const juce::String& pattern,
                                  std::function<void (const juce::File&)> onChosen, DialogScope* scope = nullptr);
    /** The same for a caller that writes another file than the one chosen: the question is
        about the file `settle` gives, which is the one handed over. */
    static void chooseFileToSave (const juce::String& title, const juce::File& start, const juce::String& pattern,
                                  Settle settle, std::function<void (const juce::File&)> onChosen, DialogScope* scope = nullptr);
    static void chooseFileToOpen (const juce::String& title, const juce::File& folder, const juce::String& pattern,
                                  std::function<void (const juce::File&)> onChosen, DialogScope* scope = nullptr);

    /** Gives every text button of the window the librarian's look: connected on all four
        edges, 70 x 20, "OK" grey and every other light grey, black text. */
    static void giveLibrarianLook (juce::Component& window);

    /** Answers every later request instead of showing it; the answer still arrives
        asynchronously, as a real one would. An empty responder shows real dialogs again. */
    static void setResponder (Responder responder);

private:
    static void showMessageWithIcon (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text,
                                     std::function<void()> onClosed, DialogScope* scope);
    static void ask (const Request&, const juce::String& yes, const juce::String& no,
                     std::function<void (bool)> onAnswer, DialogScope* scope = nullptr);
    /** Shows a box of the framework's, kept by `scope` where one is given. */
    static void showAlert (const juce::MessageBoxOptions&, std::function<void (int)> onClosed, DialogScope* scope);
    static void askDefaultingToNo (const Request&, std::function<void (bool)> onAnswer);
    /** The window a text entry request shows, not yet shown: its field is named "text",
        "Cancel" returns 0 (Escape) and "OK" 1 (Return). */
    static std::unique_ptr<juce::AlertWindow> createTextEntryWindow (const Request&);
    static void choose (const Request&, int flags, Settle, std::function<void (const juce::File&)> onChosen, DialogScope*);
    static void chooseOnDesktop (const Request&, int flags, Settle, std::function<void (const juce::File&)> onChosen, DialogScope*);
    /** What a desktop chooser's answer becomes: a save chooser's name gets the filter's
        extension and is settled, and the desktop chooser, which asked about the name as it
        was typed, is followed by the question about a file that only the added extension or
        the settling made an existing one; No opens the chooser again at that name. */
    static void settleDesktopChoice (const Request&, int flags, Settle, const juce::File& typed,
                                     std::function<void (const juce::File&)> onChosen, DialogScope*);
    /** True when a responder took the request; the answer is then on its way. */
    static bool answeredByResponder (const Request&, std::function<void (const Answer&)> deliver);
};
