#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The speech bubble that shows a parameter's value beside its control and doubles as the
    field for typing a value. It knows nothing of parameters beyond the id it is given; its
    callers give it the text. Neither it nor its label takes mouse clicks, so a bubble over a
    knob never blocks the knob; its text field is opened by the page and reached by keyboard. */
class Qln52PopValue : public juce::Component,
                      private juce::Timer
{
public:
    Qln52PopValue();
    ~Qln52PopValue() override;

    /** Ignored while the text field is open, so a refresh never overwrites what is typed. */
    void setText (const juce::String& text, int paramId);

    /** Shows the bubble beside `control` and remembers the id; ignored while the text field is open. */
    void showAt (juce::Component* control, int paramId);

    /** Right of the control, or left of it when the control lies in the right half of its
        parent; the bubble's bottom at the control's vertical centre. The bubble must share
        the control's parent; a control without one leaves it where it was. */
    void showAt (juce::Component* control);

    /** Fades out over 250 ms: hidden at once, its image dissolving where it stood. */
    void hide();

    int getParamId() const noexcept                       { return paramId; }
    void setParamId (int id) noexcept                     { paramId = id; }
    juce::Component* getAttachedComponent() const noexcept  { return attachedComponent.getComponent(); }
    juce::Label* getLabel() noexcept                      { return &label; }
    bool isMirrored() const noexcept                      { return mirrored; }

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The height of the value's face where the value fits the bubble. */
    static constexpr float textHeight = 13.0f;

private:
    void timerCallback() override;
    /** The whole value in the label's width: the face gets smaller for a long one. */
    void fitText();

    juce::Label label { "new label", "value" };
    juce::Image bubble, mirroredBubble;
    bool mirrored = false;
    juce::ComponentAnimator animator;
    juce::Component::SafePointer<juce::Component> attachedComponent;
    int paramId = -1;
    int ticks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Qln52PopValue)
};
