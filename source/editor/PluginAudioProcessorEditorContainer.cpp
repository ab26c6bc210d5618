/*
 * Keeps three nested sizes in step: the shell that the host sees, the "window" component inside it
 * and the editor inside that. A drag of the border or a fold changes the window's bounds;
 * childBoundsChanged hears of it, and followWindow sizes the editor, the border and the shell from
 * the window's width. The fold state picks the aspect ratio, the height limits and how much of the
 * editor shows. Size and fold state are read from the processor's settings in the constructor and
 * written back in the destructor, so the processor must outlive the container.
 */
#include "PluginAudioProcessorEditorContainer.h"
#include "HardwareBank.h"
#include "PanelLibrarian.h"
#include "PluginProcessor.h"

namespace
{
    /** lo below lo, else hi above hi, else v; then whole pixels, truncated. */
    int clampToPixels (double v, double lo, double hi)
    {
        return (int) (v < lo ? lo : (v > hi ? hi : v));
    }

    juce::Component* childNamed (juce::Component& parent, const juce::String& name)
    {
        for (auto* child : parent.getChildren())
            if (child->getName() == name)
                return child;

        return nullptr;
    }
}

PluginAudioProcessorEditorContainer::PluginAudioProcessorEditorContainer (PluginAudioProcessor* processorToShow,
                                                                          const EditorFactory& createEditor,
                                                                          DisplayArea area)
    : juce::AudioProcessorEditor (processorToShow), pluginProcessor (processorToShow), displayArea (std::move (area))
{
    // Invisible: the editor draws the handle under it.
    foldButton = std::make_unique<juce::TextButton>();
    for (int id : { (int) juce::TextButton::buttonColourId, (int) juce::TextButton::buttonOnColourId, (int) juce::ComboBox::outlineColourId })
        foldButton->setColour (id, juce::Colours::transparentBlack);
    for (auto id : { juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
        foldButton->setColour (id, juce::Colours::black);
    addAndMakeVisible (*foldButton);
    foldButton->addListener (this);

    constrainer = std::make_unique<juce::ComponentBoundsConstrainer>();

    window = std::make_unique<juce::Component> ("window");
    addAndMakeVisible (*window);

    editor = createEditor();
    window->addAndMakeVisible (*editor);

    // The border drags the inner window, not the shell, within the constrainer's limits.
    resizer = std::make_unique<juce::ResizableBorderComponent> (window.get(), constrainer.get());
    addAndMakeVisible (*resizer);
    resizer->setName ("resizableBorderComponent");

    // This runs resized(), which uses the button, the constrainer, the window and the border, so
    // all four must exist by now.
    setSize (designWidth, fullDesignHeight);
    foldButton->setAlwaysOnTop (true);
    restoreRememberedSize();
    resizer->setBorderThickness (juce::BorderSize<int> (10));

    if (pluginProcessor->getVariant() != PluginAudioProcessor::Variant::standalone)
        clickedFocusKeeper = std::make_unique<ClickedFocusKeeper> (*this);
}

PluginAudioProcessorEditorContainer::~PluginAudioProcessorEditorContainer()
{
    // Reads the window's size and screen position, so it must run before the window is reset.
    rememberSize();
    // The timer's callback repaints the editor, so it stops before the editor goes.
    stopTimer (refreshTimer);
    editor.reset();
    foldButton.reset();
    window.reset();
    constrainer.reset();
    resizer.reset();
}

//==============================================================================
void PluginAudioProcessorEditorContainer::restoreRememberedSize()
{
    auto& settings = *pluginProcessor->settingsFile;
    const auto screen = display();
    double w = designWidth, h = fullDesignHeight;

    if (settings.containsKey ("isFolded"))
        folded = settings.getIntValue ("isFolded") != 0;

    if (settings.containsKey ("previousWidth"))
        w = clampToPixels (settings.getIntValue ("previousWidth"), minimumWidth, screen.getWidth());

    if (settings.containsKey ("previousHeight"))
        h = clampToPixels (settings.getIntValue ("previousHeight"), minimumFoldedHeight, screen.getWidth() / unfoldedRatio);

    // Keeps a tenth of the screen's width free. On a screen 1280 wide, a stored width of 1440 is
    // first cut to 1280, then to 1152, and the height may then be 681 at most.
    const auto width = clampToPixels (w, minimumWidth, 0.9 * screen.getWidth());
    const auto height = clampToPixels (h, minimumFoldedHeight, width / unfoldedRatio);

    // clampToPixels can return an upper bound that lies below the lower one: on a screen 700 wide,
    // 1440 becomes 630. The window's bounds are then left as they are.
    if (width >= minimumWidth && height >= minimumFoldedHeight)
        window->setBounds (0, 0, width, height);

    // Comes after the bounds, because the border's height is worked out from the window's width.
    applyConstraints (minimumFoldedHeight, screen);
}

void PluginAudioProcessorEditorContainer::rememberSize()
{
    auto& settings = *pluginProcessor->settingsFile;
    const auto screenPosition = window->getScreenPosition() - frameAroundTheWindow();
    // A window on a screen to the left, at x = -800, is remembered at 0.
    settings.setValue ("previousX", clampToPixels (screenPosition.x, 0, 1000));
    settings.setValue ("previousY", clampToPixels (screenPosition.y, 0, 1000));
    settings.setValue ("previousWidth", clampToPixels (window->getWidth(), minimumWidth, maximumWidth));
    settings.setValue ("previousHeight", clampToPixels (window->getHeight(), minimumFoldedHeight, fullDesignHeight));
    settings.setValue ("isFolded", folded);
    // The window closes: handed to the writer, so closing never waits for the disk; an
    // instance opened meanwhile takes in what is still owed.
    settings.saveIfNeeded();
}

/** The construction and the layout differ only in the least folded height. */
void PluginAudioProcessorEditorContainer::applyConstraints (int leastFoldedHeight, juce::Rectangle<int> maximumSize)
{
    const auto scale = scaleOfWindow();
    const auto minimumHeight = folded ? leastFoldedHeight : minimumUnfoldedHeight;
    constrainer->setSizeLimits (minimumWidth, minimumHeight, maximumSize.getWidth(), maximumSize.getHeight());
    constrainer->setFixedAspectRatio (folded ? foldedRatio : unfoldedRatio);

    // At 960 wide the scale is 1.5, which gives 357 folded and 568 unfolded. At 720 the scale is
    // 2: 268 is raised to the least folded height and 426 to 475.
    const auto borderHeight = folded ? clampToPixels (foldedDesignHeight / scale, leastFoldedHeight, fullDesignHeight)
                                     : clampToPixels (fullDesignHeight / scale, minimumUnfoldedHeight, fullDesignHeight);
    resizer->setBounds (0, 0, window->getWidth(), borderHeight);
}

//==============================================================================
void PluginAudioProcessorEditorContainer::resized()
{
    placeFoldButton();
    applyConstraints (minimumFoldedLayoutHeight, display());
    // Starting the timer again resets its countdown, so a drag leads to one repaint 100 ms after
    // its last change.
    startTimer (refreshTimer, 100);

    // The shell takes on the window's width in this host. setSize runs resized() again, and the
    // comparison ends that recursion once the widths agree.
    if (pluginProcessor->getHostQuirks().cubase && getWidth() != window->getWidth())
        setSize (window->getWidth(), window->getHeight());
}

void PluginAudioProcessorEditorContainer::childBoundsChanged (juce::Component* child)
{
    // The window and the border are named for this test. The fold button has no name, so placing
    // it starts no further pass.
    if (child == nullptr || child->getName().isEmpty())
        return;

    if (child == window.get())
    {
        if (pluginProcessor->getHostQuirks().cubase && window->getWidth() > designWidth)
        {
            // Setting the window to 1440 comes back into this method, where the width is no longer
            // too large, so the nested call runs followWindow.
            snapBackToDesignSize();
            return;
        }

        followWindow();
    }
    else if (child == resizer.get() && window->getPosition() != juce::Point<int>())
    {
        // A window that has left the origin is put back there, with the border's width and a
        // height scaled from the window's width before the change.
        const auto scale = scaleOfWindow();
        const auto height = folded ? clampToPixels (foldedDesignHeight / scale, minimumFoldedHeight, fullDesignHeight)
                                   : clampToPixels (fullDesignHeight / scale, minimumUnfoldedHeight, fullDesignHeight);
        window->setBounds (0, 0, clampToPixels (resizer->getWidth(), minimumWidth, maximumWidth), height);
    }

    startTimer (refreshTimer, 100);
}

/** The editor draws the handle at the bottom of the window's shown part. A host that keeps
    its own window size leaves the shell taller than that once folded, so the button goes
    where the handle is drawn, not to the shell's bottom. */
void PluginAudioProcessorEditorContainer::placeFoldButton()
{
    // The button's size and left edge are shares of the width, so they scale with the drawing: at
    // 1440 it is 127 by 23 with its left edge at 651.
    const auto width = getWidth();
    const auto buttonWidth = juce::roundToInt (0.0882 * width), buttonHeight = juce::roundToInt (0.016 * width);
    const auto bottom = juce::jmin (getHeight(), window->getBottom());
    foldButton->setBounds (juce::roundToInt (0.4522 * width), bottom - buttonHeight, buttonWidth, buttonHeight);
}

/** The editor keeps the full aspect ratio at the window's width; the shell shows as much
    of it as the fold state allows, never wider than the design. */
void PluginAudioProcessorEditorContainer::followWindow()
{
    const auto scale = scaleOfWindow();
    const auto width = clampToPixels (window->getWidth(), 0, designWidth);
    // The editor keeps its full height even when folded; the lower shell then cuts it off, so
    // folding does not lay out the pages anew.
    editor->setBounds (0, 0, width, clampToPixels (fullDesignHeight / scale, 0, fullDesignHeight));
    window->setTopLeftPosition (0, 0);

    if (folded)
    {
        resizer->setBounds (0, 0, width, clampToPixels (foldedDesignHeight / scale, minimumFoldedHeight, fullDesignHeight));
        resizeLibrarianPanes (0.39);
        setSize (width, clampToPixels (window->getHeight(), 0, foldedDesignHeight));
    }
    else
    {
        resizer->setBounds (0, 0, width, clampToPixels (fullDesignHeight / scale, minimumUnfoldedHeight, fullDesignHeight));
        resizeLibrarianPanes (0.8027);
        // The unfolded shell is one pixel lower than the window. shellHeightAtWidth takes off the
        // same pixel, so the two must change together.
        setSize (width, clampToPixels (window->getHeight(), 0, fullDesignHeight) - 1);
    }

    // JUCE calls resized() only when the size really changes. The button is therefore placed here
    // too, for a shell that already had this size.
    placeFoldButton();
}

/** One host lets the window grow past the design width; it goes back to the design size. */
void PluginAudioProcessorEditorContainer::snapBackToDesignSize()
{
    const auto height = folded ? foldedDesignHeight : fullDesignHeight;
    window->setSize (designWidth, height);

    if (! folded)
        editor->setSize (designWidth, fullDesignHeight);

    // The window's change above has already run followWindow, which leaves an unfolded shell at
    // 851; this brings it to 852.
    setSize (designWidth, height);
}

void PluginAudioProcessorEditorContainer::resizeLibrarianPanes (double heightShare)
{
    for (auto* child : editor->getChildren())
    {
        if (dynamic_cast<PanelLibrarian*> (child) == nullptr)
            continue;

        // The panes are found by component name, and one that is not there is skipped. On a page
        // 1440 wide they become 338, 561 and 480 wide.
        for (const auto& [name, widthShare] : { std::pair { "Presetsbrowser", 0.2347 },
                                                std::pair { "PresetsDisplay", 0.3896 },
                                                std::pair { "HardwareBank", 0.3333 } })
            if (auto* pane = childNamed (*child, name))
                pane->setSize (juce::roundToInt (widthShare * child->getWidth()),
                               juce::roundToInt (heightShare * child->getHeight()));
    }
}

//==============================================================================
void PluginAudioProcessorEditorContainer::fold (bool shouldFold)
{
    const auto scale = (float) (designWidth / (double) getWidth());
    // Set before the window's bounds change, because childBoundsChanged and followWindow read it
    // to choose the shell's height.
    folded = shouldFold;
    constrainer->setSizeLimits (minimumWidth, folded ? minimumFoldedHeight : minimumUnfoldedHeight, designWidth, fullDesignHeight);
    constrainer->setFixedAspectRatio (folded ? foldedRatio : unfoldedRatio);

    if (folded)
        window->setBounds (0, 0, window->getWidth(), (int) (foldedDesignHeight / scale));
    else
        window->setBounds (0, 0, clampToPixels (window->getWidth(), minimumWidth, maximumWidth),
                           clampToPixels (fullDesignHeight / scale, minimumUnfoldedHeight, fullDesignHeight));

    // Called directly, as the shell's size may not have changed. It also replaces the limits set
    // above: the largest size becomes the display's area, and the least folded height 300.
    resized();
    editor->repaint();
    startTimer (refreshTimer, 100);
}

void PluginAudioProcessorEditorContainer::showAtWidth (int width)
{
    const auto heldWidth = juce::jlimit (minimumWidth, maximumWidth, width);
    window->setBounds (0, 0, heldWidth, windowHeightAtWidth (heldWidth));
}

int PluginAudioProcessorEditorContainer::shellHeightAtWidth (int width) const
{
    // Mirrors followWindow without changing anything. At 960 wide the unfolded window is 568 high
    // and the shell 567; folded, both are 357.
    const auto windowHeight = windowHeightAtWidth (juce::jlimit (minimumWidth, maximumWidth, width));
    return folded ? juce::jmin (windowHeight, foldedDesignHeight) : juce::jmin (windowHeight, fullDesignHeight) - 1;
}

/** As fold() and a drag of the border make it. */
int PluginAudioProcessorEditorContainer::windowHeightAtWidth (int width) const
{
    const auto scale = (float) (designWidth / (double) width);
    // At 720 wide the folded height is 268, with no lower clamp, while the unfolded 426 is raised
    // to 475.
    return folded ? (int) (foldedDesignHeight / scale)
                  : clampToPixels (fullDesignHeight / scale, minimumUnfoldedHeight, fullDesignHeight);
}

void PluginAudioProcessorEditorContainer::buttonClicked (juce::Button* button)
{
    if (button != foldButton.get())
        return;

    if (! juce::ModifierKeys::getCurrentModifiers().isAltDown())
        fold (! folded);
    else if (getTopLevelComponent() != nullptr)
        showAlwaysOnTopMenu();
}

void PluginAudioProcessorEditorContainer::showAlwaysOnTopMenu()
{
    // The menu answers later, when the window may already be closed; the safe pointer is null by
    // then. A menu closed without a choice gives 0 and changes nothing.
    juce::Component::SafePointer<juce::Component> topLevel (getTopLevelComponent());
    juce::PopupMenu menu;
    menu.addItem (1, "Always on Top", true, topLevel->isAlwaysOnTop());
    menu.setLookAndFeel (&editor->getLookAndFeel());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (foldButton.get()),
                        [topLevel] (int chosen)
                        {
                            if (chosen == 1 && topLevel != nullptr)
                                topLevel->setAlwaysOnTop (! topLevel->isAlwaysOnTop());
                        });
}

void PluginAudioProcessorEditorContainer::timerCallback (int timerId)
{
    if (timerId != refreshTimer)
        return;

    // A JUCE timer repeats until it is stopped, and one repaint is enough.
    stopTimer (refreshTimer);
    repaint();
    editor->repaint();
}

/** The standalone program gives the remembered place to its window, which a window manager
    puts at the top-left corner of the frame it draws around the content: that corner is
    remembered, or every start would open the frame's width and title bar lower. A plug-in's
    window has no frame of its own. */
juce::Point<int> PluginAudioProcessorEditorContainer::frameAroundTheWindow() const
{
    if (auto* peer = window->getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            return { frame->getLeft(), frame->getTop() };

    return {};
}

//==============================================================================
/** 1440 over the window's width: infinite while the window has no width yet, so every
    height divided by it falls to its lower clamp. */
float PluginAudioProcessorEditorContainer::scaleOfWindow() const
{
    return (float) (designWidth / (double) window->getWidth());
}

juce::Rectangle<int> PluginAudioProcessorEditorContainer::display() const
{
    if (displayArea)
        return displayArea();

    if (auto* screen = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (getScreenBounds().getCentre()))
        return screen->userArea;

    // With no display found, the design size stands for the screen, so a remembered width is held
    // to 0.9 * 1440 = 1296.
    return { 0, 0, designWidth, fullDesignHeight };
}
