#include "HardwareBank.h"
#include "MessagePump.h"
#include "PanelEditor.h"
#include "PanelExtended.h"
#include "PanelLibrarian.h"
#include "PluginAudioProcessorEditorContainer.h"
#include "PresetsDisplay.h"
#include "ProcessorFixture.h"

using Shell = PluginAudioProcessorEditorContainer;

namespace
{
    /** Stands in for the editor: the front panel, the extended page and the librarian,
        placed at the editor's proportions. */
    class StandInEditor : public juce::Component
    {
    public:
        explicit StandInEditor (PluginAudioProcessor* processor)
            : front (processor), extended (processor), librarian (processor)
        {
            // The front panel and the extended page are shown, while the librarian is added
            // hidden. Setting the size comes last and runs resized() at once, which places all
            // three.
            addAndMakeVisible (front);
            addAndMakeVisible (extended);
            addChildComponent (librarian);
            setSize (1440, 852);
        }

        void resized() override
        {
            const auto w = getWidth(), h = getHeight();
            // Turns shares of the editor's size into whole pixels, rounding each number by itself.
            // At 1440 x 852 the front panel is 526 high and the extended page starts at 524, so
            // the two overlap by two rows.
            const auto at = [w, h] (double x, double y, double width, double height)
            {
                return juce::Rectangle<int> (juce::roundToInt (x * w), juce::roundToInt (y * h),
                                             juce::roundToInt (width * w), juce::roundToInt (height * h));
            };
            front.setBounds (at (0, 0, 1, 0.6174));
            extended.setBounds (at (0, 0.615, 1, 0.385));
            librarian.setBounds (at (0, 0.1197, 1, 0.8803));
        }

        PanelEditor front;
        PanelExtended extended;
        PanelLibrarian librarian;
    };

    // Placed at the origin, so comparing bounds with it also checks that the component sits at (0,
    // 0).
    juce::Rectangle<int> size (int w, int h)   { return { 0, 0, w, h }; }
}

class WindowShellTest : public ProcessorTest
{
public:
    // The display size is handed in as a function, which makes the limits independent of the
    // screen the tests run on. The shell gets a plain pointer to the fixture's processor and so
    // must be destroyed before the fixture is.
    std::unique_ptr<Shell> open (int displayWidth = 1920, int displayHeight = 1080)
    {
        auto* p = built.processor.get();
        return std::make_unique<Shell> (p, [p] { return std::make_unique<StandInEditor> (p); },
                                        [=] { return size (displayWidth, displayHeight); });
    }

    juce::PropertiesFile& settings()   { return *built.processor->settingsFile; }

    static juce::Rectangle<int> windowOf (const Shell& shell)   { return shell.getWindow().getBounds(); }
    static juce::Rectangle<int> editorOf (const Shell& shell)   { return shell.getEditor()->getBounds(); }

    /** A drag of the window's right edge to the given width. */
    static void dragRightEdgeTo (Shell& shell, int width)
    {
        // Goes through the constrainer, because a plain setSize() would pass by the ratio and the
        // limits. The four flags name the stretched edges in the order top, left, bottom, right.
        auto& window = shell.getWindow();
        shell.getWindowConstrainer().setBoundsForComponent (&window, size (width, window.getHeight()),
                                                            false, false, false, true);
    }

    // The test framework makes a new fixture for each test, so no settings object carries over
    // from one test to another through this member.
    Built built = build();
};

//==============================================================================
TEST_F (WindowShellTest, OpensAtTheDesignSizeUnfolded)
{
    const auto shell = open();

    EXPECT_FALSE (shell->isFolded());
    EXPECT_EQ (windowOf (*shell), size (1440, 852));
    EXPECT_EQ (editorOf (*shell), size (1440, 852));
    EXPECT_EQ (shell->getBounds(), size (1440, 851)) << "the unfolded shell is one pixel lower than its window";
    EXPECT_EQ (shell->getWindow().getName(), "window");
    EXPECT_EQ (shell->getEditor()->getParentComponent(), &shell->getWindow());
    // The button ends at the shell's bottom edge, 851, and not at the window's, 852.
    EXPECT_EQ (shell->getFoldButton().getBounds(), juce::Rectangle<int> (651, 851 - 23, 127, 23));
}

TEST_F (WindowShellTest, RestoresTheRememberedSizeWithinTheDisplay)
{
    // Width is settled first, then height. A stored 500 x 300 is widened to 720 and keeps its
    // height of 300, while the editor inside still has the full 720 * 852 / 1440 = 426. A stored
    // 1000 x 900 is cut to the ratio: 1000 * 852 / 1440 = 591.67, truncated to 591.
    struct Case { int width, height, displayWidth; juce::Rectangle<int> window, editor, shell; };
    const Case cases[] = {
        { 2000, 852, 1600, size (1440, 852), size (1440, 852), size (1440, 851) },
        { 500,  300, 1920, size (720, 300),  size (720, 426),  size (720, 299) },
        { 1000, 900, 1920, size (1000, 591), size (1000, 591), size (1000, 590) },
        { 720,  426, 1920, size (720, 426),  size (720, 426),  size (720, 425) },   // half size
        { 1440, 852, 1200, size (1080, 639), size (1080, 639), size (1080, 638) },  // 0.9 of a narrower display
    };

    for (const auto& c : cases)
    {
        // Set before opening, and anew in each round, since the shell of the round before stored
        // its own size when it closed.
        settings().setValue ("previousWidth", c.width);
        settings().setValue ("previousHeight", c.height);
        const auto shell = open (c.displayWidth);

        EXPECT_EQ (windowOf (*shell), c.window) << c.width << " x " << c.height;
        EXPECT_EQ (editorOf (*shell), c.editor) << c.width << " x " << c.height;
        EXPECT_EQ (shell->getBounds(), c.shell) << c.width << " x " << c.height;
    }
}

TEST_F (WindowShellTest, FoldsToTheFrontPanelAndUnfoldsAtAnyWidth)
{
    // At 720 the editor's full height is 426, but the unfolded window does not go below 475, so
    // window and editor differ there. At 900 the height is 532.5, truncated to 532.
    struct Case { int width; juce::Rectangle<int> foldedWindow, unfoldedWindow, unfoldedShell, unfoldedEditor; };
    const Case cases[] = {
        { 1440, size (1440, 536), size (1440, 852), size (1440, 851), size (1440, 852) },
        { 900,  size (900, 335),  size (900, 532),  size (900, 531),  size (900, 532) },   // 536 / 1.6f in single precision
        { 720,  size (720, 268),  size (720, 475),  size (720, 474),  size (720, 426) },
    };

    for (const auto& c : cases)
    {
        settings().setValue ("previousWidth", c.width);
        settings().setValue ("previousHeight", 852);
        const auto shell = open();

        shell->fold (true);
        EXPECT_TRUE (shell->isFolded());
        EXPECT_EQ (windowOf (*shell), c.foldedWindow) << c.width;
        EXPECT_EQ (shell->getBounds(), c.foldedWindow) << "folded, the shell is as large as its window";
        EXPECT_EQ (editorOf (*shell).getHeight(), c.unfoldedEditor.getHeight()) << "the editor keeps its height; the shell cuts it off";

        shell->fold (false);
        EXPECT_FALSE (shell->isFolded());
        EXPECT_EQ (windowOf (*shell), c.unfoldedWindow) << c.width;
        EXPECT_EQ (shell->getBounds(), c.unfoldedShell) << c.width;
        EXPECT_EQ (editorOf (*shell), c.unfoldedEditor) << c.width;
    }
}

TEST_F (WindowShellTest, TheFoldButtonTogglesTheFoldState)
{
    const auto shell = open();

    // triggerClick() only posts the click, so the message loop has to run before the fold state
    // can be checked.
    shell->getFoldButton().triggerClick();
    pumpMessagesFor (20);
    EXPECT_TRUE (shell->isFolded());
    EXPECT_EQ (shell->getBounds(), size (1440, 536));
    EXPECT_EQ (shell->getFoldButton().getBottom(), 536) << "the handle follows the shell's bottom edge";

    shell->getFoldButton().triggerClick();
    pumpMessagesFor (20);
    EXPECT_FALSE (shell->isFolded());
}

TEST_F (WindowShellTest, InAHostThatKeepsItsWindowSizeTheDrawnHandleStillUnfolds)
{
    // Like a toolkit host window that does not shrink when its plug-in asks it to.
    struct HostWindowOfFixedSize : public juce::Component
    {
        // Setting the size here calls this method again only if the size changed, so the second
        // pass ends the recursion.
        void childBoundsChanged (juce::Component* child) override   { child->setSize (1440, 851); }
    };

    const auto shell = open();
    HostWindowOfFixedSize host;
    host.setSize (1440, 851);
    host.addAndMakeVisible (*shell);

    shell->getFoldButton().triggerClick();
    pumpMessagesFor (20);
    ASSERT_TRUE (shell->isFolded());
    ASSERT_EQ (shell->getHeight(), 851) << "the host kept its size";

    // The frame draws the handle at the bottom of the window's shown part.
    const auto handleBottom = shell->getWindow().getBottom();
    // The window folds to 536 although the shell is held at 851. From here on the two heights
    // differ, and the button has to go by the window's.
    EXPECT_EQ (handleBottom, 536);
    const juce::Point<int> onTheHandle (shell->getWidth() / 2, handleBottom - 4);
    ASSERT_EQ (shell->getComponentAt (onTheHandle), &shell->getFoldButton()) << "a click on the handle reaches the button";

    shell->getFoldButton().triggerClick();
    pumpMessagesFor (20);
    EXPECT_FALSE (shell->isFolded());
    EXPECT_EQ (shell->getWindow().getBottom(), 852);
    EXPECT_EQ (shell->getFoldButton().getBottom(), 851);
    host.removeChildComponent (shell.get());
}

TEST_F (WindowShellTest, DragsKeepTheAspectRatioAndTheLimits)
{
    // A drag rounds where restoring truncates: 1000 wide gives 592 here. At 500 the least heights
    // decide: 475 * 1440 / 852 = 802.8 gives 803 unfolded, and 300 * 1440 / 536 = 805.97 gives 806
    // folded.
    struct Case { bool folded; int dragWidth; juce::Rectangle<int> window, shell; };
    const Case cases[] = {
        { false, 1000, size (1000, 592), size (1000, 591) },
        { false, 500,  size (803, 475),  size (803, 474) },   // the least height sets the width
        { true,  1000, size (1000, 372), size (1000, 372) },
        { true,  500,  size (806, 300),  size (806, 300) },
    };

    for (const auto& c : cases)
    {
        const auto shell = open();
        shell->fold (c.folded);
        dragRightEdgeTo (*shell, c.dragWidth);

        EXPECT_EQ (windowOf (*shell), c.window) << c.dragWidth << (c.folded ? " folded" : "");
        EXPECT_EQ (shell->getBounds(), c.shell) << c.dragWidth << (c.folded ? " folded" : "");
        EXPECT_EQ (editorOf (*shell).getWidth(), c.window.getWidth());
        // The editor's height is truncated, so at a width of 1000 it is 591 inside a window of
        // 592. Folding does not change it: a folded window 806 wide holds an editor 476 high.
        EXPECT_EQ (editorOf (*shell).getHeight(), juce::jmin (852, (int) (852 * c.window.getWidth() / 1440.0f))) << "full ratio";
    }
}

TEST_F (WindowShellTest, ADragOfTheTopOrLeftEdgeLeavesTheWindowAtTheCorner)
{
    const auto shell = open();
    // The left edge moves from 0 to 200 while the right edge stays at 1440, which leaves a width
    // of 1240. The height of 734 keeps the ratio. The constrainer is given x = 200, yet the window
    // must end up at the corner.
    shell->getWindowConstrainer().setBoundsForComponent (&shell->getWindow(), { 200, 0, 1240, 734 },
                                                         false, true, false, false);

    EXPECT_EQ (shell->getWindow().getPosition(), juce::Point<int>());
    EXPECT_EQ (shell->getWindow().getWidth(), shell->getWidth());
}

TEST_F (WindowShellTest, TheLibrarianPanesFollowTheWindow)
{
    const auto shell = open();
    auto& librarian = dynamic_cast<StandInEditor&> (*shell->getEditor()).librarian;

    struct Case { bool folded; int width; };
    // One shell goes through all three cases in turn. The drag to 720 ends at 803 because of the
    // least height, which is why the shares below are taken from the librarian's actual size.
    for (const auto& c : { Case { false, 1440 }, Case { false, 720 }, Case { true, 1000 } })
    {
        shell->fold (c.folded);
        dragRightEdgeTo (*shell, c.width);
        const auto heightShare = c.folded ? 0.39 : 0.8027;

        struct Pane { juce::Component* pane; double widthShare; };
        for (const auto& p : { Pane { librarian.presetsbrowser, 0.2347 },
                               Pane { librarian.presetsDisplay, 0.3896 },
                               Pane { librarian.hardwareBank, 0.3333 } })
        {
            // Unfolded at 1440 the librarian is 1440 x 750, so the panes are 338, 561 and 480 wide
            // and 602 high.
            EXPECT_EQ (p.pane->getWidth(), juce::roundToInt (p.widthShare * librarian.getWidth())) << p.pane->getName();
            EXPECT_EQ (p.pane->getHeight(), juce::roundToInt (heightShare * librarian.getHeight())) << p.pane->getName();
        }
    }
}

TEST_F (WindowShellTest, RemembersSizeAndFoldStateAcrossCloseAndReopen)
{
    {
        // The inner scope destroys the shell, which is what puts the values into the settings. The
        // height stored is that of the folded window.
        const auto shell = open();
        dragRightEdgeTo (*shell, 1000);
        shell->fold (true);
        shell->setTopLeftPosition (-40, 2400);   // the window's screen position lies off the stored range
    }

    EXPECT_TRUE (settings().getBoolValue ("isFolded"));
    EXPECT_EQ (settings().getIntValue ("previousWidth"), 1000);
    EXPECT_EQ (settings().getIntValue ("previousHeight"), 372);
    EXPECT_EQ (settings().getIntValue ("previousX"), 0);
    EXPECT_EQ (settings().getIntValue ("previousY"), 1000);

    const auto reopened = open();
    EXPECT_TRUE (reopened->isFolded());
    EXPECT_EQ (windowOf (*reopened), size (1000, 372));
    EXPECT_EQ (reopened->getBounds(), size (1000, 372));

    reopened->fold (false);
    // Unfolding works the height out again from the width and truncates it, so the 592 that the
    // drag gave comes back as 591.
    EXPECT_EQ (windowOf (*reopened), size (1000, 591));
}

TEST_F (WindowShellTest, SavesTheSettingsFileWhenClosed)
{
    open().reset();

    // Handed to the writer: closing never waits for the disk.
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // Reads the file from disk on each call, since the processor's own settings object would show
    // the values before they were written.
    const auto reread = [&] { return std::make_unique<juce::PropertiesFile> (settings().getFile(), options); };
    // Ten seconds at most. If the file is not written by then the loop ends and the checks below
    // fail.
    const auto giveUp = juce::Time::getMillisecondCounter() + 10000;

    while (! reread()->containsKey ("isFolded") && juce::Time::getMillisecondCounter() < giveUp)
        juce::Thread::sleep (1);

    EXPECT_EQ (reread()->getIntValue ("previousWidth"), 1440);
    EXPECT_EQ (reread()->getIntValue ("previousHeight"), 852);
    // The default is true, so a missing key cannot pass for an unfolded shell.
    EXPECT_FALSE (reread()->getBoolValue ("isFolded", true));
}

TEST_F (WindowShellTest, InOneHostAWindowWiderThanTheDesignSnapsBack)
{
    // The quirks are passed in when the processor is constructed, so this test builds its own
    // instead of using the fixture's.
    HostQuirks cubase;
    cubase.cubase = true;
    PluginAudioProcessor processor (PluginAudioProcessor::Variant::effect, std::make_unique<MemoryMidiRoute>(), cubase);
    auto* p = &processor;

    for (const bool folded : { false, true })
    {
        // The display is large enough, 0.9 * 2560 = 2304, that its limit cannot be what brings the
        // window back to 1440.
        Shell shell (p, [p] { return std::make_unique<StandInEditor> (p); }, [] { return size (2560, 1440); });
        shell.fold (folded);
        // Resizes the window directly, without the constrainer. 1700 x 1006 keeps the design
        // ratio, so only the excess width is being tested.
        shell.getWindow().setSize (1700, 1006);

        const auto expected = folded ? size (1440, 536) : size (1440, 852);
        EXPECT_EQ (windowOf (shell), expected) << folded;
        EXPECT_EQ (shell.getBounds(), expected) << folded;
    }
}
