#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <functional>
#include "ClickedFocusKeeper.h"
#include <memory>

class PluginAudioProcessor;

/** The window the host shows: it holds the editor, laid out at 1440 x 852 design units,
    inside a component named "window", and lets the user resize it at a fixed aspect ratio
    (720 to 1440 pixels wide), fold it to the top bar and front panel (the upper 536 units),
    and keep it on top (Alt-click on the fold handle). Size and fold state are remembered
    in the processor's settings when the window closes. It draws nothing itself. */
class PluginAudioProcessorEditorContainer : public juce::AudioProcessorEditor,
                                            public juce::MultiTimer,
                                            public juce::Button::Listener
{
public:
    using EditorFactory = std::function<std::unique_ptr<juce::Component>()>;
    using DisplayArea = std::function<juce::Rectangle<int>()>;

    /** displayArea gives the usable area of the screen the window is on; by default the
        user area of the display that holds the window's centre. */
    PluginAudioProcessorEditorContainer (PluginAudioProcessor* processor, const EditorFactory& createEditor,
                                         DisplayArea displayArea = {});
    ~PluginAudioProcessorEditorContainer() override;

    /** Shows only the top bar and front panel (true), or the whole editor (false). */
    void fold (bool shouldFold);
    bool isFolded() const noexcept   { return folded; }

    /** Sizes the window as a drag of the border to that width would (held to 720..1440), at
        the fold state's height; the shell follows. */
    void showAtWidth (int width);
    /** The shell's height once the window is shown at that width. */
    int shellHeightAtWidth (int width) const;

    juce::Component* getEditor() const noexcept   { return editor.get(); }
    juce::Component& getWindow() const noexcept   { return *window; }
    juce::Button& getFoldButton() const noexcept  { return *foldButton; }
    /** Applies the size limits and the aspect ratio to the window's drags. */
    juce::ComponentBoundsConstrainer& getWindowConstrainer() const noexcept   { return *constrainer; }

    void paint (juce::Graphics&) override {}
    void resized() override;
    void childBoundsChanged (juce::Component* child) override;
    void timerCallback (int timerId) override;
    void buttonClicked (juce::Button*) override;

    static constexpr int designWidth = 1440, fullDesignHeight = 852, foldedDesignHeight = 536;
    static constexpr int minimumWidth = 720, maximumWidth = 1440;
    static constexpr int minimumUnfoldedHeight = 475, minimumFoldedHeight = 290;
    /** The layout allows a little less folding than the construction and fold() do. */
    static constexpr int minimumFoldedLayoutHeight = 300;
    static constexpr double unfoldedRatio = 1.6901408450704225;   // 1440 / 852
    static constexpr double foldedRatio = 2.6865671641791047;     // 1440 / 536

private:
    void restoreRememberedSize();
    void rememberSize();
    juce::Point<int> frameAroundTheWindow() const;
    /** Limits, aspect ratio and border for the fold state, at the window's current width. */
    void applyConstraints (int leastFoldedHeight, juce::Rectangle<int> maximumSize);
    void followWindow();
    void placeFoldButton();
    void snapBackToDesignSize();
    int windowHeightAtWidth (int width) const;
    void resizeLibrarianPanes (double heightShare);
    void showAlwaysOnTopMenu();
    float scaleOfWindow() const;
    juce::Rectangle<int> display() const;

    PluginAudioProcessor* const pluginProcessor;
    const DisplayArea displayArea;
    bool folded = false;

    std::unique_ptr<juce::TextButton> foldButton;
    std::unique_ptr<juce::ComponentBoundsConstrainer> constrainer;
    std::unique_ptr<juce::Component> window;
    std::unique_ptr<juce::Component> editor;
    std::unique_ptr<juce::ResizableBorderComponent> resizer;
    /** Only inside a host's window: the standalone program's window is the window system's own. */
    std::unique_ptr<ClickedFocusKeeper> clickedFocusKeeper;

    static constexpr int refreshTimer = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessorEditorContainer)
};
