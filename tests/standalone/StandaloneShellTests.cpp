/*
 * Checks the start and window behaviour of the standalone program: where its main window opens,
 * what size it takes, which icons it has and how a second instance is noticed. The plain tests
 * work on values they make up themselves, such as settings texts, screen rectangles and a
 * temporary folder. The tests on the ProcessorTest fixture build a real MainWindow and compare it
 * with the container inside it. Windows there pass their position on through the standalone
 * settings file, so the blocks that end a window or a settings object before the next one opens
 * are part of the tests.
 */
#include <gtest/gtest.h>
#include "DataFolderSetup.h"
#include "MemoryMidiRoute.h"
#include "MessagePump.h"
#include "ProcessorFixture.h"
#include "Quillatern52EditorApplication.h"
#include "SingleInstanceLock.h"
#include "WindowIcon.h"
#include "WindowPlacement.h"

using MainWindow = Quillatern52EditorApplication::MainWindow;

// Each coordinate is held to 50 to 1000 by itself: "20" gives 50 and "5000" gives 1000. A single
// missing or unreadable coordinate becomes 50, and only when both are missing is there no corner
// at all.
TEST (WindowPlacement, HoldsTheRememberedCornerOnScreen)
{
    struct Case { const char* x; const char* y; std::optional<juce::Point<int>> expected; };
    const Case cases[] = {
        { nullptr, nullptr, std::nullopt },   // first start: centred
        { "20",    "5000",  juce::Point<int> (50, 1000) },
        { "-300",  "300",   juce::Point<int> (50, 300) },
        { "400",   nullptr, juce::Point<int> (400, 50) },
        { "abc",   "60",    juce::Point<int> (50, 60) },
        { "1000",  "50",    juce::Point<int> (1000, 50) },
    };

    for (const auto& c : cases)
    {
        // A fresh set for each case, so no value carries over. A nullptr leaves its key out
        // altogether, which is a different case from a stored text that isn't a number.
        juce::PropertySet settings;
        if (c.x != nullptr) settings.setValue ("previousX", c.x);
        if (c.y != nullptr) settings.setValue ("previousY", c.y);

        EXPECT_EQ (WindowPlacement::fromSettings (settings), c.expected) << (c.x ? c.x : "(none)") << ", " << (c.y ? c.y : "(none)");
    }
}

// After a move to a smaller monitor the window opened at its stored corner with a corner of
// it on the screen, or none.
TEST (WindowPlacement, PutsTheFrameWholeInsideTheNearestScreen)
{
    using Area = juce::Rectangle<int>;
    // The two screens side by side differ in height, 1170 against 770, so a frame can lie below
    // the right-hand one and still be level with the wide one. The screen above has negative y
    // coordinates.
    const Area laptop { 0, 0, 1280, 770 }, wide { 0, 0, 1920, 1170 }, rightOfWide { 1920, 0, 1280, 770 }, aboveWide { 0, -1080, 1920, 1050 };
    struct Case { const char* what; juce::Array<Area> screens; Area frame; juce::Point<int> expected; };
    // The far edge sets the limit: on the laptop a 1040 x 650 frame can start no further than 1280
    // - 1040 = 240 and 770 - 650 = 120. On the right-hand screen x ends at 1920 + 1280 - 1040 =
    // 2160. The frame at 2000, 1100 touches neither screen and goes to the wide one, at 1920 -
    // 1040 = 880 and 1170 - 650 = 520.
    const Case cases[] = {
        { "on screen already",                      { laptop },                    { 100, 80, 1040, 650 },   { 100, 80 } },
        { "stored on a larger monitor",             { laptop },                    { 1000, 1000, 1040, 650 }, { 240, 120 } },
        { "past the left and top edges",            { laptop },                    { -300, -40, 1040, 650 },  { 0, 0 } },
        { "larger than the screen: its title bar on it", { laptop },               { 300, 300, 1470, 900 },   { 0, 0 } },
        { "mostly on the right-hand screen",        { wide, rightOfWide },         { 2500, 600, 1040, 650 },  { 2160, 120 } },
        { "beyond every screen: the nearest",       { wide, rightOfWide },         { 5000, 100, 1040, 650 },  { 2160, 100 } },
        { "below a smaller screen, nearer the other",{ wide, rightOfWide },         { 2000, 1100, 1040, 650 }, { 880, 520 } },
        { "on a screen above the main one",         { wide, aboveWide },           { 100, -2000, 1040, 650 }, { 100, -1080 } },
        { "no screen at all",                       {},                            { 1000, 1000, 1040, 650 }, { 1000, 1000 } },
    };

    for (const auto& c : cases)
    {
        const auto placed = WindowPlacement::onScreen (c.frame, c.screens);
        EXPECT_EQ (placed.getPosition(), c.expected) << c.what;
        // Only the position may change, even for a frame larger than its screen.
        EXPECT_EQ (placed.getWidth(), c.frame.getWidth()) << c.what;
        EXPECT_EQ (placed.getHeight(), c.frame.getHeight()) << c.what;
    }
}

TEST (SingleInstanceLock, OneHolderPerFolderUntilItEnds)
{
    // This only picks an unused name, so the folder still has to be created before a lock file can
    // go in it.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("qln52-lock", "");
    folder.createDirectory();
    const auto mine = folder.getChildFile (SingleInstanceLock::fileName);
    const auto otherUsers = folder.getChildFile ("other").getChildFile (SingleInstanceLock::fileName);
    otherUsers.getParentDirectory().createDirectory();

    {
        SingleInstanceLock first (mine);
        EXPECT_FALSE (first.heldByAnotherProcess());
        // The second lock is a temporary in the same process, so the lock has to tell two objects
        // apart and not just two processes. It ends with the statement, while `first` still holds
        // the file.
        EXPECT_TRUE (SingleInstanceLock (mine).heldByAnotherProcess());
        EXPECT_FALSE (SingleInstanceLock (otherUsers).heldByAnotherProcess()) << "another user's folder";
    }

    EXPECT_FALSE (SingleInstanceLock (mine).heldByAnotherProcess()) << "free once the holder ended";
    EXPECT_FALSE (SingleInstanceLock (juce::File()).heldByAnotherProcess()) << "no private folder: the program still runs";
    folder.deleteRecursively();
}

TEST_F (ProcessorTest, MainWindowHoldsAStandaloneProcessorAndFollowsItsContainer)
{
    MainWindow window (std::make_unique<MemoryMidiRoute> (juce::StringArray { "Quillatern 52" }, juce::StringArray { "Quillatern 52" }), false);
    auto& container = window.getContainer();

    EXPECT_EQ (window.getName(), "Quillatern 52 Editor");
    EXPECT_EQ (window.getBackgroundColour(), juce::Colour (211, 211, 211));
    EXPECT_TRUE (window.isUsingNativeTitleBar());
    EXPECT_EQ (window.getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasMaximiseButton, 0);
    EXPECT_EQ (window.getProcessor().getVariant(), PluginAudioProcessor::Variant::standalone);
    EXPECT_EQ (window.getProcessor().settingsFile->getFile().getFileName(), "Quillatern 52 Editor Standalone.prefs");
    EXPECT_TRUE (window.getProcessor().pluginInstanceIsActive);
    EXPECT_EQ (container.getPosition(), juce::Point<int>());
    EXPECT_EQ (window.getLocalBounds(), container.getBounds()) << "the window takes the container's size";

    // The fold is checked against the height measured here, without running the message loop in
    // between, so the window has to follow its container within the call to fold.
    const auto unfolded = window.getHeight();
    container.fold (true);
    EXPECT_LT (window.getHeight(), unfolded);
    EXPECT_EQ (window.getLocalBounds(), container.getBounds()) << "and follows a fold";
    container.fold (false);
    EXPECT_EQ (window.getHeight(), unfolded);
    EXPECT_FALSE (window.getProcessor().settingsFile->containsKey ("pluginMIDIPort"));
}

TEST_F (ProcessorTest, MainWindowOpensWhereTheSettingsSayWithinTheScreen)
{
    { MainWindow first (nullptr, false); }   // a first start writes the settings file

    // The result is dereferenced at once, so this test needs a display.
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    struct Case { const char* x; const char* y; juce::Point<int> expected; };
    const Case cases[] = {
        { "20",   "60",   { 50, 60 } },
        { "1000", "5000", { 1000, 1000 } },
    };

    for (const auto& c : cases)
    {
        {
            // The settings object ends with this block, before the window that is to read the
            // values is built.
            auto settings = DataFolderSetup::openSettings (DataFolder::get(), DataFolder::standaloneSettingsName);
            settings->setValue ("previousX", c.x);
            settings->setValue ("previousY", c.y);
        }

        MainWindow window (nullptr, false);
        const auto bounds = window.getBounds();
        SCOPED_TRACE (juce::String (c.x) + ", " + c.y + " on " + screen.toString() + ": " + bounds.toString());

        // The screen is whatever the machine has, so the checks depend on it. A window that can't
        // fit only has to have its corner on the screen.
        if (bounds.getWidth() > screen.getWidth() || bounds.getHeight() > screen.getHeight())
        {
            EXPECT_TRUE (screen.contains (bounds.getPosition())) << "too large for the screen: its corner on it";
            continue;
        }

        EXPECT_TRUE (screen.contains (bounds)) << "whole on the screen";

        // The exact corner counts only if the window fits there. On a screen 1080 high, a window
        // at y = 1000 would reach past the bottom, so only the check above applies.
        if (screen.contains (bounds.withPosition (c.expected)))
        {
            EXPECT_EQ (bounds.getPosition(), c.expected) << "where the settings say, when the window fits there";
        }
    }
}

// The window saves its corner as it ends, so the inner block must close before the file is opened.
// Both numbers lie within 50 to 1000 and come back unchanged, provided the screen has room for the
// whole window there.
TEST_F (ProcessorTest, MainWindowRemembersWhereItWasMovedWhenItCloses)
{
    {
        MainWindow window (nullptr, false);
        window.setTopLeftPosition (312, 121);
    }

    const auto settings = DataFolderSetup::openSettings (DataFolder::get(), DataFolder::standaloneSettingsName);
    EXPECT_EQ (settings->getValue ("previousX"), "312");
    EXPECT_EQ (settings->getValue ("previousY"), "121");

    MainWindow reopened (nullptr, false);
    EXPECT_EQ (reopened.getPosition(), juce::Point<int> (312, 121));
}

// A missing image would show up here as well, since a null juce::Image has a width and height of
// 0.
TEST (WindowIcon, EverySizeIsEmbedded)
{
    for (int pixels : WindowIcon::sizes)
    {
        const auto icon = WindowIcon::atSize (pixels);
        EXPECT_EQ (icon.getWidth(), pixels);
        EXPECT_EQ (icon.getHeight(), pixels);
        EXPECT_TRUE (icon.hasAlphaChannel());
    }
}

TEST_F (ProcessorTest, MainWindowGivenAnotherSizeShowsTheWholeEditorAtTheWidthThatFits)
{
    struct Case { const char* what; bool folded; int width, height, expectedWidth, expectedHeight; };
    // The height follows from the width, and the tighter side decides: 1040 x 615 keeps its width
    // and gives up one pixel of height, while 1400 x 600 keeps its height and narrows to 1017. The
    // width stops at 1440. Folded, the same 1040 needs a height of only 387 instead of 614.
    const Case cases[] = {
        { "smaller, as a 1366 x 768 laptop gives it", false, 1040, 615,  1040, 614 },
        { "larger than the editor can be",           false, 1920, 1200, 1440, 851 },
        { "taller than the editor's aspect",         false, 900,  700,  900,  531 },
        { "wider than the editor's aspect",          false, 1400, 600,  1017, 600 },
        { "folded, smaller",                         true,  1040, 615,  1040, 387 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MainWindow window (nullptr, false);
        auto& container = window.getContainer();
        // Folding comes before the resize, so that the size given is fitted to the folded shape.
        container.fold (c.folded);

        window.setSize (c.width, c.height);
        // Lets the message loop run until window and container agree in size. The result isn't
        // looked at, because a wait that runs out shows in the expectations below.
        pumpMessagesUntil ([&] { return window.getWidth() == container.getWidth() && window.getHeight() == container.getHeight(); }, 2000);

        EXPECT_EQ (window.getWidth(), c.expectedWidth);
        EXPECT_EQ (window.getHeight(), c.expectedHeight);
        EXPECT_EQ (window.getLocalBounds(), container.getBounds()) << "the container fills the window";
        EXPECT_EQ (container.getEditor()->getWidth(), c.expectedWidth) << "the editor at the window's width";
    }
}
