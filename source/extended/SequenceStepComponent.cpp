/*
 * Shows and edits one step of the sequence: two notes, velocity, modulation and four toggles.
 * showStep fills the controls from the sequence it is given; user changes arrive in the three
 * listener callbacks and end in editStep, which writes the preset through the processor and sends
 * the sequence. Reading and writing both go to the step in stepID, so whatever is still being
 * typed must be stored before that id changes. The number and note controls write only a value
 * that differs from the stored one, while a toggle writes on each click.
 */
#include "SequenceStepComponent.h"
#include "BinaryData.h"
#include "ImageStrip.h"
#include "PluginProcessor.h"

namespace
{
    const juce::Colour amber (200, 150, 50), dimmedNote (69, 55, 19), dimmedNumber (70, 55, 20);
    const juce::Colour barColour (0xC5605406), stepNumberColour (0xFFEBEBEB);

    // Only the down image is given, and ImageButton draws it while the toggle is on. When off,
    // nothing is drawn and whatever lies behind shows through. The alpha threshold of 0 keeps the
    // whole area clickable even then.
    void setUpToggle (juce::ImageButton& toggle, const juce::Image& on)
    {
        toggle.setImages (false, true, false, {}, 1.0f, {}, {}, 1.0f, {}, on, 1.0f, {}, 0.0f);
        toggle.setClickingTogglesState (true);
    }

    void setUpNumber (Qln52_NumSlider& field, double maximum, int dragSensitivity)
    {
        field.setRange (0.0, maximum, 1.0);
        field.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        field.setTextBoxStyle (juce::Slider::NoTextBox, true, 80, 20);
        field.setColour (juce::Slider::thumbColourId, barColour);
        field.setColour (juce::Slider::textBoxTextColourId, amber);
        field.setMouseDragSensitivity (dragSensitivity);
        // One release, one write and one sequence sent.
        field.setChangeNotificationOnlyOnRelease (true);
    }
}

SequenceStepComponent::SequenceStepComponent (PluginAudioProcessor* processorToEdit)
    : processor (processorToEdit),
      pitch1_k (nullptr, -1, 127, {}, juce::Colours::black, juce::Colours::white),
      pitch2_k (nullptr, -1, 127, {}, juce::Colours::black, juce::Colours::white)
{
    pitch1_k.setName ("Pitch1");
    pitch2_k.setName ("Pitch2");

    stepNumber_l.setFont (juce::Font (13.0f, juce::Font::plain));
    stepNumber_l.setJustificationType (juce::Justification::centred);
    stepNumber_l.setEditable (false, false, false);
    stepNumber_l.setColour (juce::Label::backgroundColourId, juce::Colour (0x00FF1F1F));
    stepNumber_l.setColour (juce::Label::textColourId, stepNumberColour);

    setUpToggle (tie_k, ImageStrip::load (BinaryData::sequencerTieButtonOn_png, BinaryData::sequencerTieButtonOn_pngSize));
    setUpToggle (rest_k, ImageStrip::load (BinaryData::sequencerRestButtonOn_png, BinaryData::sequencerRestButtonOn_pngSize));
    setUpToggle (skip_k, ImageStrip::load (BinaryData::sequencerSkipButtonOn_png, BinaryData::sequencerSkipButtonOn_pngSize));
    setUpToggle (ratchet_k, ImageStrip::load (BinaryData::sequencerRatchetButtonOn_png, BinaryData::sequencerRatchetButtonOn_pngSize));

    // The last number is the drag distance in pixels for the full range. 127 over 100 and 255 over
    // 200 both come to about 1.3 per pixel, so the two fields feel alike under the mouse.
    setUpNumber (velocity_k, 127.0, 100);
    setUpNumber (modulation_k, 255.0, 200);
    velocity_k.setDisplayBar (true, false);
    modulation_k.setDisplayBar (true, true);
    // The stored value stays 0 to 255 and the offset is added for display: 0 reads -128, 128 reads
    // 0 and 255 reads 127.
    modulation_k.setOffset (-128);

    for (juce::Component* child : { (juce::Component*) &pitch1_k, (juce::Component*) &pitch2_k, (juce::Component*) &stepNumber_l,
                                    (juce::Component*) &tie_k, (juce::Component*) &rest_k, (juce::Component*) &skip_k,
                                    (juce::Component*) &ratchet_k, (juce::Component*) &velocity_k, (juce::Component*) &modulation_k })
        addAndMakeVisible (child);

    for (auto* toggle : { &tie_k, &rest_k, &skip_k, &ratchet_k })
        toggle->addListener (this);

    for (auto* field : { &velocity_k, &modulation_k })
        field->addListener (this);

    for (auto* note : { &pitch1_k, &pitch2_k })
    {
        note->addChangeListener (this);
        note->setRange (0, 127);
    }

    setSize (designWidth, designHeight);
    setEnabledColours (true);
}

SequenceStepComponent::~SequenceStepComponent()
{
    // The broadcasters keep a plain pointer to this listener, so it is taken out before the object
    // goes away.
    for (auto* note : { &pitch1_k, &pitch2_k })
        note->removeChangeListener (this);
}

//==============================================================================
const std::vector<SequenceStepComponent::Place>& SequenceStepComponent::layout()
{
    // Positions and sizes are fractions of the component's width and height, so the column scales
    // with the page. The rows start about 0.15 of the height apart, and the four toggles share the
    // last two rows in pairs.
    static const std::vector<Place> table {
        { "pitch1_k",     0.0253f, 0.1033f, 0.9494f, 0.1362f },
        { "pitch2_k",     0.0253f, 0.2535f, 0.9494f, 0.1362f },
        { "stepNumber_l", 0.4873f, 0.0f,    0.4937f, 0.0939f },   // x is the centre
        { "velocity_k",   0.0253f, 0.4038f, 0.9494f, 0.1362f },
        { "modulation_k", 0.0253f, 0.554f,  0.9494f, 0.1362f },
        { "rest_k",       0.0253f, 0.7042f, 0.4557f, 0.1362f },
        { "tie_k",        0.519f,  0.7042f, 0.4557f, 0.1362f },
        { "skip_k",       0.0253f, 0.8545f, 0.4557f, 0.1362f },
        { "ratchet_k",    0.519f,  0.8545f, 0.4557f, 0.1362f },
    };
    return table;
}

// The final return stands for ratchet_k but also catches a name not listed above, so a new row in
// the layout table needs its own line here.
juce::Component* SequenceStepComponent::childNamed (const char* memberName)
{
    const juce::String name (memberName);

    if (name == "pitch1_k")      return &pitch1_k;
    if (name == "pitch2_k")      return &pitch2_k;
    if (name == "stepNumber_l")  return &stepNumber_l;
    if (name == "velocity_k")    return &velocity_k;
    if (name == "modulation_k")  return &modulation_k;
    if (name == "rest_k")        return &rest_k;
    if (name == "tie_k")         return &tie_k;
    if (name == "skip_k")        return &skip_k;
    return &ratchet_k;
}

void SequenceStepComponent::resized()
{
    for (const auto& place : layout())
    {
        const auto width = proportionOfWidth (place.width);
        const auto centred = childNamed (place.name) == &stepNumber_l;
        // The number's x is its centre, so half the width is taken off. In a column 100 wide,
        // centre and width both round to 49, and the label starts at 49 - 24 = 25.
        const auto x = centred ? proportionOfWidth (place.x) - width / 2 : proportionOfWidth (place.x);
        childNamed (place.name)->setBounds (x, proportionOfHeight (place.y), width, proportionOfHeight (place.height));
    }
}

//==============================================================================
void SequenceStepComponent::setStepID (int step)
{
    // Must come before the new id is stored, or the typed value would be written to the wrong
    // step. An unchanged id leaves the entry open, so typing is not cut short.
    if (step != stepID)
        commitOpenEntries();

    stepID = step;
}

/** A field commits what is typed when it loses the focus, a pass of the message loop after
    the click that took the focus; a page button may renumber the columns in between. */
void SequenceStepComponent::commitOpenEntries()
{
    for (auto* field : { &velocity_k, &modulation_k })
        if (field->getLabel()->isBeingEdited())
        {
            // The field hears of its new value only later, when this column shows another step.
            field->getLabel()->hideEditor (false);
            // Writes the value now, while stepID is still the old step. When the field's own
            // report arrives, the page has refilled it with the new step's stored value, and
            // editStepValue sees no difference.
            sliderValueChanged (field);
        }

    for (auto* note : { &pitch1_k, &pitch2_k })
        if (note->getLabel().isBeingEdited())
        {
            note->getLabel().hideEditor (false);
            // Delivers a pending change to changeListenerCallback at once, again while the old
            // step is current.
            note->dispatchPendingMessages();
        }
}

void SequenceStepComponent::showStep (const SysexReader::CArpeg& sequence)
{
    const auto& step = sequence.steps[stepID];
    stepNumber_l.setText (juce::String (stepID + 1), juce::dontSendNotification);

    // A control being dragged writes the step only when it is released: until then it keeps
    // what the drag reached, or a refresh in between would take the drag back.
    for (auto [note, value] : { std::pair<KeySlider*, int> { &pitch1_k, step.note }, std::pair<KeySlider*, int> { &pitch2_k, step.note2 } })
        if (! note->isMouseButtonDown (true))
            note->setValue (value);

    // Set without notification, so a refill does not come back as an edit. A label open for typing
    // keeps its text.
    for (auto [field, value] : { std::pair<Qln52_NumSlider*, int> { &velocity_k, step.vel }, std::pair<Qln52_NumSlider*, int> { &modulation_k, step.mod } })
    {
        if (field->isMouseButtonDown (true))
            continue;

        field->setValue (value, juce::dontSendNotification);

        // The field's own display follows its value a message later; a refill shows the step now.
        if (! field->getLabel()->isBeingEdited())
            field->getLabel()->setText (juce::String ((int) field->getValue() + field->getOffset()), juce::dontSendNotification);
    }

    rest_k.setToggleState (step.rest != 0, juce::dontSendNotification);
    tie_k.setToggleState (step.tie != 0, juce::dontSendNotification);
    // Skip and ratchet are bits held by the sequence and looked up by step index, unlike rest and
    // tie, which are members of the step.
    skip_k.setToggleState (sequence.GetSkipBit ((unsigned short) stepID), juce::dontSendNotification);
    ratchet_k.setToggleState (sequence.GetRatchetBit ((unsigned short) stepID), juce::dontSendNotification);
}

void SequenceStepComponent::setEnabledColours (bool inRange)
{
    // Every refresh asks again; only a first..last that moved across this step repaints it.
    if (colouredInRange == inRange)
        return;

    // Only the look changes here. The controls of a step outside first..last stay enabled and
    // still take edits.
    colouredInRange = inRange;
    stepNumber_l.setColour (juce::Label::textColourId, inRange ? stepNumberColour : juce::Colours::darkgrey);

    for (auto* note : { &pitch1_k, &pitch2_k })
        note->setColours (juce::Colours::transparentBlack, inRange ? amber : dimmedNote, juce::Colours::grey,
                          juce::Colours::black, juce::Colours::black, juce::Colours::whitesmoke);

    for (auto* field : { &velocity_k, &modulation_k })
    {
        field->getSliderBar()->setColour (juce::Slider::thumbColourId, inRange ? barColour : barColour.withAlpha (0.25f));
        field->getLabel()->setColour (juce::Label::textColourId, inRange ? amber : dimmedNumber);
        field->repaint();
    }

    for (auto* toggle : { &tie_k, &rest_k, &skip_k, &ratchet_k })
        toggle->setAlpha (inRange ? 1.0f : 0.3f);
}

//==============================================================================
void SequenceStepComponent::editStep (const std::function<void (SysexReader::CArpeg&, SequenceStep&)>& edit)
{
    // The edit gets the whole sequence as well as the step, because the skip and ratchet bits
    // belong to the sequence. It runs inside the processor's accessor, and the send follows once
    // that has returned.
    processor->editCurrentPreset ([this, &edit] (SysexReader& preset) { edit (preset.sequence, preset.sequence.steps[stepID]); });
    processor->sendActiveSequenceToHardware();
}

void SequenceStepComponent::editStepValue (juce::uint16 SequenceStep::* field, juce::uint16 value)
{
    // Compares with the stored value first, so a report that brings nothing new, such as one that
    // follows a refill, neither writes the preset nor sends the sequence. The member pointer lets
    // the four numeric values share this check.
    if (processor->copyOfCurrentPreset().sequence.steps[stepID].*field != value)
        editStep ([field, value] (SysexReader::CArpeg&, SequenceStep& s) { s.*field = value; });
}

void SequenceStepComponent::buttonClicked (juce::Button* button)
{
    // The toggle has already flipped when the click is reported, so this is the new state.
    const bool on = button->getToggleState();
    const auto index = (unsigned short) stepID;

    if (button == &tie_k)          editStep ([on] (SysexReader::CArpeg&, SequenceStep& s) { s.tie = on ? 1 : 0; });
    else if (button == &rest_k)    editStep ([on] (SysexReader::CArpeg&, SequenceStep& s) { s.rest = on ? 1 : 0; });
    else if (button == &skip_k)    editStep ([on, index] (SysexReader::CArpeg& q, SequenceStep&) { q.SetSkipBit (index, on); });
    else if (button == &ratchet_k) editStep ([on, index] (SysexReader::CArpeg& q, SequenceStep&) { q.SetRatchetBit (index, on); });
}

void SequenceStepComponent::sliderValueChanged (juce::Slider* slider)
{
    // A change made with Shift held leaves the field in fine, velocity-based dragging.
    if (juce::ModifierKeys::currentModifiers.isShiftDown())
        slider->setVelocityBasedMode (true);

    // The plain value is stored, without the display offset: a modulation that reads 0 is written
    // as 128. The ranges start at 0 and move in whole steps, so the cast loses nothing.
    const auto value = (juce::uint16) slider->getValue();

    if (slider == &velocity_k)
        editStepValue (&SequenceStep::vel, value);
    else if (slider == &modulation_k)
        editStepValue (&SequenceStep::mod, value);
}

void SequenceStepComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The callback gets only the base type, so the cast finds the note control behind it.
    auto* note = dynamic_cast<KeySlider*> (source);

    if (note == nullptr)
        return;

    // The constructor sets both notes to 0 to 127, which the unsigned cast relies on: -1 would
    // become 65535.
    const auto value = (juce::uint16) note->getValue();

    if (note == &pitch1_k)
        editStepValue (&SequenceStep::note, value);
    else if (note == &pitch2_k)
        editStepValue (&SequenceStep::note2, value);
}
