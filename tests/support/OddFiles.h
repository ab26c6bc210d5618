#pragma once

#include <juce_core/juce_core.h>
#include <chrono>
#include <fcntl.h>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

/** Things that stand where a file is expected: a FIFO, a link to a device that never ends,
    a folder. */
namespace OddFiles
{
    enum class Kind { fifo, endlessDevice, folder };

    inline const char* nameOf (Kind kind)
    {
        switch (kind)
        {
            case Kind::fifo:           return "a FIFO";
            case Kind::endlessDevice:  return "a link to /dev/zero";
            case Kind::folder:         return "a folder";
        }

        return "";
    }

    inline bool make (Kind kind, const juce::File& path)
    {
        path.deleteRecursively();
        const auto* name = path.getFullPathName().toRawUTF8();

        switch (kind)
        {
            case Kind::fifo:           return ::mkfifo (name, 0600) == 0;
            case Kind::endlessDevice:  return ::symlink ("/dev/zero", name) == 0;
            case Kind::folder:         return path.createDirectory().wasOk();
        }

        return false;
    }

    /** While it lives, a reader still waiting on the FIFO after the time given is set free,
        again and again, by a writer that comes and goes without writing, so that a test of
        code that waits still ends; wasNeeded() tells whether that happened. */
    class FifoReleaser
    {
    public:
        FifoReleaser (const juce::File& fifo, std::chrono::milliseconds time)
            : path (fifo.getFullPathName().toStdString()),
              releaser ([this, time]
              {
                  std::unique_lock<std::mutex> lock (mutex);

                  if (stopping.wait_for (lock, time, [this] { return stop; }))
                      return;

                  while (! stopping.wait_for (lock, std::chrono::milliseconds (50), [this] { return stop; }))
                      if (const auto writer = ::open (path.c_str(), O_WRONLY | O_NONBLOCK); writer >= 0)
                      {
                          needed = true;
                          ::close (writer);
                      }
              })
        {
        }

        ~FifoReleaser()
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                stop = true;
            }

            stopping.notify_all();
            releaser.join();
        }

        bool wasNeeded() const
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return needed;
        }

    private:
        const std::string path;
        mutable std::mutex mutex;
        std::condition_variable stopping;
        bool stop = false, needed = false;
        std::thread releaser;
    };
}
