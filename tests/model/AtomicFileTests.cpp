#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <unistd.h>
#include "AtomicFile.h"
#include "TemporaryFolder.h"

// The last step went through the framework's replace, which removes an empty folder standing
// at the target's place and writes the file there: a folder put in place while a write was
// under way was taken away, and the settings save meant to fail succeeded.
TEST (AtomicFile, AFolderThatTakesTheTargetsPlaceDuringAWriteIsLeftAlone)
{
    TemporaryFolder folder { "qln52-atomic" };
    const auto target = folder / "Settings.prefs";
    const auto path = target.getFullPathName().toStdString();
    std::atomic<bool> stop { false };
    std::atomic<int> writesEnded { 0 };

    std::thread writer ([&]
    {
        while (! stop)
        {
            AtomicFile::write (target, juce::String ("value"));
            ++writesEnded;
        }
    });

    int foldersTaken = 0, foldersPut = 0;

    for (int attempt = 0; attempt < 300; ++attempt)
    {
        ::unlink (path.c_str());

        // A write may land between the two: then there is no folder to watch this time.
        if (::mkdir (path.c_str(), 0700) != 0)
            continue;

        ++foldersPut;
        const int seen = writesEnded;

        // Whatever write was under way when the folder came has ended, and one more after it.
        while (writesEnded < seen + 2)
            std::this_thread::yield();

        if (! target.isDirectory())
            ++foldersTaken;

        ::rmdir (path.c_str());
    }

    stop = true;
    writer.join();
    EXPECT_GT (foldersPut, 0);
    EXPECT_EQ (foldersTaken, 0) << "of " << foldersPut << " folders";
}
