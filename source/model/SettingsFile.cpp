#include "SettingsFile.h"
#include <algorithm>
#include <utility>
#include "AdvisoryLock.h"
#include "AtomicFile.h"
#include "DataFolderSetup.h"
#include "DiskWriter.h"
#include "Utf8Text.h"
#include "XmlDepthCheck.h"

namespace
{
    bool isReadAtStart (const juce::String& text)
    {
        return DataFolderSetup::isTextTheXmlReaderCanWalk (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    /** The element the file holds for the value in the framework's own layout, so that every
        reader of the file finds what it always found: the document itself for the one key
        whose value is one, when asked for and the value holds one the reader may be given. */
    std::unique_ptr<juce::XmlElement> elementOf (const juce::String& key, const juce::String& value, bool asDocument)
    {
        auto element = std::make_unique<juce::XmlElement> ("VALUE");
        element->setAttribute ("name", key);
        auto xml = asDocument ? SettingsFile::checkedXml (value) : nullptr;

        if (xml != nullptr)
            element->addChildElement (xml.release());
        else
            element->setAttribute ("val", value);

        return element;
    }

    /** The element for a value, and the size of a file holding it alone. */
    struct ReadableElement
    {
        std::unique_ptr<juce::XmlElement> element;
        size_t fileSize = 0;
    };

    /** The element for the value that a file holding it alone would be read with at start, as
        a document when it may be one, else as text; none when it would not be read either way. */
    ReadableElement readableElementOf (const juce::String& key, const juce::String& value)
    {
        for (const bool asDocument : { key == SettingsFile::xmlValueKey, false })
        {
            juce::XmlElement alone ("PROPERTIES");
            auto* element = elementOf (key, value, asDocument).release();
            alone.addChildElement (element);
            const auto text = alone.toString();

            if (isReadAtStart (text))
            {
                alone.removeChildElement (element, false);
                return { std::unique_ptr<juce::XmlElement> (element), text.getNumBytesAsUTF8() };
            }
        }

        return {};
    }

    /** A file holding no value. One holding some is larger by what each adds to it alone, and
        by a closing tag, for which closingTagRoom leaves room to spare. */
    size_t emptyFileSize()
    {
        static const auto size = juce::XmlElement ("PROPERTIES").toString().getNumBytesAsUTF8();
        return size;
    }

    constexpr size_t closingTagRoom = 64;
}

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

SettingsFile::Owned SettingsFile::open (const juce::File& path, const Options& chosen)
{
    return open (path, chosen, WriterOptions());
}

SettingsFile::Owned SettingsFile::open (const juce::File& path, const Options& chosen, WriterOptions writerToUse)
{
    const std::scoped_lock guard (liveFilesLock());
    std::vector<OwedChanges> owed;

    // Taken before the file is read: a write landing in between is then read or taken in.
    for (auto* other : liveFiles())
        if (other->getFile() == path)
            owed.push_back (other->owedChanges());

    Owned opened (new SettingsFile (path, chosen, std::move (writerToUse)));

    for (const auto& changes : owed)
        opened->takeInOwed (changes);

    liveFiles().push_back (opened.get());
    return opened;
}

void SettingsFile::LetGo::operator() (SettingsFile* file) const
{
    // No change message may still be on its way to a file that ends on another thread.
    file->removeAllChangeListeners();
    file->dispatchPendingMessages();
    DiskWriter::shared().post ([file] { delete file; });
}

SettingsFile::OwedChanges SettingsFile::owedChanges()
{
    const juce::ScopedLock held (getLock());
    const auto& values = getAllProperties();
    OwedChanges owed;

    for (int i = 0; i < values.size(); ++i)
        if (const auto& key = values.getAllKeys()[i]; ! lastWritten.containsKey (key) || lastWritten[key] != values.getAllValues()[i])
            owed.changed.set (key, values.getAllValues()[i]);

    for (const auto& key : lastWritten.getAllKeys())
        if (! values.containsKey (key))
            owed.removed.add (key);

    return owed;
}

void SettingsFile::takeInOwed (const OwedChanges& owed)
{
    const juce::ScopedLock held (getLock());
    auto& values = getAllProperties();

    // As the file will hold them once those writes land, so that this instance's own changes
    // of the same keys (a removal too) are still its own.
    for (int i = 0; i < owed.changed.size(); ++i)
    {
        values.set (owed.changed.getAllKeys()[i], owed.changed.getAllValues()[i]);
        lastWritten.set (owed.changed.getAllKeys()[i], owed.changed.getAllValues()[i]);
    }

    for (const auto& key : owed.removed)
    {
        values.remove (juce::StringRef (key));
        lastWritten.remove (juce::StringRef (key));
    }
}

SettingsFile::SettingsFile (const juce::File& path, const Options& chosen)
    : SettingsFile (path, chosen, WriterOptions())
{
}

SettingsFile::SettingsFile (const juce::File& path, const Options& chosen, WriterOptions writerToUse)
    : PropertiesFile (path, chosen),
      unsavedChangeDelay (chosen.millisecondsBeforeSaving),
      writerOptions (std::move (writerToUse)),
      lastWritten (getAllProperties())
{
}

void SettingsFile::setListener (Listener* newListener)
{
    const std::scoped_lock guard (listenerLock);
    listener = newListener;
}

SettingsFile::~SettingsFile()
{
    setListener (nullptr);
    stopWriter();

    if (writerOptions.beforeLastWrite != nullptr)
        writerOptions.beforeLastWrite();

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
        requestWrite (writerOptions.coalesceMilliseconds);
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

    // Every program's instances take their turns at the file, from the read to the rename.
    AtomicFile::createParentFolder (getFile());
    const auto turn = AdvisoryLock::besideFile (getFile(), AdvisoryLock::Wait::untilHeld);
    auto toWrite = mergedWithFile (values);
    const auto refused = refuseUnreadableValues (toWrite);
    const bool written = turn.isHeld() && writeDocument (toWrite);

    if (written)
    {
        {
            const juce::ScopedLock held (getLock());
            lastWritten = toWrite;
        }

        adoptOtherInstancesValues (values, toWrite, refused);
    }
    else
    {
        setNeedsToBeSaved (true);
    }

    restoreRefusedValues (refused, values, lastWritten);
    noteWriteResult (written);

    if (const std::scoped_lock guard (listenerLock); listener != nullptr)
        for (const auto& key : refused)
            listener->settingRefused (key);

    return written;
}

juce::StringArray SettingsFile::refuseUnreadableValues (juce::StringPairArray& values) const
{
    juce::StringArray refused;
    std::vector<std::pair<size_t, juce::String>> sizes;
    size_t total = emptyFileSize() + closingTagRoom;

    for (int i = 0; i < values.size(); ++i)
    {
        const auto key = values.getAllKeys()[i];

        if (const auto readable = readableElementOf (key, values.getAllValues()[i]); readable.element != nullptr)
        {
            sizes.emplace_back (readable.fileSize - emptyFileSize(), key);
            total += sizes.back().first;
        }
        else
        {
            refused.add (key);
        }
    }

    std::sort (sizes.begin(), sizes.end(), [] (const auto& a, const auto& b) { return a.first > b.first; });

    for (const auto& [size, key] : sizes)
    {
        if (total <= DataFolderSetup::maximumSettingsSize)
            break;

        refused.add (key);
        total -= size;
    }

    for (const auto& key : refused)
    {
        const bool earlierIsReadable = lastWritten.containsKey (key) && readableElementOf (key, lastWritten[key]).element != nullptr;

        if (earlierIsReadable)
            values.set (key, lastWritten[key]);
        else
            values.remove (juce::StringRef (key));
    }

    return refused;
}

void SettingsFile::restoreRefusedValues (const juce::StringArray& refused, const juce::StringPairArray& taken,
                                         const juce::StringPairArray& written)
{
    const juce::ScopedLock held (getLock());

    // A key changed again since its value was taken keeps its newer value, for the next write.
    for (const auto& key : refused)
    {
        if (getValue (key) != taken[key])
            continue;

        if (written.containsKey (key))
            setValue (key, written[key]);
        else
            removeValue (key);
    }
}

void SettingsFile::noteWriteResult (bool written)
{
    if (written)
    {
        failureTold = false;
        return;
    }

    requestWrite (writerOptions.retryMilliseconds);

    if (const std::scoped_lock guard (listenerLock); listener != nullptr && ! std::exchange (failureTold, true))
        listener->settingsCouldNotBeWritten (getFile());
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

juce::ValueTree SettingsFile::getControlChangeMap() const
{
    const auto xml = checkedXml (getValue (xmlValueKey));
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

std::optional<juce::StringPairArray> SettingsFile::readDocument() const
{
    const auto& path = getFile();

    if (! DataFolderSetup::holdsTextTheXmlReaderCanWalk (path))
        return std::nullopt;

    const auto document = juce::parseXMLIfTagMatches (path, "PROPERTIES");

    if (document == nullptr)
        return std::nullopt;

    // As the framework reads the file at start, so that a value compares with what it read then.
    juce::StringPairArray values (lastWritten.getIgnoresCase());

    for (const auto* element : document->getChildWithTagNameIterator ("VALUE"))
    {
        const auto name = element->getStringAttribute ("name");

        if (name.isEmpty())
            continue;

        if (const auto* child = element->getFirstChildElement())
            values.set (name, child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
        else
            values.set (name, element->getStringAttribute ("val"));
    }

    return values;
}

juce::StringPairArray SettingsFile::mergedWithFile (const juce::StringPairArray& values) const
{
    auto merged = readDocument();

    // A file gone or unreadable holds nothing to keep.
    if (! merged)
        return values;

    for (int i = 0; i < values.size(); ++i)
    {
        const auto& key = values.getAllKeys()[i];
        const auto& value = values.getAllValues()[i];

        if (! lastWritten.containsKey (key) || lastWritten[key] != value)
            merged->set (key, value);
    }

    for (const auto& key : lastWritten.getAllKeys())
        if (! values.containsKey (key))
            merged->remove (juce::StringRef (key));

    return *merged;
}

void SettingsFile::adoptOtherInstancesValues (const juce::StringPairArray& taken, const juce::StringPairArray& written,
                                              const juce::StringArray& refused)
{
    const juce::ScopedLock locked (getLock());
    auto& held = getAllProperties();
    const auto unchangedSinceTaken = [&] (const juce::String& key)
    {
        return held.containsKey (key) == taken.containsKey (key) && held[key] == taken[key];
    };

    // Set in place, as the file's own values are: they need no write of their own.
    for (int i = 0; i < written.size(); ++i)
    {
        const auto& key = written.getAllKeys()[i];

        if (! refused.contains (key) && unchangedSinceTaken (key))
            held.set (key, written.getAllValues()[i]);
    }

    for (const auto& key : taken.getAllKeys())
        if (! written.containsKey (key) && ! refused.contains (key) && unchangedSinceTaken (key))
            held.remove (juce::StringRef (key));
}

bool SettingsFile::writeDocument (const juce::StringPairArray& values) const
{
    const auto& target = getFile();

    if (target == juce::File() || target.isDirectory() || ! AtomicFile::createParentFolder (target))
        return false;

    juce::XmlElement document ("PROPERTIES");

    for (int i = 0; i < values.size(); ++i)
    {
        auto element = readableElementOf (values.getAllKeys()[i], values.getAllValues()[i]).element;

        if (element == nullptr)
            return false;

        document.addChildElement (element.release());
    }

    // Never a file the next start would set aside, with every setting in it.
    const auto text = document.toString();

    if (! isReadAtStart (text))
        return false;

    // Through our own writer: the framework's takes a write cut short by a full disk as done.
    return AtomicFile::write (target, text);
}
