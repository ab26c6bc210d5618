// The real program, started the way a user starts it, under the test's virtual display.
#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>
#include <csignal>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <map>
#include <set>
#include <atomic>
#include <string>
#include <thread>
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
        /** display: the X display to show the window on, or empty for the test's own. */
        explicit ProgramRun (const UserFolders& user, const std::string& display = {})
        {
            std::vector<std::string> variables;
            for (char** entry = environ; *entry != nullptr; ++entry)
            {
                const juce::String variable (*entry);
                if (! variable.startsWith ("HOME=") && ! variable.startsWith ("XDG_")
                    && ! (display.size() > 0 && variable.startsWith ("DISPLAY=")))
                    variables.push_back (*entry);
            }
            if (! display.empty())
                variables.push_back ("DISPLAY=" + display);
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
        explicit DisplayConnection (const char* name = nullptr) : display (::XOpenDisplay (name))
        {
            WindowManagerAtoms::intern (display);
        }

        ~DisplayConnection()   { ::XCloseDisplay (display); }

        bool isOpen() const noexcept   { return display != nullptr; }

        std::vector<::Window> windowsTitled (const char* title, ::Window under = 0) const
        {
            std::vector<::Window> found;
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;

            if (::XQueryTree (display, under != 0 ? under : DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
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
                else
                {
                    // A window manager puts each window into a frame of its own.
                    for (auto framed : windowsTitled (title, children[i]))
                        found.push_back (framed);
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

        bool hasWindowManager() const
        {
            return ! propertyOf (DefaultRootWindow (display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
        }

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

        /** The window's content on the screen: where the program draws, without the frame. */
        juce::Rectangle<int> contentOf (::Window window) const
        {
            ::XWindowAttributes attributes {};
            ::XGetWindowAttributes (display, window, &attributes);
            int x = 0, y = 0;
            ::Window child = 0;
            ::XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
            return { x, y, attributes.width, attributes.height };
        }

        /** The frame around the content, title bar included; empty before a window manager framed it. */
        juce::Rectangle<int> frameOf (::Window window) const
        {
            const auto extents = cardinalsOf (window, "_NET_FRAME_EXTENTS");   // left, right, top, bottom
            if (extents.size() != 4)
                return {};
            return juce::BorderSize<int> ((int) extents[2], (int) extents[0], (int) extents[3], (int) extents[1]).addedTo (contentOf (window));
        }

        juce::Rectangle<int> screen() const
        {
            return { DisplayWidth (display, DefaultScreen (display)), DisplayHeight (display, DefaultScreen (display)) };
        }

        bool isFullscreen (::Window window) const
        {
            const auto fullscreen = (unsigned long) ::XInternAtom (display, "_NET_WM_STATE_FULLSCREEN", False);
            const auto states = atomsOf (window, "_NET_WM_STATE");
            return std::find (states.begin(), states.end(), fullscreen) != states.end();
        }

        /** What a user's keys or a tool ask of the window manager. */
        void moveTo (::Window window, int x, int y) const          { ::XMoveWindow (display, window, x, y); ::XFlush (display); }
        void resizeTo (::Window window, int width, int height) const { ::XResizeWindow (display, window, (unsigned) width, (unsigned) height); ::XFlush (display); }

        void askForFullscreen (::Window window) const
        {
            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = ::XInternAtom (display, "_NET_WM_STATE", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = 1;   // add
            event.xclient.data.l[1] = (long) ::XInternAtom (display, "_NET_WM_STATE_FULLSCREEN", False);
            event.xclient.data.l[3] = 2;   // asked by the user
            ::XSendEvent (display, DefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
            ::XFlush (display);
        }

        /** What a window manager sends when the user clicks the close button. */
        void askToClose (::Window window) const
        {
            sendCloseRequest (display, window);
            ::XFlush (display);
        }

    private:
        std::vector<unsigned long> propertyOf (::Window window, const char* name, Atom type) const
        {
            Atom actual = 0;
            int format = 0;
            unsigned long items = 0, left = 0;
            unsigned char* data = nullptr;
            std::vector<unsigned long> values;

            if (::XGetWindowProperty (display, window, ::XInternAtom (display, name, False), 0, 64, False, type,
                                      &actual, &format, &items, &left, &data) == Success && data != nullptr)
            {
                const auto* longs = reinterpret_cast<unsigned long*> (data);
                values.assign (longs, longs + items);
                ::XFree (data);
            }

            return values;
        }

        std::vector<unsigned long> cardinalsOf (::Window window, const char* name) const   { return propertyOf (window, name, XA_CARDINAL); }
        std::vector<unsigned long> atomsOf (::Window window, const char* name) const       { return propertyOf (window, name, XA_ATOM); }

        ::Display* display;
    };

    /** A virtual display of the test's own with a window manager on it, as a user's desktop
        has one: it frames each window, places it and gives it the sizes it is asked for. */
    class DesktopWithWindowManager
    {
    public:
        static constexpr const char* windowManager = "/usr/bin/openbox";

        /** screen: the virtual screen's size and depth; withWindowManager false leaves the
            display bare, for a window manager of the test's own. */
        explicit DesktopWithWindowManager (const std::string& screen = "1920x1200x24", bool withWindowManager = true)
        {
            // Far above the numbers a user's sessions take (the desktop's :0 and the next few,
            // a remote login's from :10), so a test's server never stands where a program of
            // the user's, or a build's LV2 manifest step, may connect meanwhile. A number
            // another server holds makes this one end at once, and the next is tried.
            const auto first = firstPrivateDisplay + (int) (::getpid() % 1000) * 10;

            for (int number = first; number < first + 50 && name.empty(); ++number)
                name = startServer (number, screen);

            if (withWindowManager && ! name.empty())
                manager = spawn ({ windowManager }, name);
        }

        ~DesktopWithWindowManager()
        {
            for (auto pid : { manager, server })
                if (pid > 0)
                {
                    ::kill (pid, SIGTERM);
                    ::waitpid (pid, nullptr, 0);
                }
        }

        /** True once the window manager has announced itself on the display. */
        bool waitUntilManaged (const DisplayConnection& connection, int milliseconds) const
        {
            const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
            while (! connection.hasWindowManager() && juce::Time::getMillisecondCounter() < deadline)
                juce::Thread::sleep (20);
            return connection.hasWindowManager();
        }

        std::string name;

    private:
        static constexpr int firstPrivateDisplay = 1000;

        /** The display's name once the server accepts connections there, else empty. */
        std::string startServer (int number, const std::string& screen)
        {
            int pipeEnds[2] = { -1, -1 };
            if (::pipe (pipeEnds) != 0)
                return {};

            // The server writes the display's number once it accepts connections, and nothing
            // when it cannot take that number.
            const auto display = ":" + std::to_string (number);
            const auto pid = spawn ({ "/usr/bin/Xvfb", display, "-displayfd", std::to_string (pipeEnds[1]), "-screen", "0", screen, "-nolisten", "tcp" }, {});
            ::close (pipeEnds[1]);
            std::string written;
            char c = 0;
            while (::read (pipeEnds[0], &c, 1) == 1 && c != '\n')
                written += c;
            ::close (pipeEnds[0]);

            if (written == std::to_string (number))
            {
                server = pid;
                return display;
            }

            if (pid > 0)
            {
                ::kill (pid, SIGTERM);
                ::waitpid (pid, nullptr, 0);
            }

            return {};
        }

        static pid_t spawn (std::vector<std::string> arguments, const std::string& display)
        {
            std::vector<std::string> variables;
            for (char** entry = environ; *entry != nullptr; ++entry)
                if (! juce::String (*entry).startsWith ("DISPLAY="))
                    variables.push_back (*entry);
            if (! display.empty())
                variables.push_back ("DISPLAY=" + display);

            std::vector<char*> argv, envp;
            for (auto& argument : arguments) argv.push_back (argument.data());
            for (auto& variable : variables) envp.push_back (variable.data());
            argv.push_back (nullptr);
            envp.push_back (nullptr);

            pid_t pid = 0;
            return ::posix_spawn (&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) == 0 ? pid : -1;
        }

        pid_t server = -1, manager = -1;
    };

    /** The least a window manager does, on a thread of its own, around a frame it does not
        draw (1, 1, 20, 1: left, right, top, bottom): it maps each window at a place of its own
        choosing (the frame at the screen's corner), then gives it the sizes and places it asks
        for as the frame's, and tells the frame's extents only a while after the window is
        mapped, after its own last move of it, as window managers may under load. Still placing
        a window when its first requests for a place come, it may also put the window back at
        its own place after each of them (`overtakenRequests`), as one does under load. */
    class LateFrameExtentsManager
    {
    public:
        static constexpr long extents[4] = { 1, 1, 20, 1 };   // left, right, top, bottom

        explicit LateFrameExtentsManager (const std::string& displayName, int delayMilliseconds, int overtakenRequests = 0)
            : display (::XOpenDisplay (displayName.c_str())), delay ((juce::uint32) delayMilliseconds),
              overtaken (overtakenRequests)
        {
            if (display == nullptr)
                return;

            const auto root = DefaultRootWindow (display);
            ::XSelectInput (display, root, SubstructureRedirectMask | SubstructureNotifyMask);
            check = ::XCreateSimpleWindow (display, root, 0, 0, 1, 1, 0, 0, 0);
            ::XChangeProperty (display, root, ::XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32,
                               PropModeReplace, reinterpret_cast<unsigned char*> (&check), 1);
            ::XSync (display, False);
            thread = std::thread ([this] { run(); });
        }

        ~LateFrameExtentsManager()
        {
            running = false;

            if (thread.joinable())
                thread.join();

            if (display != nullptr)
                ::XCloseDisplay (display);
        }

    private:
        void run()
        {
            const auto frameExtents = ::XInternAtom (display, "_NET_FRAME_EXTENTS", False);
            std::vector<std::pair<::Window, juce::uint32>> awaitingExtents;

            while (running)
            {
                while (::XPending (display) > 0)
                {
                    XEvent event {};
                    ::XNextEvent (display, &event);

                    if (event.type == MapRequest)
                    {
                        ::XMoveWindow (display, event.xmaprequest.window, (int) extents[0], (int) extents[2]);
                        ::XMapWindow (display, event.xmaprequest.window);
                        awaitingExtents.emplace_back (event.xmaprequest.window, juce::Time::getMillisecondCounter() + delay);
                    }
                    else if (event.type == ConfigureRequest)
                    {
                        // A place asked for is the frame's: the window lies inside it.
                        const auto& asked = event.xconfigurerequest;
                        XWindowChanges changes { asked.x + (int) extents[0], asked.y + (int) extents[2], asked.width, asked.height,
                                                 asked.border_width, asked.above, asked.detail };
                        ::XConfigureWindow (display, asked.window, (unsigned int) asked.value_mask, &changes);

                        if ((asked.value_mask & (CWX | CWY)) != 0 && toldExtents.count (asked.window) != 0
                            && overtakenOf[asked.window]++ < overtaken)
                            ::XMoveWindow (display, asked.window, (int) extents[0], (int) extents[2]);
                    }
                }

                for (auto it = awaitingExtents.begin(); it != awaitingExtents.end();)
                {
                    if (juce::Time::getMillisecondCounter() < it->second)
                    {
                        ++it;
                        continue;
                    }

                    long values[4] = { extents[0], extents[1], extents[2], extents[3] };
                    ::XChangeProperty (display, it->first, frameExtents, XA_CARDINAL, 32, PropModeReplace,
                                       reinterpret_cast<unsigned char*> (values), 4);
                    toldExtents.insert (it->first);
                    it = awaitingExtents.erase (it);
                }

                ::XFlush (display);
                juce::Thread::sleep (5);
            }
        }

        ::Display* display;
        const juce::uint32 delay;
        const int overtaken;
        std::set<::Window> toldExtents;
        std::map<::Window, int> overtakenOf;
        ::Window check = 0;
        std::atomic<bool> running { true };
        std::thread thread;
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

namespace
{
    /** Waits until the condition on the program's window holds; false at the deadline. */
    bool waitFor (const std::function<bool()>& condition, int milliseconds = 10000)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (! condition() && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (20);
        return condition();
    }

    /** Where the content is once the program and the window manager have stopped moving it
        (unchanged for half a second), which a start takes a moment to reach. */
    juce::Rectangle<int> settledContentOf (const DisplayConnection& display, ::Window window)
    {
        auto last = display.contentOf (window);
        int unchanged = 0;
        waitFor ([&]
        {
            const auto now = display.contentOf (window);
            unchanged = now == last ? unchanged + 1 : 0;
            last = now;
            return unchanged >= 25;
        });
        return last;
    }

    /** The program's window once the window manager has framed it. */
    ::Window framedWindow (const DisplayConnection& display)
    {
        const auto windows = display.waitForWindows (title, 1, 20000);
        if (windows.size() != 1 || ! waitFor ([&] { return ! display.frameOf (windows[0]).isEmpty(); }))
            return 0;
        return windows[0];
    }
}

/** A virtual display of the test's own with a window manager running on it, and a
    connection to it through which the test moves, resizes and reads the program's window. */
class StandaloneUnderAWindowManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! juce::File (DesktopWithWindowManager::windowManager).existsAsFile())
            GTEST_SKIP() << "no window manager installed (scripts/setup.sh installs openbox)";

        desktop = std::make_unique<DesktopWithWindowManager>();
        ASSERT_FALSE (desktop->name.empty()) << "no virtual display of the test's own";
        connection = std::make_unique<DisplayConnection> (desktop->name.c_str());
        ASSERT_TRUE (connection->isOpen());
        ASSERT_TRUE (desktop->waitUntilManaged (*connection, 10000));
    }

    std::unique_ptr<DesktopWithWindowManager> desktop;
    std::unique_ptr<DisplayConnection> connection;
};

namespace
{
    /** The corner of the frame the program reopens at, as a run before it stored it. */
    void storeCorner (const UserFolders& user, int x, int y)
    {
        ASSERT_TRUE (user.dataFolder().createDirectory());
        auto settings = user.settings ("Quillatern 52 Editor Standalone");
        settings->setValue ("previousX", x);
        settings->setValue ("previousY", y);
        ASSERT_TRUE (settings->save());
    }

    // The program opens with the corner of its frame stored for a larger monitor than this
    // screen. However late the window manager tells the frame's size, the frame then goes whole
    // onto the screen, and stays there.
    void expectTheFrameWholeWithACornerStoredOnALargerMonitor (DisplayConnection& display, const std::string& desktopName)
    {
        UserFolders user;
        storeCorner (user, 1000, 1000);
        ProgramRun program (user, desktopName);
        const auto window = framedWindow (display);
        ASSERT_NE (window, 0u);
        EXPECT_TRUE (waitFor ([&] { return display.screen().contains (display.frameOf (window)); }))
            << display.frameOf (window).toString();
        settledContentOf (display, window);
        EXPECT_TRUE (display.screen().contains (display.frameOf (window))) << display.frameOf (window).toString();
        display.askToClose (window);
        ASSERT_EQ (program.waitForExit (10000), 0);
    }
}

TEST_F (StandaloneUnderAWindowManager, ItReopensExactlyWhereItWasLeft)
{
    auto& display = *connection;
    UserFolders user;
    juce::Rectangle<int> left;

    {
        ProgramRun program (user, desktop->name);
        const auto window = framedWindow (display);
        ASSERT_NE (window, 0u);
        settledContentOf (display, window);
        display.moveTo (window, 300, 150);
        left = settledContentOf (display, window);
        const juce::Point<int> asked (300, 150);
        ASSERT_TRUE (left.getPosition() == asked || display.frameOf (window).getPosition() == asked) << "not moved: " << left.toString();
        display.askToClose (window);
        ASSERT_EQ (program.waitForExit (10000), 0);
    }

    for (int start = 1; start <= 3; ++start)
    {
        ProgramRun program (user, desktop->name);
        const auto window = framedWindow (display);
        ASSERT_NE (window, 0u) << "start " << start;
        EXPECT_EQ (settledContentOf (display, window).toString(), left.toString()) << "start " << start;
        display.askToClose (window);
        ASSERT_EQ (program.waitForExit (10000), 0);
    }
}

// A place stored on a larger monitor opened the window with a corner of it on the screen.
TEST_F (StandaloneUnderAWindowManager, ItOpensWithItsFrameWholeOnTheScreen)
{
    expectTheFrameWholeWithACornerStoredOnALargerMonitor (*connection, desktop->name);
}

// The window manager tells the frame's size only after it has placed the window: the frame
// still goes whole onto the screen, at the corner stored.
TEST (StandaloneUnderALateWindowManager, ItsFrameGoesWholeToTheStoredCornerOnceTheExtentsCome)
{
    DesktopWithWindowManager desktop ("1920x1200x24", false);
    ASSERT_FALSE (desktop.name.empty()) << "no virtual display of the test's own";
    DisplayConnection display (desktop.name.c_str());
    ASSERT_TRUE (display.isOpen());
    LateFrameExtentsManager manager (desktop.name, 1500);
    ASSERT_TRUE (desktop.waitUntilManaged (display, 10000));

    struct Case { const char* what; int x, y; juce::Point<int> frameCorner; };
    for (const auto& c : { Case { "a corner stored on a larger monitor", 1000, 1000, { 1920 - 1442, 1200 - 872 } },
                           Case { "a corner where it was left", 300, 150, { 300, 150 } } })
    {
        SCOPED_TRACE (c.what);
        UserFolders user;
        storeCorner (user, c.x, c.y);
        ProgramRun program (user, desktop.name);
        const auto window = framedWindow (display);
        ASSERT_NE (window, 0u);

        EXPECT_TRUE (waitFor ([&] { return display.frameOf (window).getPosition() == c.frameCorner; }))
            << display.frameOf (window).toString();
        EXPECT_TRUE (display.screen().contains (display.frameOf (window))) << display.frameOf (window).toString();
        display.askToClose (window);
        ASSERT_EQ (program.waitForExit (10000), 0);
    }
}

// The window manager puts the window back at its own place after the program's request for
// the stored one: the frame still goes there.
TEST (StandaloneUnderALateWindowManager, ItsFrameGoesToTheStoredCornerThoughTheFirstRequestIsOvertaken)
{
    DesktopWithWindowManager desktop ("1920x1200x24", false);
    ASSERT_FALSE (desktop.name.empty()) << "no virtual display of the test's own";
    DisplayConnection display (desktop.name.c_str());
    ASSERT_TRUE (display.isOpen());
    LateFrameExtentsManager manager (desktop.name, 0, 1);
    ASSERT_TRUE (desktop.waitUntilManaged (display, 10000));

    UserFolders user;
    storeCorner (user, 300, 150);
    ProgramRun program (user, desktop.name);
    const auto window = framedWindow (display);
    ASSERT_NE (window, 0u);

    EXPECT_TRUE (waitFor ([&] { return display.frameOf (window).getPosition() == juce::Point<int> (300, 150); }))
        << display.frameOf (window).toString();
    display.askToClose (window);
    ASSERT_EQ (program.waitForExit (10000), 0);
}

TEST (StandaloneUnderAWindowManagerOnASmallScreen, ItOpensWithItsFrameWholeOnA1280x800Screen)
{
    if (! juce::File (DesktopWithWindowManager::windowManager).existsAsFile())
        GTEST_SKIP() << "no window manager installed (scripts/setup.sh installs openbox)";

    DesktopWithWindowManager desktop ("1280x800x24");
    ASSERT_FALSE (desktop.name.empty()) << "no virtual display of the test's own";
    DisplayConnection display (desktop.name.c_str());
    ASSERT_TRUE (display.isOpen());
    ASSERT_TRUE (desktop.waitUntilManaged (display, 10000));

    expectTheFrameWholeWithACornerStoredOnALargerMonitor (display, desktop.name);
}

TEST_F (StandaloneUnderAWindowManager, EverySizeItGivesShowsTheWholeEditorOnScreen)
{
    auto& display = *connection;
    UserFolders user;
    ProgramRun program (user, desktop->name);
    const auto window = framedWindow (display);
    ASSERT_NE (window, 0u);
    // A start on a busy machine may still be showing its window: sizes are given once it rests.
    settledContentOf (display, window);
    // The editor's own sizes: its height from the width by the aspect ratio, the shell one
    // pixel lower; nothing cut off and nothing grey around it.
    const auto isAnEditorSize = [] (juce::Rectangle<int> content)
    {
        return content.getWidth() >= 720 && content.getWidth() <= 1440 && content.getHeight() == 852 * content.getWidth() / 1440 - 1;
    };
    const auto wholeOnScreen = [&]
    {
        return isAnEditorSize (display.contentOf (window)) && display.screen().contains (display.frameOf (window))
               && ! display.isFullscreen (window);
    };
    const auto whole = [&] (int width, int height)
    {
        return display.contentOf (window).getWidth() == width && display.contentOf (window).getHeight() == height && wholeOnScreen();
    };

    struct Case { const char* what; int width, height, expectedWidth, expectedHeight; };
    for (const auto& c : { Case { "smaller, as a 1366 x 768 laptop gives it", 1040, 615, 1040, 614 },
                           Case { "larger than the editor can be",           1700, 1100, 1440, 851 },
                           Case { "taller than the editor's aspect",         900, 700, 900, 531 } })
    {
        display.resizeTo (window, c.width, c.height);
        EXPECT_TRUE (waitFor ([&] { return whole (c.expectedWidth, c.expectedHeight); }))
            << c.what << ": " << display.contentOf (window).toString() << " in a frame " << display.frameOf (window).toString();
    }

    display.askForFullscreen (window);
    waitFor ([&] { return display.isFullscreen (window) || display.contentOf (window).getWidth() != 900; }, 3000);
    EXPECT_TRUE (waitFor (wholeOnScreen))
        << "after fullscreen: " << display.contentOf (window).toString() << " in a frame " << display.frameOf (window).toString()
        << (display.isFullscreen (window) ? ", still fullscreen" : "");

    display.askToClose (window);
    EXPECT_EQ (program.waitForExit (10000), 0);
}
