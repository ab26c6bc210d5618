/*
 * Builds the extended page from the layout table and carries values between its controls and the
 * processor. An edit arrives in a listener method, which looks up the parameter by the control's
 * name, converts the value to 0..1 and applies it; a refresh goes the other way and sets the
 * controls without notification, so it cannot echo back as an edit. The pitch wheel also sends
 * MIDI pitch bend and springs back to its centre. The pop-up doubles as a text entry, whose
 * parameter is remembered separately from the one last dragged.
 */
#include "PanelExtended.h"
#include "Arp_BF_Mode.h"
#include "BinaryData.h"
#include "Extended_AttackCurve.h"
#include "ImageStrip.h"
#include "KnobBehaviour.h"
#include "SteadyComboBox.h"
#include "PluginProcessor.h"
#include "Qln52Slider.h"
#include "TypedValue.h"
#include <cmath>

namespace
{
    using Kind = ExtendedLayout::Kind;

    // The middle of MIDI's 14-bit pitch wheel range 0..16383, which means no bend.
    constexpr int pitchWheelCentre = 8192;

    /** The clock divisions that, while their unit follows the clock, also set its rate. */
    struct SyncedClockDivision
    {
        const char* clockDivision;
        const char* sync;
        const char* rate;
    };

    // The envelopes' clock divisions are not listed, so choosing one of those leaves every rate
    // alone.
    constexpr SyncedClockDivision syncedClockDivisions[] = {
        { "p_Arp_Clk_Div",  "p_Arp_Sync",  "p_Arp_Rate" },
        { "p_LFO1_Clk_Div", "p_LFO1_Sync", "p_LFO1_Rate" },
        { "p_LFO2_Clk_Div", "p_LFO2_Sync", "p_LFO2_Rate" },
    };

    // Kinds not named here, the circular knob and the two selectors, get the plain rotary style.
    juce::Slider::SliderStyle styleOf (Kind kind)
    {
        if (kind == Kind::wheel)                          return juce::Slider::LinearVertical;
        if (kind == Kind::bar || kind == Kind::plainBar)  return juce::Slider::LinearHorizontal;
        if (kind == Kind::knob)                           return juce::Slider::RotaryVerticalDrag;
        return juce::Slider::Rotary;
    }

    // The name given here is what later binds the slider to its parameter.
    std::unique_ptr<juce::Slider> sliderOfKind (Kind kind, const juce::String& name)
    {
        if (kind == Kind::attackCurve)   return std::make_unique<Extended_AttackCurve> (name);
        if (kind == Kind::bfMode)        return std::make_unique<Arp_BF_Mode> (name);
        if (kind == Kind::plainBar)      return std::make_unique<juce::Slider> (name);
        return std::make_unique<Qln52Slider> (name);
    }
}

//==============================================================================
PanelExtended::PanelExtended (PluginAudioProcessor* processorToShow)
    : processor (processorToShow)
{
    setName ("Extended parameters");

    for (const auto& row : ExtendedLayout::rows())
    {
        // The pop-up is a member of its own. As its row is the last, skipping it leaves the index
        // of each control equal to that of its row.
        if (row.kind == Kind::popValue)
            continue;

        auto control = createControl (row);
        addAndMakeVisible (*control);
        controls.push_back (std::move (control));
    }

    popValue = std::make_unique<Qln52PopValue>();
    // Added after the controls, so it is stacked above them.
    addAndMakeVisible (*popValue);

    backgroundImage = ImageStrip::load (BinaryData::extended_background_png, BinaryData::extended_background_pngSize);
    // Setting the size calls resized(), which asks childFor for every row, so the controls and the
    // pop-up must exist by now.
    setSize (designWidth, designHeight);

    // Depends on the pitch wheel being the table's second row. With a chooser or toggle there, the
    // cast would give null and the next line would dereference it.
    pitchWheel = dynamic_cast<juce::Slider*> (&childFor (ExtendedLayout::rows()[1]));
    pitchWheel->setValue (pitchWheelCentre, juce::dontSendNotification);

    // A chooser without a parameter is passed over by every refresh, so it gets its first item
    // here and keeps it.
    for (auto* child : getChildren())
        if (auto* chooser = dynamic_cast<juce::ComboBox*> (child); chooser != nullptr && idOf (*chooser) < 0)
            chooser->setSelectedId (1, juce::dontSendNotification);

    setDoubleClickValues();
    popValue->getLabel()->addListener (this);
    popValue->hide();
}

PanelExtended::~PanelExtended()
{
    // Deletes the controls in row order, an order the vector's own destructor does not promise,
    // while the pop-up and the other members still exist. childFor must not be used for a control
    // after this.
    for (auto& control : controls)
        control.reset();
}

// Whatever is neither chooser nor toggle becomes a slider, which is why the constructor has to
// leave out the pop-up's row first.
std::unique_ptr<juce::Component> PanelExtended::createControl (const ExtendedLayout::Row& row)
{
    if (row.kind == Kind::chooser)
        return createChooser (row);

    return row.kind == Kind::toggle ? createToggle (row) : createSlider (row);
}

std::unique_ptr<juce::Component> PanelExtended::createSlider (const ExtendedLayout::Row& row)
{
    auto slider = sliderOfKind (row.kind, row.name);
    const bool isSelector = row.kind == Kind::attackCurve || row.kind == Kind::bfMode;
    // The selectors have the two values 0 and 1; the others cover 0..16383 in whole steps.
    slider->setRange (0.0, isSelector ? 1.0 : 16383.0, 1.0);
    slider->setSliderStyle (styleOf (row.kind));
    slider->setSkewFactor (1.0);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // Registered last, so nothing in the set-up above can reach sliderValueChanged.
    slider->addListener (this);
    return slider;
}

std::unique_ptr<juce::Component> PanelExtended::createChooser (const ExtendedLayout::Row& row)
{
    auto chooser = std::make_unique<SteadyComboBox> (row.name);
    const auto list = ExtendedChoices::forChooser (row.name);
    chooser->setEditableText (false);
    chooser->setJustificationType (juce::Justification::centredLeft);

    for (const auto& item : list.items)
        chooser->addItem (item.text, item.id);

    // The framework's drop-down leaves out a separator with nothing after it.
    if (list.endsWithSeparator)
        chooser->addSeparator();

    chooser->setTextWhenNothingSelected (list.nothingSelected);
    chooser->setTextWhenNoChoicesAvailable (idOf (*chooser) < 0 ? juce::String() : juce::String ("(no choices)"));
    chooser->addListener (this);
    return chooser;
}

std::unique_ptr<juce::Component> PanelExtended::createToggle (const ExtendedLayout::Row& row)
{
    auto toggle = std::make_unique<juce::ImageButton> (row.name);
    const auto off = ImageStrip::load (BinaryData::pushbutton_rectangle_off_png, BinaryData::pushbutton_rectangle_off_pngSize);
    const auto on = ImageStrip::load (BinaryData::pushbutton_rectangle_on_png, BinaryData::pushbutton_rectangle_on_pngSize);
    // The first argument keeps the size set by the layout. The "on" picture is given as the
    // pressed image, which ImageButton also shows while toggled on; without a mouse-over image it
    // uses the normal one. An alpha threshold of 0 makes the whole area clickable, transparent
    // pixels included.
    toggle->setImages (false, true, true, off, 1.0f, juce::Colours::transparentBlack, {}, 1.0f,
                       juce::Colours::transparentBlack, on, 1.0f, juce::Colours::transparentBlack, 0.0f);
    // The state flips before the listener is called, so buttonClicked reads the new state.
    toggle->setClickingTogglesState (true);
    toggle->addListener (this);
    return toggle;
}

void PanelExtended::setDoubleClickValues()
{
    for (auto* child : getChildren())
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
            if (const auto id = idOf (*slider); id >= 0)
                slider->setDoubleClickReturnValue (true, processor->parametersManager.getDefaultValue (id));
}

//==============================================================================
juce::Component& PanelExtended::childFor (const ExtendedLayout::Row& row) const
{
    // The row must be an element of the table itself, since its index comes from its address. The
    // pop-up's index, 53, lies one past the last control, so that row is told apart by its kind.
    const auto index = (int) (&row - ExtendedLayout::rows().data());
    return row.kind == Kind::popValue ? *popValue : *controls[(size_t) index];
}

// A negative result means that no parameter has the child's name; callers treat such a child as
// unbound.
int PanelExtended::idOf (const juce::Component& child) const
{
    return processor->getParameterIDFromName (child.getName());
}

void PanelExtended::paint (juce::Graphics& g)
{
    // Stretches the whole picture over the page, so it scales along with the controls, which are
    // placed by fractions.
    g.drawImage (backgroundImage, 0, 0, getWidth(), getHeight(), 0, 0, backgroundImage.getWidth(), backgroundImage.getHeight());
}

void PanelExtended::resized()
{
    for (const auto& row : ExtendedLayout::rows())
        childFor (row).setBounds (ExtendedLayout::boundsOf (row, getWidth(), getHeight()));
}

//==============================================================================
void PanelExtended::sliderValueChanged (juce::Slider* slider)
{
    const auto id = idOf (*slider);

    if (id >= 0)
    {
        processor->automationTimers->startAutomation (id);
        processor->applyParameterNotifyingHost (id, processor->parametersManager.convertTo01 (id, (float) slider->getValue()), true);
    }

    // Outside the test above, so the bend is sent whether or not the wheel's name is bound to a
    // parameter.
    if (slider == pitchWheel)
        playPitchBend ((int) slider->getValue());
}

void PanelExtended::playPitchBend (int position)
{
    processor->sendMidiMessage (juce::MidiMessage::pitchWheel (processor->receiveChannel(), position));
    // Kept so that the next refresh puts the wheel back at this position.
    processor->pitchWheelValue = position;
}

void PanelExtended::sliderDragStarted (juce::Slider* slider)
{
    if (const auto id = idOf (*slider); id >= 0)
    {
        // Shift makes this one drag velocity based; sliderDragEnded switches it off again.
        if (juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown())
            slider->setVelocityBasedMode (true);

        editedParamId = id;
        // Sends the current value at once, so taking hold of a control applies its value even if
        // the drag never moves it.
        sliderValueChanged (slider);

        // A pop-up still open beside another control moves to the one now dragged.
        if (popValue->isVisible() && popValue->getAttachedComponent() != slider)
            popValue->showAt (slider, editedParamId);
    }

    sliderDragging = true;
}

void PanelExtended::sliderDragEnded (juce::Slider* slider)
{
    slider->setVelocityBasedMode (false);

    // The wheel springs back, so parameter and pitch bend return to the centre.
    if (slider == pitchWheel)
        slider->setValue (pitchWheelCentre, juce::sendNotificationAsync);

    sliderDragging = false;
}

void PanelExtended::buttonClicked (juce::Button* button)
{
    const auto id = idOf (*button);

    if (id < 0)
        return;

    // The id also serves as the index into the processor's parameter list, so the check for a
    // negative id must come first. A click is a complete gesture: begin, one change, end.
    auto* parameter = processor->getParameters()[id];
    parameter->beginChangeGesture();
    processor->applyParameterNotifyingHost (id, processor->parametersManager.convertTo01 (id, button->getToggleState() ? 1.0f : 0.0f), true);
    parameter->endChangeGesture();
}

void PanelExtended::comboBoxChanged (juce::ComboBox* chooser)
{
    const auto id = idOf (*chooser);

    if (id < 0)
        return;

    processor->automationTimers->startAutomation (id);
    // Undoes the offset of the item ids: "1/4" has id 11 and is sent as value 10.
    processor->applyParameterNotifyingHost (id, processor->parametersManager.convertTo01 (id, (float) (chooser->getSelectedId() - 1)), true);
    popValue->hide();
    // Comes after the division has been applied, because the copy reads the division's new value
    // back from the parameters.
    copyClockDivisionIntoRate (id);
}

/** A synced unit runs at its clock division, so its rate takes the same 0..1 value; the host
    is not told of the rate, which follows from the division it was told of. */
void PanelExtended::copyClockDivisionIntoRate (int clockDivisionId)
{
    for (const auto& unit : syncedClockDivisions)
    {
        if (processor->getParameterIDFromName (unit.clockDivision) != clockDivisionId)
            continue;

        // Any value but 0 counts as synced. With sync on and the division at a host value of 0.5,
        // the rate is set to 0.5 as well.
        if (processor->parametersManager.getHostValue (processor->getParameterIDFromName (unit.sync)) != 0.0f)
            processor->applyParameter (processor->getParameterIDFromName (unit.rate), processor->parametersManager.getHostValue (clockDivisionId), true);
    }
}

//==============================================================================
void PanelExtended::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (event.mods.isAltDown())
        return;

    // Gives the innermost component at that point, so something nested inside a control is judged
    // by its own name, and the page's background gives the page itself.
    auto* target = getComponentAt (event.getEventRelativeTo (this).getPosition());

    if (target == nullptr || target == this)
        return;

    const auto id = idOf (*target);
    const auto row = processor->parametersManager.getParameterTree().getChildWithProperty ("Name", target->getName());

    // Typing is offered only for a bound parameter that has a row in the parameter tree and is not
    // stepped.
    if (id < 0 || ! row.isValid() || row.getProperty ("Type").toString() == "stepped")
        return;

    // The text is set before the editor opens, because a Label's editor starts with the label's
    // text. The entry's parameter must be stored by then too, as labelTextChanged applies the
    // typed value to it.
    popValue->setText (processor->parametersManager.getParameterText (id), id);
    editedParamId = id;
    entryParamId = id;
    popValue->showAt (target, editedParamId);
    popValue->getLabel()->showEditor();
}

void PanelExtended::labelTextChanged (juce::Label* label)
{
    // Typed values reach the instrument whatever the last edit left the forwarding flag at;
    // like every typed value, they are not announced to the host.
    if (const auto value = TypedValue::toHostValue (processor->parametersManager, entryParamId, label->getText()))
        processor->applyParameter (entryParamId, *value, true);

    // Reached also when the text gave no value; the entry then closes with the parameter
    // unchanged.
    popValue->hide();
}

// Closes the pop-up even when the text was left as it was, in which case the label reports no
// change. The entry's parameter stays stored for a text change reported after this.
void PanelExtended::editorHidden (juce::Label*, juce::TextEditor&)
{
    popValue->hide();
}

bool PanelExtended::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;

    // Passing true discards what was typed, so labelTextChanged is not called and the parameter
    // keeps its value.
    popValue->getLabel()->hideEditor (true);
    popValue->hide();
    return true;
}

//==============================================================================
void PanelExtended::updateParametersFromFilter()
{
    const auto knobBehaviour = processor->settingsFile->getValue ("KnobBehavior");

    for (auto* child : getChildren())
    {
        const auto id = idOf (*child);

        // Passes over children without a parameter, such as the sync source chooser.
        if (id < 0)
            continue;

        const auto value = processor->parametersManager.getValue (id);

        if (auto* slider = dynamic_cast<juce::Slider*> (child))
            showSliderValue (*slider, id, value, knobBehaviour);
        else if (auto* button = dynamic_cast<juce::Button*> (child))
            button->setToggleState (std::lround (value) != 0, juce::dontSendNotification);
        else if (auto* chooser = dynamic_cast<juce::ComboBox*> (child))
            chooser->setSelectedId ((int) std::lround (value) + 1, juce::dontSendNotification);
    }

    // Comes after the loop so that the last bend position wins over whatever value the loop gave
    // the wheel.
    pitchWheel->setValue (processor->pitchWheelValue.load(), juce::dontSendNotification);
}

void PanelExtended::showSliderValue (juce::Slider& slider, int id, float value, const juce::String& knobBehaviour)
{
    slider.setValue (value, juce::dontSendNotification);

    // The pop-up follows a changing value only while it belongs to this slider's parameter.
    if (popValue->getParamId() == id)
        popValue->setText (processor->parametersManager.getParameterText (id), id);

    // Applied on each refresh, so a changed knob setting takes effect without rebuilding the page.
    KnobBehaviour::apply (slider, knobBehaviour);
}
