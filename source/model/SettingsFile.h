#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

/** The settings file, saved from a writer thread of its own: a save asked for on the message
    thread only hands the work over, so a slow disk never stalls the interface. Saves asked
    for in quick succession become one write of the latest values, every write still goes
    through a temporary file and a rename, and whatever is pending is written before the
    file goes away. */
class SettingsFile final : public juce::PropertiesFile
{
public:
    /** Opens the file once every write still pending for it in this process has landed, so
        that what one instance has just changed is what the next one reads. */
    static std::unique_ptr<SettingsFile> open (const juce::File& path, const Options& chosen);

    /** coalesceMilliseconds: how long a save waits for further changes to write with it. */
    SettingsFile (const juce::File& path, const Options& chosen, int coalesceMilliseconds = 50);
    ~SettingsFile() override;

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

    static std::mutex& liveFilesLock();
    static std::vector<SettingsFile*>& liveFiles();
    void leaveLiveFiles();

    const int unsavedChangeDelay, coalesceDelay;

    std::mutex writeLock;    // one write at a time, in the order the values were taken
    bool writeOwed = false;  // under the properties' lock: a save was asked for, not yet written

    std::mutex requestLock;
    std::condition_variable requested;
    std::optional<Clock::time_point> writeDue;
    bool stopping = false;
    std::thread writer;

    JUCE_DECLARE_NON_COPYABLE (SettingsFile)
};
