#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>

/** A note number shown as its name (60 is C3), changed by dragging up or down or by typing
    a name or a number. Bound to no parameter: the owner sets the value and hears of every
    release and accepted entry as a change message. */
class KeySlider : public juce::Component,
                  private juce::Label::Listener,
                  public juce::ChangeBroadcaster,
                  public juce::SettableTooltipClient
{
public:
    KeySlider (juce::ChangeListener* listener, int minimum, int maximum, const juce::String& text,
               juce::Colour firstColour, juce::Colour secondColour);
    ~KeySlider() override;

    /** Clamps into the range and shows the name, unless the text field is open. Sends nothing. */
    void setValue (int newValue, bool unused = false);
    int getValue() const noexcept  { return value; }

    /** The current value is neither clamped again nor shown anew. */
    void setRange (int newMinimum, int newMaximum);

    void setColours (juce::Colour labelBackground, juce::Colour labelText, juce::Colour labelOutline,
                     juce::Colour editorText, juce::Colour editorHighlightedText, juce::Colour editorBackground);

    juce::Label& getLabel() noexcept  { return label; }

    /** 0 is "C-2", 60 "C3", 127 "G8"; a negative value shows "-". */
    static juce::String noteName (int note);

    /** The note a typed text names, or nothing when the text is refused. */
    static std::optional<int> readTypedNote (const juce::String& typed);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    void resized() override;

private:
    void labelTextChanged (juce::Label*) override;

    static constexpr int dragStep = 6;

    int value, minimum, maximum;
    juce::Label label { "new label", "-" };
    const juce::String text;
    const juce::Colour firstColour, secondColour;
    juce::ChangeListener* const listener;
    float dragAccumulator = 0.0f;
    int lastDragDistance = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeySlider)
};
