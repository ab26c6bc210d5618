#include <gtest/gtest.h>
#include "DataFolder.h"
#include "TemporaryFolder.h"
#include "WriterLeftoverSweep.h"
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// The last processor waits for the sweep on the host's thread: asked to stop in the middle of
// a large folder on a slow disk, it must not read that folder to its end first.
TEST (WriterLeftoverSweep, AskedToStopItReadsNoFurtherNameOfTheFolderItIsIn)
{
    constexpr int names = 3000;
    const TemporaryFolder dataFolder;
    const auto large = DataFolder::presetsLibrary (dataFolder.getFolder()).getChildFile ("Large");
    ASSERT_TRUE (large.createDirectory());

    for (int i = 0; i < names; ++i)
        ASSERT_TRUE (large.getChildFile ("Preset " + juce::String (i) + ".syx").create());

    // Every name takes a millisecond to read, as on a network disk.
    const auto read = std::make_shared<std::atomic<int>> (0);
    FolderCalls slowDisk;
    slowDisk.readEntry = [read] (DIR* folder)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
        ++*read;
        return ::readdir (folder);
    };

    auto sweep = WriterLeftoverSweep::startOnce (dataFolder.getFolder(), {}, slowDisk);
    ASSERT_NE (sweep, nullptr);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while (read->load() < 20 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();

    ASSERT_GE (read->load(), 20) << "the sweep never reached the large folder";
    const int readBeforeTheStop = read->load();
    sweep.reset();   // stops and joins it, as the last processor does

    // A handful at most, however the machine is loaded; the rest of the folder is thousands.
    EXPECT_LT (read->load() - readBeforeTheStop, 200) << "names read once asked to stop";
}

// A folder of the library named as a home folder begins ("~root") was swept as that home.
TEST (WriterLeftoverSweep, AFolderWhoseNameBeginsWithATildeIsSweptWhereItLies)
{
    const TemporaryFolder dataFolder;
    const juce::File homeLike (DataFolder::presetsLibrary (dataFolder.getFolder()).getFullPathName() + "/~root");
    ASSERT_TRUE (homeLike.createDirectory());
    const auto leftover = homeLike.getChildFile (".Pad_temp1a2b3c4d.syx");
    ASSERT_TRUE (leftover.replaceWithText ("half")
                 && leftover.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));

    const auto sweep = WriterLeftoverSweep::startOnce (dataFolder.getFolder(), {});
    ASSERT_NE (sweep, nullptr);
    ASSERT_TRUE (sweep->waitUntilFinished (60000));

    EXPECT_FALSE (leftover.exists());
}
