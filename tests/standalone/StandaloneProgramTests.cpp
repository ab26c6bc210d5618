// The real program, started the way a user starts it, under the test's virtual display.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <csignal>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <utility>
#include <vector>
#include "CloseRequest.h"
#include "DataFolder.h"
#include "PortHandlerProgram.h"
#include "WindowManagerAtoms.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace
{
    /** A HOME and a private runtime folder of their own: what another user would have. */
    struct UserFolders
    {
        UserFolders()
        {
            home.createDirectory();
            runtime.createDirectory();
            ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);
        }

        ~UserFolders()   { root.deleteRecursively(); }

        juce::File dataFolder() const   { return home.getChildFile (".config/Drel Virid Inc./Quillatern 52"); }

        std::unique_ptr<juce::PropertiesFile> settings (const char* applicationName) const
        {
            juce::PropertiesFile::Options options;
            options.storageFormat = juce::PropertiesFile::storeAsXML;
            return std::make_unique<juce::PropertiesFile> (DataFolder::settingsFile (applicationName, dataFolder()), options);
        }

        juce::File root { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("qln52-user", "") };
        juce::File home { root.getChildFile ("home") }, runtime { root.getChildFile ("runtime") };
    };

    /** One start of the program; the process is ended by the test or killed at the end. */
    class ProgramRun
    {
    public:
        explicit ProgramRun (const UserFolders& user)
        {
            std::vector<std::string> variables;
            for (char** entry = environ; *entry != nullptr; ++entry)
            {
                const juce::String variable (*entry);
                if (! variable.startsWith ("HOME=") && ! variable.startsWith ("XDG_"))
                    variables.push_back (*entry);
            }
            variables.push_back ("HOME=" + user.home.getFullPathName().toStdString());
            variables.push_back ("XDG_RUNTIME_DIR=" + user.runtime.getFullPathName().toStdString());

            std::vector<char*> envp;
            for (auto& variable : variables)
                envp.push_back (variable.data());
            envp.push_back (nullptr);

            std::string program = QLN52_STANDALONE_PROGRAM;
            char* argv[] = { program.data(), nullptr };
            started = ::posix_spawn (&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) == 0;
        }

        ~ProgramRun()
        {
            if (started && ! ended)
            {
                ::kill (pid, SIGKILL);
                ::waitpid (pid, nullptr, 0);
            }
        }

        /** The exit status, or -1 when it still runs at the deadline (or died of a signal). */
        int waitForExit (int milliseconds)
        {
            const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

            while (! ended && juce::Time::getMillisecondCounter() < deadline)
            {
                int status = 0;
                if (::waitpid (pid, &status, WNOHANG) == pid)
                {
                    ended = true;
                    exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
                }
                else
                {
                    juce::Thread::sleep (20);
                }
            }

            return ended ? exitStatus : -1;
        }

        void signal (int number)   { ::kill (pid, number); }

        bool started = false;

    private:
        pid_t pid = 0;
        bool ended = false;
        int exitStatus = -1;
    };

    /** The display as a window manager would see it, through a connection of the test's own. */
    class DisplayConnection
    {
    public:
        DisplayConnection() : display (::XOpenDisplay (nullptr))
        {
            WindowManagerAtoms::intern (display);
        }

        ~DisplayConnection()   { ::XCloseDisplay (display); }

        bool isOpen() const noexcept   { return display != nullptr; }

        std::vector<::Window> windowsTitled (const char* title) const
        {
            std::vector<::Window> found;
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;

            if (::XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
                return found;

            for (unsigned int i = 0; i < count; ++i)
            {
                // The framework writes the title as UTF-8, which XFetchName does not read.
                XTextProperty name {};
                if (::XGetWMName (display, children[i], &name) != 0 && name.value != nullptr)
                {
                    if (std::string (reinterpret_cast<const char*> (name.value), name.nitems) == title)
                        found.push_back (children[i]);
                    ::XFree (name.value);
                }
            }

            if (children != nullptr)
                ::XFree (children);
            return found;
        }

        /** Waits until exactly `count` windows carry the title. */
        std::vector<::Window> waitForWindows (const char* title, size_t count, int milliseconds) const
        {
            const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
            auto found = windowsTitled (title);

            while (found.size() != count && juce::Time::getMillisecondCounter() < deadline)
            {
                juce::Thread::sleep (50);
                found = windowsTitled (title);
            }

            return found;
        }

        int screenWidth() const   { return DisplayWidth (display, DefaultScreen (display)); }

        std::pair<int, int> sizeOf (::Window window) const
        {
            ::XWindowAttributes attributes;
            ::XGetWindowAttributes (display, window, &attributes);
            return { attributes.width, attributes.height };
        }

        bool hasIconSizes (::Window window, std::initializer_list<int> sizes) const
        {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, left = 0;
            unsigned char* data = nullptr;
            std::vector<unsigned long> values;

            if (::XGetWindowProperty (display, window, ::XInternAtom (display, "_NET_WM_ICON", False), 0, 1 << 20, False,
                                      XA_CARDINAL, &type, &format, &items, &left, &data) == Success && data != nullptr)
            {
                const auto* longs = reinterpret_cast<unsigned long*> (data);
                values.assign (longs, longs + items);
                ::XFree (data);
            }

            std::vector<int> found;
            for (size_t at = 0; at + 1 < values.size(); at += 2 + values[at] * values[at + 1])
                found.push_back ((int) values[at]);

            return found == std::vector<int> (sizes);
        }

        /** What a window manager sends when the user clicks the close button. */
        void askToClose (::Window window) const
        {
            sendCloseRequest (display, window);
            ::XFlush (display);
        }

    private:
        ::Display* display;
    };

    constexpr const char* title = "Quillatern 52 Editor";

    /** What every way out must leave behind, and what the stock wrapper would have left. */
    void expectEndedCleanly (const UserFolders& user)
    {
        const auto standalone = user.settings (DataFolder::standaloneSettingsName);
        EXPECT_TRUE (standalone->getFile().existsAsFile());
        EXPECT_TRUE (DataFolder::settingsFile (DataFolder::pluginSettingsName, user.dataFolder()).existsAsFile());
        EXPECT_TRUE (standalone->containsKey ("previousX"));
        EXPECT_TRUE (standalone->containsKey ("previousY"));
        EXPECT_TRUE (standalone->containsKey ("HardwareIsConnected"));
        EXPECT_FALSE (standalone->getBoolValue ("HardwareIsConnected", true));
        EXPECT_FALSE (standalone->containsKey ("pluginMIDIPort"));
        EXPECT_FALSE (user.dataFolder().getChildFile (PortHandlerProgram::fileName).exists());
        EXPECT_TRUE (user.home.findChildFiles (juce::File::findFiles, true, "*.settings").isEmpty()) << "no stock-wrapper state";
    }
}

TEST (StandaloneProgram, OneWindowPerUserThatClosesLikeItsCloseButton)
{
    DisplayConnection display;
    ASSERT_TRUE (display.isOpen()) << "needs a display (run under xvfb-run)";
    ASSERT_TRUE (display.windowsTitled (title).empty()) << "another program is showing";

    UserFolders user, otherUser;
    ProgramRun program (user);
    ASSERT_TRUE (program.started);

    const auto windows = display.waitForWindows (title, 1, 20000);
    ASSERT_EQ (windows.size(), 1u);
    const auto shown = display.sizeOf (windows[0]);
    // The container's first size: its design size, within nine tenths of the screen's width
    // (whatever display the tests run on), its height from the width by the aspect ratio.
    const auto firstWidth = juce::jmin (1440, (int) (0.9 * display.screenWidth()));
    EXPECT_EQ (shown.first, firstWidth);
    EXPECT_NEAR (shown.second, firstWidth * 852 / 1440, 1);
    const auto iconDeadline = juce::Time::getMillisecondCounter() + 5000;   // set just after the window appears
    while (! display.hasIconSizes (windows[0], { 16, 32, 48, 256 }) && juce::Time::getMillisecondCounter() < iconDeadline)
        juce::Thread::sleep (20);
    EXPECT_TRUE (display.hasIconSizes (windows[0], { 16, 32, 48, 256 }));

    {
        ProgramRun second (user);
        EXPECT_EQ (second.waitForExit (5000), 0) << "a second start by the same user ends at once";
        EXPECT_EQ (display.windowsTitled (title).size(), 1u);
    }

    {
        ProgramRun another (otherUser);
        EXPECT_EQ (display.waitForWindows (title, 2, 20000).size(), 2u) << "another user's start is not blocked";
        another.signal (SIGTERM);
        EXPECT_EQ (another.waitForExit (10000), 0);
    }

    display.askToClose (windows[0]);
    EXPECT_EQ (program.waitForExit (10000), 0);
    expectEndedCleanly (user);

    const auto settings = user.settings (DataFolder::standaloneSettingsName);
    EXPECT_EQ (settings->getIntValue ("previousWidth"), shown.first);
    EXPECT_NEAR (settings->getIntValue ("previousHeight"), shown.second, 1);
    EXPECT_FALSE (juce::File ("/var/tmp/juceAppLock_Quillatern 52 Editor Standalone").exists()) << "no lock shared by every user";
}

TEST (StandaloneProgram, SigtermQuitsLikeTheCloseButton)
{
    DisplayConnection display;
    ASSERT_TRUE (display.isOpen());

    UserFolders user;
    ProgramRun program (user);
    ASSERT_EQ (display.waitForWindows (title, 1, 20000).size(), 1u);

    program.signal (SIGTERM);
    EXPECT_EQ (program.waitForExit (10000), 0);
    expectEndedCleanly (user);
}
