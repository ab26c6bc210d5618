// The build's LV2 manifest step, run on a copy of the built plug-in as the build runs it.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstring>
#include <string>
#include <vector>
#include "TemporaryFolder.h"

extern char** environ;

namespace
{
    /** Stands where an X display of the given number is reached first (its socket in the
        abstract namespace) and counts the programs that connect, closing each at once so none
        waits for an answer. */
    class DisplaySocket
    {
    public:
        DisplaySocket()
        {
            for (int candidate = 3000 + (int) (::getpid() % 1000) * 10; candidate < 13000 && number < 0; ++candidate)
                if (listenAs (candidate))
                    number = candidate;
        }

        ~DisplaySocket()
        {
            if (socket >= 0)
                ::close (socket);
        }

        std::string name() const   { return ":" + std::to_string (number); }
        bool isListening() const   { return number >= 0; }

        /** Counts the connections that wait to be taken, for up to `milliseconds`. */
        void takeConnections (int milliseconds)
        {
            pollfd waiting { socket, POLLIN, 0 };

            while (::poll (&waiting, 1, milliseconds) > 0)
            {
                const auto connection = ::accept (socket, nullptr, nullptr);
                if (connection < 0)
                    break;
                ::close (connection);
                ++connections;
                milliseconds = 0;
            }
        }

        int connections = 0;

    private:
        bool listenAs (int candidate)
        {
            socket = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            const auto path = "/tmp/.X11-unix/X" + std::to_string (candidate);
            std::memcpy (address.sun_path + 1, path.data(), path.size());
            const auto length = (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + path.size());

            if (socket >= 0 && ::bind (socket, reinterpret_cast<sockaddr*> (&address), length) == 0 && ::listen (socket, 8) == 0)
                return true;

            if (socket >= 0)
                ::close (socket);
            socket = -1;
            return false;
        }

        int socket = -1, number = -1;
    };

    /** Runs the step on the plug-in with DISPLAY and HOME given, taking connections to the
        display meanwhile; the exit status, or -1 when it did not end in time or died. */
    int runManifestStep (const juce::File& plugin, DisplaySocket& display, const juce::File& home)
    {
        std::vector<std::string> variables;
        for (char** entry = environ; *entry != nullptr; ++entry)
            if (! juce::String (*entry).startsWith ("DISPLAY=") && ! juce::String (*entry).startsWith ("HOME="))
                variables.push_back (*entry);
        variables.push_back ("DISPLAY=" + display.name());
        variables.push_back ("HOME=" + home.getFullPathName().toStdString());

        std::vector<char*> envp;
        for (auto& variable : variables)
            envp.push_back (variable.data());
        envp.push_back (nullptr);

        std::string step = QLN52_LV2_MANIFEST_STEP, library = plugin.getFullPathName().toStdString();
        char* argv[] = { step.data(), library.data(), nullptr };
        pid_t pid = 0;
        if (::posix_spawn (&pid, step.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            return -1;

        // A bound that ends a hang: a sanitized build on a loaded machine takes a while.
        const auto deadline = juce::Time::getMillisecondCounter() + 300000;
        int status = 0;

        while (::waitpid (pid, &status, WNOHANG) == 0)
        {
            if (juce::Time::getMillisecondCounter() > deadline)
            {
                ::kill (pid, SIGKILL);
                ::waitpid (pid, nullptr, 0);
                return -1;
            }

            display.takeConnections (20);
        }

        display.takeConnections (0);
        return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    }
}

// The manifest step writes what hosts read without loading the plug-in. It connects to no
// display, even with one named: a display that ends meanwhile (a test suite's) would kill
// the step, and the build's links with it.
TEST (Lv2ManifestStep, WritesTheManifestWithoutConnectingToTheDisplay)
{
    const auto built = juce::File (QLN52_EFFECT_LV2).findChildFiles (juce::File::findFiles, false, "*.so");
    ASSERT_EQ (built.size(), 1);
    TemporaryFolder bundle ("qln52-lv2-bundle"), home ("qln52-lv2-home");
    const auto plugin = bundle.getFolder().getChildFile (built[0].getFileName());
    ASSERT_TRUE (built[0].copyFileTo (plugin));

    DisplaySocket display;
    ASSERT_TRUE (display.isListening());
    EXPECT_EQ (runManifestStep (plugin, display, home.getFolder()), 0);
    EXPECT_EQ (display.connections, 0);

    for (const auto* written : { "manifest.ttl", "dsp.ttl", "ui.ttl" })
        EXPECT_TRUE (juce::File (QLN52_EFFECT_LV2).getChildFile (written).loadFileAsString()
                     == bundle.getFolder().getChildFile (written).loadFileAsString()) << written;
}
