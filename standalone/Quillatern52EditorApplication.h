#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>
#include "MidiRoute.h"
#include "PluginAudioProcessorEditorContainer.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "QuitSignals.h"
#include "XEventQueueWaker.h"

/** The standalone program: one window that runs one processor and its editor without a
    plug-in host, audio device or menu. The instrument's ports are chosen on the Setup page
    and remembered in the program's own settings file. */
class Quillatern52EditorApplication : public juce::JUCEApplication
{
public:
    static constexpr const char* applicationName = "Quillatern 52 Editor Standalone";
    static constexpr const char* applicationVersion = "1.1.0";
    static constexpr const char* windowTitle = "Quillatern 52 Editor";

    /** The window holds the processor by value and the editor container after it, so the
        container, which stores the window's place and size, goes before the processor,
        which marks the instrument disconnected and saves the settings. */
    class MainWindow : public juce::DocumentWindow,
                       private juce::AsyncUpdater,
                       private juce::Timer
    {
    public:
        /** route: the MIDI route to give the processor, or nullptr for the computer's ports.
            A window kept off the desktop serves tests. */
        explicit MainWindow (std::unique_ptr<MidiRoute> route = nullptr, bool putOnDesktop = true);
        ~MainWindow() override;

        /** Only the container lays itself out; the window follows the container's size. A
            size the window manager gives the window instead (a user's keys, a tiling rule,
            fullscreen) is answered afterwards: see takeTheGivenSize. */
        void resized() override;
        void moved() override;
        void closeButtonPressed() override;
        void minimiseButtonPressed() override {}
        void maximiseButtonPressed() override {}

        PluginAudioProcessor& getProcessor() noexcept                       { return processor; }
        PluginAudioProcessorEditorContainer& getContainer() const noexcept  { return *editorContainer; }
        PluginAudioProcessorEditor& getEditor() const noexcept              { return *processor.editor; }

        static juce::Colour background()   { return juce::Colour::fromRGB (211, 211, 211); }

    private:
        /** At the stored corner, or centred on a first start, with the frame on a screen. */
        void placeFromSettings();
        /** The stored place is where the frame goes, title bar included: once the window
            manager tells the frame's size, the whole frame is put there, on the screen. */
        void placeTheFrameOnceKnown();
        void timerCallback() override;
        bool showsTheContainerWhole() const;
        void answerTheWindowManager();
        void handleAsyncUpdate() override;
        /** The window leaves fullscreen and maximised (the editor is at most 1440 wide), and
            otherwise shows the whole editor at the largest width that fits the size given,
            then asks for the editor's size, once for each size it is given, so a window
            manager that insists is not asked for ever; the editor is centred meanwhile. */
        void takeTheGivenSize();
        int widthFitting (juce::Rectangle<int> given) const;
        /** The window's frame, title bar included, within the usable area of its screen. */
        void keepTheFrameOnScreen();

        PluginAudioProcessor processor;
        std::unique_ptr<PluginAudioProcessorEditorContainer> editorContainer;
        juce::Rectangle<int> sizeAskedAgainst;
        /** The stored corner, until the frame has been put there. */
        std::optional<juce::Point<int>> frameCornerToTake;
        int framePlacementsAsked = 0;
        static constexpr int mostFramePlacementsAsked = 5;
        static constexpr int frameLookMilliseconds = 50;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
    };

    Quillatern52EditorApplication() = default;
    ~Quillatern52EditorApplication() override;

    const juce::String getApplicationName() override      { return applicationName; }
    const juce::String getApplicationVersion() override   { return applicationVersion; }
    /** One instance per user is kept by SingleInstanceLock before the framework starts; the
        framework's own lock is one file for every user of the computer. */
    bool moreThanOneInstanceAllowed() override            { return true; }
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String&) override {}
    void systemRequestedQuit() override                   { quit(); }

private:
    std::unique_ptr<QuitSignals> quitSignals;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<XEventQueueWaker> eventQueueWaker;
};
