/*
 * Edits a note number that is shown by name, by vertical dragging or by typing after a
 * double-click. Both ways go through setValue(), which clamps and redraws but notifies nobody.
 * Change messages are sent separately, on releasing the mouse and after a typed text that could be
 * read, so setting the value from code causes no echo.
 */
#include "KeySlider.h"
#include "ControlFont.h"
#include "TypedInteger.h"

KeySlider::KeySlider (juce::ChangeListener* changeListener, int minimumToUse, int maximumToUse, const juce::String& textToKeep,
                      juce::Colour first, juce::Colour second)
    : value (minimumToUse), minimum (minimumToUse), maximum (maximumToUse), text (textToKeep),
      firstColour (first), secondColour (second), listener (changeListener)
{
    label.setFont (ControlFont::sans (12.0f));
    label.setJustificationType (juce::Justification::centred);
    label.setEditable (false, false, false);   // opened by a double-click on the control; losing focus commits
    // Lets clicks fall through the label, so that dragging and double-clicking reach this control.
    label.setInterceptsMouseClicks (false, false);
    label.setColour (juce::Label::textColourId, firstColour);
    label.setColour (juce::TextEditor::textColourId, firstColour);
    label.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::black);
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colours::lightgrey);
    label.addListener (this);
    addAndMakeVisible (label);

    if (listener != nullptr)
        addChangeListener (listener);
}

KeySlider::~KeySlider()
{
    if (listener != nullptr)
        removeChangeListener (listener);
}

// Note 60 is "C3", 0 is "C-2" and 127 is "G8". A negative remainder, as for note -1, has no name
// and gives "-".
juce::String KeySlider::noteName (int note)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    const auto pitchClass = note % 12;

    if (pitchClass < 0)
        return "-";

    return juce::String (names[pitchClass]) + juce::String (note / 12 - 2);
}

void KeySlider::setValue (int newValue, bool)
{
    value = juce::jmin (maximum, juce::jmax (minimum, newValue));

    // An open editor keeps what is being typed, though the value beneath it has already changed.
    if (! label.isBeingEdited())
        label.setText (noteName (value), juce::dontSendNotification);

    repaint();
}

// The current value is not clamped here; the new limits take effect at the next setValue().
void KeySlider::setRange (int newMinimum, int newMaximum)
{
    minimum = newMinimum;
    maximum = newMaximum;
}

void KeySlider::setColours (juce::Colour labelBackground, juce::Colour labelText, juce::Colour labelOutline,
                            juce::Colour editorText, juce::Colour editorHighlightedText, juce::Colour editorBackground)
{
    label.setColour (juce::Label::backgroundColourId, labelBackground);
    label.setColour (juce::Label::textColourId, labelText);
    label.setColour (juce::Label::outlineColourId, labelOutline);
    label.setColour (juce::TextEditor::textColourId, editorText);
    label.setColour (juce::TextEditor::highlightedTextColourId, editorHighlightedText);
    label.setColour (juce::TextEditor::backgroundColourId, editorBackground);
}

void KeySlider::mouseDown (const juce::MouseEvent& event)
{
    dragAccumulator = 0.0f;
    lastDragDistance = 0;
    // Lets a drag go on past the edge of the screen, with the cursor hidden.
    event.source.enableUnboundedMouseMovement (true, false);
}

void KeySlider::mouseDrag (const juce::MouseEvent& event)
{
    // JUCE counts this distance downward, so moving up makes it smaller and the difference added
    // below positive.
    const auto distance = event.getDistanceFromDragStartY();

    if (distance == lastDragDistance)
        return;

    // Upward counts positive; the movement beyond a step is dropped, so one event moves one note at most.
    dragAccumulator += (float) (lastDragDistance - distance);
    lastDragDistance = distance;
    auto note = value;

    if (dragAccumulator < (float) -dragStep)
    {
        dragAccumulator = 0.0f;
        --note;
    }

    if (dragAccumulator > (float) dragStep)
    {
        dragAccumulator = 0.0f;
        ++note;
    }

    setValue (note, false);
}

void KeySlider::mouseUp (const juce::MouseEvent&)
{
    // A whole drag is reported once, at its end; a plain click is reported too, even if the note
    // is unchanged.
    sendChangeMessage();
}

void KeySlider::mouseDoubleClick (const juce::MouseEvent&)
{
    label.showEditor();
}

void KeySlider::resized()
{
    label.setBounds (getLocalBounds());
    label.setFont (label.getFont().withHeight ((float) getHeight() / 1.7f));
}

// Reads a plain number up to 127 as the note itself, otherwise a letter, an optional sharp and an
// octave. "c#3" gives 0 + 1 + 36 + 24 = 61, the note that noteName() shows as "C#3".
std::optional<int> KeySlider::readTypedNote (const juce::String& typed)
{
    const auto t = typed.toUpperCase().retainCharacters ("0123456789ABCDEFG#-");

    if (! t.containsAnyOf ("0123456789"))
        return std::nullopt;

    if (t.containsOnly ("0123456789"))
    {
        const auto number = TypedInteger::leading (t);
        return number > 127 ? std::nullopt : std::optional<int> (number);
    }

    if (t.startsWithChar ('-') || t.startsWithChar ('#'))
        return std::nullopt;

    const auto octave = TypedInteger::leading (t.retainCharacters ("0123456789-"));

    if (octave > 8)
        return std::nullopt;

    // A letter's position in this string is its semitone above C, with the blanks standing for the
    // sharps: D is 2, F is 5, B is 11.
    static const juce::String letters ("C D EF G A B");
    const auto letter = letters.indexOfChar (t[0]);
    const auto note = (letter < 0 ? 0 : letter) + (t.containsChar ('#') ? 1 : 0);
    // The 24 makes octave -2 start at note 0. "A8" gives 129, which is left for setValue() to
    // clamp.
    return note + 12 * octave + 24;
}

void KeySlider::labelTextChanged (juce::Label*)
{
    const auto note = readTypedNote (label.getText());
    // Text that cannot be read sets the old value again, which puts its note name back in the
    // label, and sends no message.
    setValue (note.value_or (value), false);

    if (note.has_value())
        sendChangeMessage();
}
