#include "TrashOrDelete.h"
#include "RawEntries.h"
#include "Dialogs.h"

struct TrashOrDelete::Progress
{
    juce::WeakReference<FileJobRunner> jobs;
    juce::Array<juce::File> untrashable;   // still to be asked about, in the given order
    juce::StringArray stayed;              // names of what could not be removed
    std::function<void()> onFinished;
};

void TrashOrDelete::run (FileJobRunner& jobs, const juce::Array<juce::File>& items, std::function<void()> onFinished,
                         MoveToTrash moveToTrash)
{
    auto progress = std::make_shared<Progress>();
    progress->jobs = &jobs;
    progress->onFinished = std::move (onFinished);

    // The work fills `progress` on the runner's thread; the end reads it once the work is over.
    // What it gives back is only for a page closed meanwhile, which can no longer ask.
    jobs.start (trashingMessage, [progress, items, moveToTrash] (FileJobSteps& steps)
    {
        steps.setTotal (items.size());
        juce::StringArray notTrashed;

        for (const auto& item : items)
        {
            if (steps.isCancelled())
                break;

            const auto result = moveToTrash (item);

            if (result == DesktopTrash::Result::otherFileSystem)
            {
                progress->untrashable.add (item);
                notTrashed.add (item.getFileName() + " (it cannot be moved to the trash)");
            }
            else if (result == DesktopTrash::Result::failed)
            {
                progress->stayed.add (item.getFileName());
                notTrashed.add (item.getFileName());
            }

            steps.stepDone();
        }

        return notTrashed;
    }, [progress] (const juce::StringArray&) { askAboutNext (progress); });
}

juce::String TrashOrDelete::questionFor (const juce::File& item)
{
    return item.getFileName() + " cannot be moved to the trash. Delete it permanently?";
}

void TrashOrDelete::askAboutNext (std::shared_ptr<Progress> progress)
{
    if (progress->untrashable.isEmpty() || progress->jobs == nullptr)
    {
        finish (progress);
        return;
    }

    const auto item = progress->untrashable.removeAndReturn (0);

    Dialogs::askYesNoDefaultingToNo ("Warning", questionFor (item), [progress, item] (bool yes)
    {
        if (! yes || progress->jobs == nullptr)
        {
            askAboutNext (progress);
            return;
        }

        progress->jobs->start (deletingMessage, [item] (FileJobSteps&)
        {
            return deletePermanently (item) ? juce::StringArray() : juce::StringArray (item.getFileName());
        }, [progress] (const juce::StringArray& stayed)
        {
            progress->stayed.addArray (stayed);
            askAboutNext (progress);
        });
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
