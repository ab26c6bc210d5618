#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

/** The settings file, saved from a writer thread of its own: a save asked for on the message
    thread only hands the work over, so a slow disk never stalls the interface. Saves asked
    for in quick succession become one write of the latest values, every write still goes
    through a temporary file and a rename, and whatever is pending is written before the
    file goes away. A write re-reads the file and changes only the keys this instance changed,
    so what another instance (of this program or another) wrote meanwhile for any other key stays;
    the read, the merge and the write are done under the advisory lock beside the file, so
    every program's instances take their turns at it. A write that fails is tried again after
    a pause until one succeeds.
    Every value is kept as the text it is, except those that hold an XML document by design,
    which the file holds as elements where the next start can read them so. No file is written
    that the next start would set aside: a value that would make one is refused. */
class SettingsFile final : public juce::PropertiesFile
{
public:
    /** Told on the thread that tried to write, never from the destructor. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The values could not be written: told once until a write succeeds again. */
        virtual void settingsCouldNotBeWritten (const juce::File& file) = 0;
        /** The key's value would have made a file the next start sets aside: it was not
            written, and the key holds again what the file held for it (or nothing). */
        virtual void settingRefused (const juce::String& key) = 0;
    };

    /** How the writer works. */
    struct WriterOptions
    {
        /** How long a save waits for further changes to write with it. */
        int coalesceMilliseconds = 50;
        /** How long after a failed write the next one is tried. */
        int retryMilliseconds = 5000;
        /** Runs in the destructor just before its last write: for a test that must meet that moment. */
        std::function<void()> beforeLastWrite;
    };

    /** The one key whose value is an XML document: the control-change map. */
    static constexpr const char* xmlValueKey = "CCMAPPING";

    /** Lets an opened file go without waiting for the disk: its last write, and its end, are
        the disk writer's, which writes what is owed before the process ends. */
    struct LetGo
    {
        void operator() (SettingsFile* file) const;
    };

    using Owned = std::unique_ptr<SettingsFile, LetGo>;

    /** Opens the file and takes in what every other instance of this process still owes it,
        without waiting for those writes, so that what one instance has just changed is what
        the next one reads. */
    static Owned open (const juce::File& path, const Options& chosen);
    static Owned open (const juce::File& path, const Options& chosen, WriterOptions writerToUse);

    SettingsFile (const juce::File& path, const Options& chosen);
    SettingsFile (const juce::File& path, const Options& chosen, WriterOptions writerToUse);
    ~SettingsFile() override;

    /** Waits for a call to the listener in progress on the writer's thread, so that a
        listener let go of is never called again. */
    void setListener (Listener* newListener);

    /** The document a value holds, or nullptr when it holds none the framework's XML reader
        may be given: the same check as for the whole file at start. */
    static std::unique_ptr<juce::XmlElement> checkedXml (const juce::String& value);

    /** The control-change map the file holds, read through checkedXml; an invalid tree when
        it holds none. */
    juce::ValueTree getControlChangeMap() const;

    /** Hands a save of the current values to the writer and returns at once, after which the
        file no longer needs to be saved; true when there was nothing to save or the save was
        handed over. */
    bool saveIfNeeded();

    /** Writes the current values now, on the calling thread; true when they are on the disk. */
    bool saveAndWait();

protected:
    void propertyChanged() override;

private:
    using Clock = std::chrono::steady_clock;

    void requestWrite (int delayMilliseconds);
    void writeWhenDue();
    void stopWriter();
    bool writeDocument (const juce::StringPairArray& values) const;
    /** The values the file holds now, read as a start reads them; none when it holds none
        that start would read. */
    std::optional<juce::StringPairArray> readDocument() const;
    /** What the file holds now, with the keys this instance changed since it last wrote set
        (or removed) as `values` has them: another instance's change of any other key stays. */
    juce::StringPairArray mergedWithFile (const juce::StringPairArray& values) const;
    /** Takes into the values held in memory what another instance wrote for keys this one
        has not changed again since `taken`. */
    void adoptOtherInstancesValues (const juce::StringPairArray& taken, const juce::StringPairArray& written,
                                    const juce::StringArray& refused);
    /** Puts back, in the values to write, each value the next start would not read (alone
        or, the largest first, as part of a file too large) with the one last written. */
    juce::StringArray refuseUnreadableValues (juce::StringPairArray& values) const;
    void restoreRefusedValues (const juce::StringArray& refused, const juce::StringPairArray& taken,
                               const juce::StringPairArray& written);
    void noteWriteResult (bool written);

    /** The keys changed or removed in memory since the last write: what is owed to the file. */
    struct OwedChanges
    {
        juce::StringPairArray changed;
        juce::StringArray removed;
    };

    OwedChanges owedChanges();
    /** Takes in what other instances still owe the file, as if the file held it already. */
    void takeInOwed (const OwedChanges& owed);

    static std::mutex& liveFilesLock();
    static std::vector<SettingsFile*>& liveFiles();
    void leaveLiveFiles();

    const int unsavedChangeDelay;
    const WriterOptions writerOptions;
    std::mutex listenerLock;  // held while the listener is told, and while it is changed
    Listener* listener = nullptr;
    bool failureTold = false;  // under writeLock
    juce::StringPairArray lastWritten;  // set under writeLock and the properties' lock: what the file holds, as far as known

    std::mutex writeLock;    // one write at a time, in the order the values were taken
    bool writeOwed = false;  // under the properties' lock: a save was asked for, not yet written

    std::mutex requestLock;
    std::condition_variable requested;
    std::optional<Clock::time_point> writeDue;
    bool stopping = false;
    std::thread writer;

    JUCE_DECLARE_NON_COPYABLE (SettingsFile)
};
