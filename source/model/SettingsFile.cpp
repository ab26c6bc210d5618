#include "SettingsFile.h"
#include <algorithm>
#include <utility>
#include "AtomicFile.h"
#include "DataFolderSetup.h"
#include "Utf8Text.h"
#include "XmlDepthCheck.h"

std::mutex& SettingsFile::liveFilesLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<SettingsFile*>& SettingsFile::liveFiles()
{
    static std::vector<SettingsFile*> files;
    return files;
}

std::unique_ptr<SettingsFile> SettingsFile::open (const juce::File& path, const Options& chosen)
{
    const std::scoped_lock guard (liveFilesLock());

    for (auto* other : liveFiles())
        if (other->getFile() == path)
            other->saveAndWait();

    auto opened = std::make_unique<SettingsFile> (path, chosen);
    liveFiles().push_back (opened.get());
    return opened;
}

SettingsFile::SettingsFile (const juce::File& path, const Options& chosen, int coalesceMilliseconds, int retryMilliseconds)
    : PropertiesFile (path, chosen),
      unsavedChangeDelay (chosen.millisecondsBeforeSaving),
      coalesceDelay (coalesceMilliseconds),
      retryDelay (retryMilliseconds)
{
}

SettingsFile::~SettingsFile()
{
    listener = nullptr;
    stopWriter();

    if (beforeLastWrite != nullptr)
        beforeLastWrite();

    // Still among the live files while it writes: a file opened meanwhile waits for this write.
    saveAndWait();
    leaveLiveFiles();

    // The framework's own destructor would write what could not be written with its own
    // writer, which hands every value to the XML reader.
    setNeedsToBeSaved (false);
}

void SettingsFile::leaveLiveFiles()
{
    const std::scoped_lock guard (liveFilesLock());
    auto& files = liveFiles();
    files.erase (std::remove (files.begin(), files.end(), this), files.end());
}

bool SettingsFile::saveIfNeeded()
{
    // Counts as saved from here on: the writer owes the write, and nothing can lose it.
    const juce::ScopedLock held (getLock());

    if (needsToBeSaved())
    {
        setNeedsToBeSaved (false);
        writeOwed = true;
        requestWrite (coalesceDelay);
    }

    return true;
}

void SettingsFile::propertyChanged()
{
    // As the framework does, but the delayed save is the writer's, never the message thread's.
    sendChangeMessage();
    setNeedsToBeSaved (true);

    if (unsavedChangeDelay >= 0)
        requestWrite (unsavedChangeDelay);
}

void SettingsFile::requestWrite (int delayMilliseconds)
{
    const std::scoped_lock guard (requestLock);
    const auto due = Clock::now() + std::chrono::milliseconds (delayMilliseconds);

    if (stopping || (writeDue.has_value() && *writeDue <= due))
        return;

    writeDue = due;

    if (! writer.joinable())
        writer = std::thread ([this] { writeWhenDue(); });

    requested.notify_one();
}

void SettingsFile::writeWhenDue()
{
    std::unique_lock guard (requestLock);

    for (;;)
    {
        requested.wait (guard, [this] { return stopping || writeDue.has_value(); });

        if (stopping)
            return;

        // Woken early by a stop or by a save that is due sooner: look again.
        const auto due = *writeDue;

        if (requested.wait_until (guard, due, [this, due] { return stopping || ! writeDue.has_value() || *writeDue < due; }))
            continue;

        writeDue.reset();
        guard.unlock();
        saveAndWait();
        guard.lock();
    }
}

void SettingsFile::stopWriter()
{
    {
        const std::scoped_lock guard (requestLock);
        stopping = true;
    }

    requested.notify_one();

    if (writer.joinable())
        writer.join();
}

bool SettingsFile::saveAndWait()
{
    const std::scoped_lock writing (writeLock);
    juce::StringPairArray values;

    {
        // Only the copy is taken under the lock that setValue holds, never the write itself.
        const juce::ScopedLock held (getLock());

        if (! needsToBeSaved() && ! writeOwed)
            return true;

        values = getAllProperties();
        setNeedsToBeSaved (false);
        writeOwed = false;
    }

    const bool written = writeDocument (values);

    if (! written)
        setNeedsToBeSaved (true);

    noteWriteResult (written);
    return written;
}

void SettingsFile::noteWriteResult (bool written)
{
    if (written)
    {
        failureTold = false;
        return;
    }

    requestWrite (retryDelay);

    if (auto* toTell = listener.load(); toTell != nullptr && ! std::exchange (failureTold, true))
        toTell->settingsCouldNotBeWritten (getFile());
}

std::unique_ptr<juce::XmlElement> SettingsFile::checkedXml (const juce::String& value)
{
    const auto* text = value.toRawUTF8();
    const auto size = value.getNumBytesAsUTF8();

    if (size > DataFolderSetup::maximumSettingsSize || ! Utf8Text::isWellFormed (text, size)
        || ! XmlDepthCheck::isPlainDocumentWithin (value, DataFolderSetup::maximumSettingsDepth))
        return nullptr;

    return juce::parseXML (value);
}

bool SettingsFile::writeDocument (const juce::StringPairArray& values) const
{
    const auto& target = getFile();

    if (target == juce::File() || target.isDirectory() || ! target.getParentDirectory().createDirectory())
        return false;

    // The framework's own layout, so that every reader of the file finds what it always found.
    juce::XmlElement document ("PROPERTIES");

    for (int i = 0; i < values.size(); ++i)
    {
        auto* element = document.createNewChildElement ("VALUE");
        element->setAttribute ("name", values.getAllKeys()[i]);

        const auto& value = values.getAllValues()[i];
        auto xml = values.getAllKeys()[i] == xmlValueKey ? checkedXml (value) : nullptr;

        if (xml != nullptr)
            element->addChildElement (xml.release());
        else
            element->setAttribute ("val", value);
    }

    // Through our own writer: the framework's takes a write cut short by a full disk as done.
    return AtomicFile::write (target, document.toString());
}
