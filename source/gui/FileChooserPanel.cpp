/*
 * Runs a modal file chooser without blocking its caller. showFolder() empties the list and asks
 * the lister for a folder, whose rows arrive later in showListing(). A typed name, a double click
 * or Return leads to choose() or openFolder(), and choose() splits into saving and opening. A
 * choice or a cancel ends in finish(), which must store the shared result before it ends the modal
 * state, because the caller's callback reads it from there. Messages and questions are answered
 * later, so their callbacks hold safe pointers to the panel.
 */
#include "FileChooserPanel.h"
#include "Dialogs.h"
#include "NamedEntry.h"
#include "UnlistedNames.h"
#include <utility>

namespace
{
    constexpr int margin = 10, rowHeight = 24, buttonHeight = 26, buttonWidth = 96, focusRingThickness = 2;

    /** Shared by every chooser of the process, so that a folder is told once however often
        it is browsed. */
    UnlistedNames& unlistedNamesOfChoosers()
    {
        static UnlistedNames names;
        return names;
    }

    // Climbs to the nearest folder that exists: for /a/b/c.wav with only /a present it gives /a. A
    // root is its own parent, which ends the loop, and the home folder stands in when even that is
    // no folder, as for a default File.
    juce::File existingFolderAtOrAbove (juce::File file)
    {
        while (! file.isDirectory() && file.getParentDirectory() != file)
            file = file.getParentDirectory();

        return file.isDirectory() ? file : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    }

    /** Why a folder cannot be made under exactly this name, or nothing when it can; what the
        file system itself refuses (a name too long for it, say) it tells when asked. */
    juce::String whyNoFolderCanBeNamed (const juce::String& name)
    {
        if (name.isEmpty())
            return "A new folder needs a name.";

        // Both would resolve to folders that exist, so they get a message of their own instead of
        // the one about a duplicate.
        if (name == "." || name == "..")
            return "\"" + name + "\" is the name of " + (name == "." ? "this folder" : "the folder above")
                   + ": a new folder needs a name of its own.";

        if (name.containsChar ('/'))
            return "A folder's name cannot hold \"/\", which separates the folders of a path.";

        return {};
    }

    bool isPlainCharacter (const juce::KeyPress& key)
    {
        const auto modifiers = key.getModifiers();
        // Control characters lie below the space, and Command, Ctrl or Alt marks a shortcut. Shift
        // is left out of the test so that capitals count as text.
        return key.getTextCharacter() >= ' ' && ! modifiers.isCommandDown() && ! modifiers.isCtrlDown()
               && ! modifiers.isAltDown();
    }
}

void FileChooserPanel::show (const Options& options, std::function<void (const juce::File&)> onChosen, DialogScope* scope)
{
    // Starts as a default File and is written only by finish(), so a window closed by other means
    // reports a cancel.
    auto chosen = std::make_shared<juce::File>();
    auto* panel = new FileChooserPanel (options, chosen);

    juce::DialogWindow::LaunchOptions launch;
    launch.dialogTitle = options.title;
    // The window owns the panel from here on; the raw pointer is good only while the window lives.
    launch.content.setOwned (panel);
    launch.dialogBackgroundColour = panel->getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    launch.escapeKeyTriggersCloseButton = false;   // the panel cancels on Escape itself
    // In the desktop's frame the window manager moves, closes and resizes it as any dialog,
    // and the framework tells it the smallest size the chooser keeps.
    launch.useNativeTitleBar = true;
    launch.resizable = true;
    auto* window = launch.create();
    // The limits apply to the window, so what it adds around the panel is added to the minimum: a
    // window 8 wider than its panel may shrink to 388. The upper limit is 16384 each way.
    window->setResizeLimits (minimumWidth + window->getWidth() - panel->getWidth(),
                             minimumHeight + window->getHeight() - panel->getHeight(), 1 << 14, 1 << 14);

    // A window that wants the focus keeps it when the window manager hands it over, and the
    // keys typed would never reach the name: the window passes it on to the panel instead.
    window->setWantsKeyboardFocus (false);
    // The callback shares ownership of the result, so it can read it whatever has become of the
    // panel. It ignores the return code, and the last argument has the window deleted when it is
    // dismissed.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([chosen, onChosen = std::move (onChosen)] (int)
    {
        onChosen (*chosen);
    }), true);

    if (scope != nullptr)
        scope->keep (*window);

    // Comes after the window is shown, since a component that is not showing cannot take the
    // focus.
    panel->focusNameField();
}

// Members are initialised in the order the header declares them: the filter has to exist before
// the name field binds a reference to it and before the lister is given it.
FileChooserPanel::FileChooserPanel (const Options& optionsToUse, std::shared_ptr<juce::File> chosenFile)
    : options (optionsToUse),
      filter (optionsToUse.pattern),
      chosen (std::move (chosenFile)),
      chooseButton (optionsToUse.saving ? "Save" : "Open"),
      unlistedNamesToken (unlistedNamesOfChoosers().addListener ([safe = SafePointer<FileChooserPanel> (this)] (const juce::File& unlisted)
      {
          if (safe != nullptr)
              Dialogs::showUnlistedNames (unlisted, [safe] { if (safe != nullptr) safe->focusNameField(); }, &safe->dialogs);
      })),
      lister (filter, &unlistedNamesOfChoosers(), [this] (ChooserFolderRows&& listed, int row) { showListing (std::move (listed), row); })
{
    setWantsKeyboardFocus (false);
    // Needed for the focus ring, which the panel draws and must move when the focus does.
    juce::Desktop::getInstance().addFocusChangeListener (this);
    // The name comes first whenever the window hands on the focus.
    setExplicitFocusOrder (1);
    nameField.setExplicitFocusOrder (1);
    list.setExplicitFocusOrder (2);

    folderLabel.setMinimumHorizontalScale (1.0f);
    // Return and Escape go on to the panel, which chooses or cancels.
    nameField.setEscapeAndReturnKeysConsumed (false);
    for (auto* c : std::initializer_list<juce::Component*> { &nameField, &list, &newFolderButton, &cancelButton, &chooseButton })
        c->addKeyListener (this);
    list.setRowHeight (22);
    list.setOutlineThickness (1);
    list.setColour (juce::ListBox::outlineColourId, findColour (juce::TextEditor::outlineColourId));

    newFolderButton.onClick = [this] { askForNewFolder(); };
    cancelButton.onClick = [this] { finish ({}); };
    chooseButton.onClick = [this] { chooseTypedName(); };
    newFolderButton.setVisible (options.saving);

    for (auto* c : std::initializer_list<juce::Component*> { &folderLabel, &list, &statusLabel, &nameLabel, &nameField,
                                                             &cancelButton, &chooseButton })
        addAndMakeVisible (c);
    // Added without being made visible, which keeps the visibility set above: the button shows
    // only when saving.
    addChildComponent (newFolderButton);

    const auto start = existingFolderAtOrAbove (options.start);
    // For a save starting at /a/b/song.wav with /a/b present, the chooser opens /a/b and proposes
    // song.wav. When the start is itself a folder the two are equal and the name stays empty.
    nameField.setText (options.saving && options.start != start ? options.start.getFileName() : juce::String(), false);
    showFolder (start);
    setSize (560, 420);
}

FileChooserPanel::~FileChooserPanel()
{
    // A hundred thousand rows take longer than a frame to free: the listing thread frees them.
    lister.throwAway (std::exchange (rows, {}));
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    // The registry is a static that outlives the panel, so the listener is taken out by its token.
    unlistedNamesOfChoosers().removeListener (unlistedNamesToken);
    nameField.removeKeyListener (this);
    list.removeKeyListener (this);
}

void FileChooserPanel::focusNameField()
{
    nameField.grabKeyboardFocus();
    // Repeated here because a field that already has the focus gets no focusGained().
    nameField.selectName();
}

void FileChooserPanel::NameField::selectName()
{
    // With a filter for .wav, "song.wav" has its characters 0 to 3 selected, so typing leaves the
    // extension standing.
    setHighlightedRegion ({ 0, filter.endOfName (getText()) });
}

void FileChooserPanel::NameField::focusGained (FocusChangeType cause)
{
    // The base class goes first, so that the selection made here is the one that stays.
    juce::TextEditor::focusGained (cause);

    // A click puts the caret where it lands.
    if (cause != focusChangedByMouseClick)
        selectName();
}

// Fixed strips are cut from the top and bottom and the list takes what is left: 540 by 282 at the
// starting size of 560 by 420, and 122 high, about five rows, at the minimum height of 260.
void FileChooserPanel::resized()
{
    auto area = getLocalBounds().reduced (margin);
    folderLabel.setBounds (area.removeFromTop (rowHeight));
    area.removeFromTop (4);

    auto buttons = area.removeFromBottom (buttonHeight);
    newFolderButton.setBounds (buttons.removeFromLeft (buttonWidth + 10));
    chooseButton.setBounds (buttons.removeFromRight (buttonWidth));
    buttons.removeFromRight (8);
    cancelButton.setBounds (buttons.removeFromRight (buttonWidth));
    area.removeFromBottom (margin);

    auto nameRow = area.removeFromBottom (rowHeight);
    nameLabel.setBounds (nameRow.removeFromLeft (80));
    nameField.setBounds (nameRow);
    area.removeFromBottom (6);

    statusLabel.setBounds (area.removeFromBottom (rowHeight));
    list.setBounds (area);
}

void FileChooserPanel::paintOverChildren (juce::Graphics& g)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    for (auto* child : getChildren())
    {
        // The focus may sit in a component inside the child, so the child that contains it is
        // ringed as well.
        if (focused != nullptr && child->isVisible() && (child == focused || child->isParentOf (focused)))
        {
            // The selection's colour made opaque: the looks' own focus outline is too pale to find.
            g.setColour (findColour (juce::TextEditor::highlightColourId).withAlpha (1.0f));
            // The rectangle grows by the ring's own thickness, so the ring lies wholly outside the
            // child: one spanning 10 to 110 is ringed from 8 to 112. The layout's margin leaves
            // room for it.
            g.drawRect (child->getBounds().expanded (focusRingThickness), focusRingThickness);
        }
    }
}

void FileChooserPanel::globalFocusChanged (juce::Component*)
{
    // The ring lies outside the children's bounds, so their own repaints would leave the old one
    // behind.
    repaint();
}

// Gets the keys that neither the focused child nor the key listener below has used. Returning
// false lets a key travel on to the window.
bool FileChooserPanel::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
        finish ({});
    else if (key == juce::KeyPress::returnKey)
        chooseTypedName();
    else if (key == juce::KeyPress::backspaceKey)
        goUp();
    else if (isPlainCharacter (key))
        typeIntoName (key.getTextCharacter());
    else
        return false;

    return true;
}

// Called as a key listener, before the origin handles the key itself. False leaves the key to it,
// so Backspace in a name that is not empty still deletes a character.
bool FileChooserPanel::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    const bool inName = origin == &nameField;
    auto* button = dynamic_cast<juce::Button*> (origin);

    // As on the desktop, space presses the button that has the focus, not a blank in the name.
    if (button != nullptr && key == juce::KeyPress::spaceKey)
        button->triggerClick();
    else if (inName && (key == juce::KeyPress::upKey || key == juce::KeyPress::downKey))
        moveHighlight (key == juce::KeyPress::upKey ? -1 : 1);
    else if (key == juce::KeyPress::backspaceKey && (! inName || nameField.isEmpty()))
        goUp();
    else
        return false;

    return true;
}

int FileChooserPanel::getNumRows()
{
    return (int) rows.getRows().size();
}

void FileChooserPanel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // A list box may ask for rows beyond the last one, to fill its empty space.
    if (! juce::isPositiveAndBelow (row, getNumRows()))
        return;

    const auto& entry = rows.getRows()[(size_t) row];

    if (selected)
        g.fillAll (findColour (juce::TextEditor::highlightColourId));

    auto& look = getLookAndFeel();
    // Kinds other than a file, the way up included, get the folder's icon.
    const auto* icon = entry.kind == ChooserFolderRows::Kind::file ? look.getDefaultDocumentFileImage()
                                                                   : look.getDefaultFolderImage();
    const auto iconArea = juce::Rectangle<float> (4.0f, 2.0f, (float) height - 4.0f, (float) height - 4.0f);

    if (icon != nullptr)
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred, 1.0f);

    g.setColour (selected ? findColour (juce::TextEditor::highlightedTextColourId) : findColour (juce::ListBox::textColourId));
    g.setFont ((float) height * 0.65f);
    // In a row 22 high the icon is 18 wide from 4 to 22, the text starts at 28 and it ends 4 short
    // of the right edge.
    g.drawText (entry.name, height + 6, 0, width - height - 10, height, juce::Justification::centredLeft, true);
}

void FileChooserPanel::selectedRowsChanged (int row)
{
    // A highlighted folder leaves the name alone, so a name to save under survives browsing. The
    // range test also covers the -1 that comes when nothing is selected.
    if (juce::isPositiveAndBelow (row, getNumRows()) && rows.getRows()[(size_t) row].kind == ChooserFolderRows::Kind::file)
        nameField.setText (rows.getRows()[(size_t) row].name, false);
}

void FileChooserPanel::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    activate (row);
}

void FileChooserPanel::returnKeyPressed (int row)
{
    activate (row);
}

void FileChooserPanel::showFolder (const juce::File& folderToShow, const juce::String& nameToHighlight)
{
    folder = folderToShow;
    folderLabel.setText (folder.getFullPathName(), juce::dontSendNotification);
    statusLabel.setText (readingText, juce::dontSendNotification);
    // No entry of the folder left is shown, or chosen, while the new one is read.
    lister.throwAway (std::exchange (rows, {}));
    // The list box takes its row count from getNumRows(), so it is updated after the rows have
    // been emptied.
    list.updateContent();
    list.deselectAllRows();
    list.repaint();
    // Returns before the folder is read; the rows and the row to highlight come back through
    // showListing().
    lister.request (folder, nameToHighlight);
}

void FileChooserPanel::showListing (ChooserFolderRows&& listed, int rowToHighlight)
{
    // The rows go in first, because the status text and the list box calls below all read them.
    rows = std::move (listed);
    statusLabel.setText (rows.wasRead() ? describeShownFiles() : "This folder cannot be read.", juce::dontSendNotification);
    list.updateContent();
    list.deselectAllRows();

    // A negative row means there is nothing to highlight.
    if (rowToHighlight >= 0)
        list.selectRow (rowToHighlight);

    // The same row numbers now stand for other entries, so the list is redrawn whatever their
    // count.
    list.repaint();
}

juce::String FileChooserPanel::describeShownFiles() const
{
    return "Shown: folders and " + (options.pattern.isEmpty() ? juce::String ("all files") : options.pattern + " files");
}

void FileChooserPanel::openFolder (const juce::File& folderToOpen)
{
    // A name typed for opening belonged to the folder being left; a name to save under is carried
    // into the new one.
    if (! options.saving)
        nameField.clear();

    // Going from /a/b to /a highlights b, so the user sees where they came from. The name is
    // worked out before showFolder() replaces the current folder.
    showFolder (folderToOpen, folderToOpen == folder.getParentDirectory() ? folder.getFileName() : juce::String());
    focusNameField();
}

void FileChooserPanel::goUp()
{
    // At a root, which is its own parent, nothing happens. Unlike openFolder() this leaves the
    // name and the focus as they are, so Backspace can be pressed again to climb further.
    if (folder.getParentDirectory() != folder)
        showFolder (folder.getParentDirectory(), folder.getFileName());
}

void FileChooserPanel::activate (int row)
{
    // Also reached with -1, when Return is pressed with no name typed and no row selected.
    if (! juce::isPositiveAndBelow (row, getNumRows()))
        return;

    const auto& entry = rows.getRows()[(size_t) row];

    if (entry.kind == ChooserFolderRows::Kind::file)
        choose (rows.fileOf (entry));
    else
        openFolder (rows.fileOf (entry));
}

void FileChooserPanel::moveHighlight (int step)
{
    if (getNumRows() == 0)
        return;

    const auto current = list.getSelectedRow();
    // Without a selection either arrow picks the first row; otherwise the step stops at the ends,
    // so with ten rows, down from row 9 stays at 9.
    list.selectRow (current < 0 ? 0 : juce::jlimit (0, getNumRows() - 1, current + step));
    // With the focus in the list, further arrow keys are handled by the list box itself.
    list.grabKeyboardFocus();
}

void FileChooserPanel::typeIntoName (juce::juce_wchar character)
{
    // The name is kept: a letter typed in the list adds to it, before its extension.
    nameField.grabKeyboardFocus();
    // Taking the focus has just selected the name, and setting the caret drops that selection, so
    // the character is added instead of replacing it: "2" typed at "song.wav" gives "song2.wav".
    nameField.setCaretPosition (filter.endOfName (nameField.getText()));
    nameField.insertTextAtCaret (juce::String::charToString (character));
}

juce::File FileChooserPanel::typedFile() const
{
    const auto typed = nameField.getText().trim();

    // For "~/Music/a.wav" the cut leaves "Music/a.wav". The slash has to go, since getChildFile()
    // takes a path that starts with one as absolute; "~" alone leaves nothing and means the home
    // folder.
    if (typed == "~" || typed.startsWith ("~/"))
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (typed.substring (1).trimCharactersAtStart ("/"));

    return NamedEntry::in (folder, typed);
}

void FileChooserPanel::chooseTypedName()
{
    // With no name typed, the highlighted row is opened or chosen instead.
    if (nameField.getText().trim().isEmpty())
        return activate (list.getSelectedRow());

    const auto typed = typedFile();

    // A typed folder is entered, never chosen, and its name is cleared even when saving, so that
    // it is not taken for the file's name.
    if (typed.isDirectory())
    {
        nameField.clear();
        return openFolder (typed);
    }

    choose (typed);
}

void FileChooserPanel::choose (const juce::File& file)
{
    // The name is completed before settle() sees it, and the settled file is the one checked,
    // asked about and handed over.
    if (options.saving)
        chooseToSave (options.settle != nullptr ? options.settle (filter.completed (file)) : filter.completed (file));
    else
        chooseToOpen (file);
}

void FileChooserPanel::chooseToSave (const juce::File& file)
{
    // A typed path can lead into a folder that does not exist; the chooser makes none on the way
    // and stays open.
    if (! file.getParentDirectory().isDirectory())
        return Dialogs::showMessage (options.title, "There is no folder " + file.getParentDirectory().getFullPathName(),
                                     [safe = SafePointer<FileChooserPanel> (this)] { if (safe != nullptr) safe->focusNameField(); },
                                     &dialogs);

    if (! file.exists() || ! options.asksBeforeReplacing)
        return finish (file);

    // Returns at once with the chooser still open; a No goes back to the name for another try.
    Dialogs::askToReplace (options.title, file, [safe = SafePointer<FileChooserPanel> (this), file] (bool replace)
    {
        if (safe == nullptr)
            return;

        if (replace)
            safe->finish (file);
        else
            safe->focusNameField();
    }, &dialogs);
}

void FileChooserPanel::chooseToOpen (const juce::File& file)
{
    // The name as typed comes first, so a file without the filter's extension can be opened; the
    // completed name is tried only when that one is no file.
    if (file.existsAsFile())
        return finish (file);

    if (const auto completed = filter.completed (file); completed.existsAsFile())
        return finish (completed);

    Dialogs::showMessage (options.title, "There is no file " + file.getFullPathName(),
                          [safe = SafePointer<FileChooserPanel> (this)] { if (safe != nullptr) safe->focusNameField(); }, &dialogs);
}

void FileChooserPanel::askForNewFolder()
{
    Dialogs::askForText ("New Folder", "Please enter the name for the folder", {},
                         [safe = SafePointer<FileChooserPanel> (this)] (bool ok, const juce::String& name)
    {
        if (safe == nullptr)
            return;

        // A cancelled question creates nothing, but the focus returns to the name either way.
        if (ok)
            safe->createFolder (name);

        safe->focusNameField();
    }, &dialogs);
}

void FileChooserPanel::createFolder (const juce::String& typedName)
{
    // The name is made as it was typed, or not at all: a name changed on the way would put
    // the user's file where they will not look for it.
    const auto name = typedName.trim();

    // Names that cannot work are turned down before the disk is touched.
    if (const auto problem = whyNoFolderCanBeNamed (name); problem.isNotEmpty())
        return tellAboutNewFolder (problem);

    const auto made = NamedEntry::in (folder, name);

    // createDirectory() reports success for a folder that already exists, so a duplicate has to be
    // found beforehand. The folder is read again with the existing one highlighted.
    if (made.isDirectory())
    {
        showFolder (folder, name);
        return tellAboutNewFolder ("There is already a folder " + name + " here.");
    }

    if (const auto result = made.createDirectory(); result.failed())
        return tellAboutNewFolder ("Could not create the folder " + made.getFullPathName() + "\n\n" + result.getErrorMessage());

    // Reads the folder again, so that the new one appears in the list, highlighted.
    showFolder (folder, name);
}

void FileChooserPanel::tellAboutNewFolder (const juce::String& text)
{
    Dialogs::showMessage ("New Folder", text, [safe = SafePointer<FileChooserPanel> (this)] { if (safe != nullptr) safe->focusNameField(); },
                          &dialogs);
}

void FileChooserPanel::finish (const juce::File& file)
{
    *chosen = file;

    // The window around the panel is what show() made modal. Passing false accepts it even when
    // another modal window lies in front of it.
    if (auto* window = getTopLevelComponent(); window != nullptr && window->isCurrentlyModal (false))
        window->exitModalState (file == juce::File() ? 0 : 1);
}
