#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** "Sharing Presets..." with its bar and Cancel, drawn over the share form while the
    presets go out. It is part of the page, not a window of its own, so a host cannot hide
    it behind its own windows or leave it open after the page has gone. */
class ShareProgress : public juce::Component
{
public:
    ShareProgress();

    void paint (juce::Graphics&) override;
    void resized() override;
    /** Escape is Cancel. */
    bool keyPressed (const juce::KeyPress&) override;

    /** Shows it with an empty bar and Cancel enabled. */
    void begin();
    void setProgress (double proportion);
    double getProgress() const noexcept     { return progress; }

    static constexpr const char* title = "Sharing Presets...";

    /** Called once by Cancel (or Escape); the sharing then ends by itself. */
    std::function<void()> onCancel;
    juce::TextButton cancelButton { "Cancel" };

private:
    void cancel();
    juce::Rectangle<int> boxBounds() const;
    juce::Rectangle<int> barBounds() const;

    // Drawn by the overlay itself, so the bar shows each step at once rather than after
    // an animation catches up.
    double progress = 0.0;
};
