#include "Quillatern52EditorApplication.h"
#include "DesktopFrame.h"
#include "HostQuirks.h"
#include "WindowIcon.h"
#include "WindowPlacement.h"

Quillatern52EditorApplication::~Quillatern52EditorApplication()
{
    eventQueueWaker.reset();
    mainWindow.reset();
}

void Quillatern52EditorApplication::initialise (const juce::String&)
{
    quitSignals = std::make_unique<QuitSignals> ([this] { systemRequestedQuit(); });
    mainWindow = std::make_unique<MainWindow>();
    eventQueueWaker = std::make_unique<XEventQueueWaker> (*mainWindow);
}

void Quillatern52EditorApplication::shutdown()
{
    eventQueueWaker.reset();
    mainWindow.reset();
    quitSignals.reset();
}

//==============================================================================
Quillatern52EditorApplication::MainWindow::MainWindow (std::unique_ptr<MidiRoute> route, bool putOnDesktop)
    : juce::DocumentWindow (windowTitle, background(), minimiseButton | closeButton, false),
      processor (PluginAudioProcessor::Variant::standalone, std::move (route), HostQuirks {})
{
    // The native title bar is chosen before the window first goes on the desktop, which
    // spares making its peer twice.
    setUsingNativeTitleBar (true);

    editorContainer.reset (dynamic_cast<PluginAudioProcessorEditorContainer*> (processor.createEditor()));
    setContentNonOwned (editorContainer.get(), true);
    getEditor().onGaveWay = [] { juce::JUCEApplication::quit(); };

    placeFromSettings();

    if (putOnDesktop)
    {
        addToDesktop();
        WindowIcon::applyTo (*this);
        setVisible (true);
    }
}

Quillatern52EditorApplication::MainWindow::~MainWindow()
{
    // Still inside the window, so the place the container stores is the window's on the
    // screen; it leaves the window as it goes.
    editorContainer.reset();
}

void Quillatern52EditorApplication::MainWindow::placeFromSettings()
{
    const auto width = editorContainer->getWidth(), height = editorContainer->getHeight();

    if (const auto corner = WindowPlacement::fromSettings (*processor.settingsFile))
    {
        // Until the window manager has framed the window, the window's own size stands for its
        // frame's; the frame is placed again once its size is known. A window manager may tell
        // it only after its last move of the window, which the window hears nothing of: it is
        // looked for until it comes.
        setBounds (WindowPlacement::onScreen ({ corner->x, corner->y, width, height }, WindowPlacement::userAreas()));
        frameCornerToTake = *corner;
        startTimer (frameLookMilliseconds);
    }
    else
    {
        centreWithSize (width, height);
    }
}

void Quillatern52EditorApplication::MainWindow::placeTheFrameOnceKnown()
{
    auto* peer = getPeer();

    if (! frameCornerToTake || peer == nullptr)
        return;

    // Empty extents come first from some window managers, the real ones after: the framework
    // reads them again then, and so is this looked at again.
    const auto border = peer->getFrameSizeIfPresent();
    const auto shown = DesktopFrame::contentPosition (*peer);

    if (! border || (border->getTopAndBottom() == 0 && border->getLeftAndRight() == 0) || ! shown)
        return;

    // The window manager may have put the window somewhere of its own choosing: the frame
    // goes to the stored corner, whole on the screen nearest it.
    const auto frame = border->addedTo (getScreenBounds().withPosition (*shown));
    const auto wanted = WindowPlacement::onScreen (frame.withPosition (*frameCornerToTake), WindowPlacement::userAreas());

    // A window manager still placing the window when the request comes may put it at its own
    // place afterwards: the frame is taken to be there only once the display has it there, and
    // asked for again when the window manager tells of another place, a few times at most so
    // one that insists is not fought.
    if (frame == wanted || framePlacementsAsked == mostFramePlacementsAsked)
    {
        frameCornerToTake.reset();
        stopTimer();
        return;
    }

    const auto asked = *shown + wanted.getPosition() - frame.getPosition();

    if (asked != getPosition())
    {
        ++framePlacementsAsked;
        setTopLeftPosition (asked);
    }
}

void Quillatern52EditorApplication::MainWindow::timerCallback()
{
    placeTheFrameOnceKnown();
}

void Quillatern52EditorApplication::MainWindow::resized()
{
    if (editorContainer == nullptr)
        return;

    editorContainer->resized();
    placeTheFrameOnceKnown();
    answerTheWindowManager();
}

/** Leaving fullscreen may give back the size the window had in it, at another place. */
void Quillatern52EditorApplication::MainWindow::moved()
{
    juce::DocumentWindow::moved();

    if (editorContainer == nullptr)
        return;

    placeTheFrameOnceKnown();
    answerTheWindowManager();
}

void Quillatern52EditorApplication::MainWindow::answerTheWindowManager()
{
    if (! showsTheContainerWhole())
        return triggerAsyncUpdate();   // after the window manager has also told its new state

    cancelPendingUpdate();
    sizeAskedAgainst = {};
    editorContainer->setTopLeftPosition (0, 0);
}

bool Quillatern52EditorApplication::MainWindow::showsTheContainerWhole() const
{
    return getWidth() == editorContainer->getWidth() && getHeight() == editorContainer->getHeight();
}

void Quillatern52EditorApplication::MainWindow::handleAsyncUpdate()
{
    if (editorContainer != nullptr && ! showsTheContainerWhole())
        takeTheGivenSize();
}

void Quillatern52EditorApplication::MainWindow::takeTheGivenSize()
{
    // Once it has left, the window manager gives back the place and size the window had
    // before (which may itself have been refused then), and that is answered in turn.
    if (auto* peer = getPeer(); peer != nullptr && DesktopFrame::fillsTheScreen (*peer))
    {
        sizeAskedAgainst = {};
        return DesktopFrame::leaveTheWholeScreen (*peer);
    }

    const auto given = getLocalBounds();
    auto& container = *editorContainer;
    container.showAtWidth (widthFitting (given));

    // A container that changed has made the window ask for its size already.
    if (getLocalBounds() == given && given != sizeAskedAgainst)
    {
        sizeAskedAgainst = given;
        setSize (container.getWidth(), container.getHeight());
    }

    container.setTopLeftPosition ((getWidth() - container.getWidth()) / 2, (getHeight() - container.getHeight()) / 2);
    keepTheFrameOnScreen();
}

int Quillatern52EditorApplication::MainWindow::widthFitting (juce::Rectangle<int> given) const
{
    using Container = PluginAudioProcessorEditorContainer;
    const auto ratio = editorContainer->isFolded() ? Container::foldedRatio : Container::unfoldedRatio;
    auto width = juce::jmin (given.getWidth(), Container::maximumWidth, (int) ((given.getHeight() + 2) * ratio));

    while (width > Container::minimumWidth && editorContainer->shellHeightAtWidth (width) > given.getHeight())
        --width;

    return width;
}

void Quillatern52EditorApplication::MainWindow::keepTheFrameOnScreen()
{
    auto* peer = getPeer();

    if (peer == nullptr)
        return;

    const auto border = peer->getFrameSizeIfPresent();
    const auto frame = border ? border->addedTo (getScreenBounds()) : getScreenBounds();
    const auto inside = WindowPlacement::onScreen (frame, WindowPlacement::userAreas());

    if (inside != frame)
        setTopLeftPosition (getPosition() + inside.getPosition() - frame.getPosition());
}

void Quillatern52EditorApplication::MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
