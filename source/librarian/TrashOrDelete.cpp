#include "TrashOrDelete.h"
#include "RawEntries.h"
#include "Dialogs.h"

struct TrashOrDelete::Progress
{
    juce::Array<juce::File> untrashable;   // still to be asked about, in the given order
    juce::StringArray stayed;              // names of what could not be removed
    std::function<void()> onFinished;
};

void TrashOrDelete::run (const juce::Array<juce::File>& items, std::function<void()> onFinished, MoveToTrash moveToTrash)
{
    auto progress = std::make_shared<Progress>();
    progress->onFinished = std::move (onFinished);

    for (const auto& item : items)
    {
        const auto result = moveToTrash (item);

        if (result == DesktopTrash::Result::otherFileSystem)
            progress->untrashable.add (item);
        else if (result == DesktopTrash::Result::failed)
            progress->stayed.add (item.getFileName());
    }

    askAboutNext (progress);
}

juce::String TrashOrDelete::questionFor (const juce::File& item)
{
    return item.getFileName() + " cannot be moved to the trash. Delete it permanently?";
}

void TrashOrDelete::askAboutNext (std::shared_ptr<Progress> progress)
{
    if (progress->untrashable.isEmpty())
    {
        finish (progress);
        return;
    }

    const auto item = progress->untrashable.removeAndReturn (0);

    Dialogs::askYesNoDefaultingToNo ("Warning", questionFor (item), [progress, item] (bool yes)
    {
        if (yes && ! deletePermanently (item))
            progress->stayed.add (item.getFileName());

        askAboutNext (progress);
    });
}

void TrashOrDelete::finish (std::shared_ptr<Progress> progress)
{
    const auto done = [progress]
    {
        if (progress->onFinished != nullptr)
            progress->onFinished();
    };

    if (progress->stayed.isEmpty())
    {
        done();
        return;
    }

    Dialogs::showMessage ("Error", "These could not be deleted:\n\n" + progress->stayed.joinIntoString ("\n"), done);
}

bool TrashOrDelete::deletePermanently (const juce::File& item)
{
    // Links are removed themselves, never followed into what they point at; the framework's
    // own removal would list the folder through its iterator, which names that are not
    // UTF-8 make write past its buffer.
    return RawEntries::remove (item.getFullPathName().toStdString());
}
