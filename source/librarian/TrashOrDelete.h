#pragma once

#include "DesktopTrash.h"
#include "FileJobRunner.h"
#include <functional>

/** Deleting presets and folders from the librarian: each item goes to the desktop's trash,
    where it can be restored. An item the trash cannot take (it lies on another file system)
    is deleted for good only when the user answers Yes to the question about it (No is the
    default); whatever could be neither trashed nor deleted is named in one "Error" box.
    Everything is asked through the Dialogs layer, one question after another. The trashing
    and the deleting are jobs of the librarian's file job runner: a cancel leaves the items
    not reached where they are, and what was trashed stays in the trash. */
class TrashOrDelete
{
public:
    using MoveToTrash = std::function<DesktopTrash::Result (const juce::File&)>;

    /** `onFinished` runs once every question is answered and the box, if any, is closed.
        `moveToTrash` is called on the runner's thread. */
    static void run (FileJobRunner& jobs, const juce::Array<juce::File>& items, std::function<void()> onFinished,
                     MoveToTrash moveToTrash = DesktopTrash::moveToTrash);

    static juce::String questionFor (const juce::File& item);
    static constexpr const char* trashingMessage = "Moving to the trash\nPlease wait";
    static constexpr const char* deletingMessage = "Deleting\nPlease wait";

private:
    struct Progress;
    static void askAboutNext (std::shared_ptr<Progress>);
    static void finish (std::shared_ptr<Progress>);
    static bool deletePermanently (const juce::File& item);
};
