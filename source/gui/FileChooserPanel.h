#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "ChooserFilter.h"
#include "ChooserFolderLister.h"
#include "ChooserFolderRows.h"
#include "DialogScope.h"
#include <functional>
#include <memory>

/** The file chooser the program shows where no desktop chooser is installed. It lists the
    folders it browses through the checked listing, so that a name no reader should trust
    cannot take the program down, and leaves names that are not UTF-8 out, telling each
    such folder once.

    From the keyboard: the name field holds the focus, its name selected without the
    filter's extension; typing names the file, Return chooses it (or opens the folder it
    names), Up and Down move into the list, where Return opens a folder or chooses a file and
    any letter typed goes to the end of the name, before its extension; Backspace
    in the list or in an empty name goes up a folder, as does the ".." entry; Escape
    cancels. A ring shows which control has the focus; Tab goes round them.

    Folders are listed on a thread of their own ("Reading..." while they are read), so that
    a folder of any size never holds up the message thread. */
class FileChooserPanel : public juce::Component,
                         private juce::ListBoxModel,
                         private juce::KeyListener,
                         private juce::FocusChangeListener
{
public:
    struct Options
    {
        juce::String title;
        /** The folder to start in, or a file in it whose name a save chooser proposes. */
        juce::File start;
        juce::String pattern;
        bool saving = false;
        /** A save chooser asks before it hands over a file that exists; No goes back into it. */
        bool asksBeforeReplacing = false;
        /** The file a save will really write for the one chosen, which the question is about
            and which is handed over; none for the chosen one itself. */
        std::function<juce::File (const juce::File&)> settle {};
    };

    /** Puts a chooser window in front and returns at once; `onChosen` gets the chosen file,
        or a default File when the chooser was cancelled or closed, once the window is gone.
        The window goes with `scope`'s owner, where one is given. */
    static void show (const Options&, std::function<void (const juce::File&)> onChosen, DialogScope* scope = nullptr);

    FileChooserPanel (const Options&, std::shared_ptr<juce::File> chosenFile);
    ~FileChooserPanel() override;

    /** Below this the list, the name field and the buttons would no longer all be usable. */
    static constexpr int minimumWidth = 380, minimumHeight = 260;
    static constexpr const char* readingText = "Reading...";

    const ChooserFolderRows& getRows() const noexcept   { return rows; }
    /** The folder shown, whose listing may still be on its way. */
    const juce::File& getFolder() const noexcept        { return folder; }
    /** A folder's listing has been asked for and has not landed yet. */
    bool isListing() const noexcept                     { return lister.isListing(); }
    /** Gives the name field the focus with its name selected, so that typing replaces it. */
    void focusNameField();

    void resized() override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    /** Whenever the keys come to it, the field selects the name without the filter's
        extension, as desktop choosers do: what is typed replaces the name, not the extension. */
    class NameField : public juce::TextEditor
    {
    public:
        explicit NameField (const ChooserFilter& filterToUse) : juce::TextEditor ("name"), filter (filterToUse) {}

        void selectName();
        void focusGained (FocusChangeType) override;

    private:
        const ChooserFilter& filter;
    };

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int row) override;
    /** Keys taken before the name field, the list and the buttons use them: Up and Down in
        the name, Backspace in the list or in an empty name, space on a button. */
    bool keyPressed (const juce::KeyPress&, juce::Component* origin) override;

    void globalFocusChanged (juce::Component*) override;

    void showFolder (const juce::File& folder, const juce::String& nameToHighlight = {});
    void showListing (ChooserFolderRows&&, int rowToHighlight);
    void openFolder (const juce::File& folder);
    void goUp();
    void activate (int row);
    void moveHighlight (int step);
    void typeIntoName (juce::juce_wchar character);
    void chooseTypedName();
    void choose (const juce::File& file);
    void chooseToSave (const juce::File& file);
    void chooseToOpen (const juce::File& file);
    void askForNewFolder();
    void createFolder (const juce::String& typedName);
    void tellAboutNewFolder (const juce::String& text);
    void finish (const juce::File& file);
    juce::File typedFile() const;
    juce::String describeShownFiles() const;

    const Options options;
    const ChooserFilter filter;
    const std::shared_ptr<juce::File> chosen;
    juce::File folder;
    ChooserFolderRows rows;
    juce::Label folderLabel, statusLabel, nameLabel { {}, "File name:" };
    juce::ListBox list { "entries", this };
    NameField nameField { filter };
    juce::TextButton newFolderButton { "New Folder" }, cancelButton { "Cancel" }, chooseButton;
    const int unlistedNamesToken;
    // The questions and messages the chooser asks go with it.
    DialogScope dialogs;
    // Last, so that its thread is gone before the panel it lists for.
    ChooserFolderLister lister;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileChooserPanel)
};
