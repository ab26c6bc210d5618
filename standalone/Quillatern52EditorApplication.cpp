#include "Quillatern52EditorApplication.h"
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
        setBounds (corner->x, corner->y, width, height);
    else
        centreWithSize (width, height);
}

void Quillatern52EditorApplication::MainWindow::resized()
{
    if (editorContainer != nullptr)
        editorContainer->resized();
}

void Quillatern52EditorApplication::MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
