/*
 * Turns the instrument's channel messages into changes of the processor's model. Controllers 99
 * and 98 select a parameter and 6 and 38 then carry its value, while controllers without a case of
 * their own are looked up in the controller map; both ways end in applyFromInstrument. The
 * selection, the bank and the data bytes stay in the processor between messages, so messages must
 * be handled in the order they arrive.
 */
#include "IncomingChannelMessages.h"
#include "PluginProcessor.h"

namespace
{
    constexpr int bankNumId = 174, bankOnId = 173;

    // Parameters whose 0 the instrument also sends while their value is still moving up.
    bool hasZeroGuard (int id)
    {
        return id == 8 || id == 39 || id == 64 || id == 78 || id == 82;
    }
}

bool IncomingChannelMessages::handle (const juce::MidiMessage& message)
{
    if (message.isProgramChange())
        handleProgramChange (message.getProgramChangeNumber());
    else if (message.isController())
        handleController (message.getControllerNumber(), message.getControllerValue());
    else if (message.isPitchWheel())
    {
        // Without an editor listener the value is dropped, yet the message still counts as
        // handled.
        if (processor.getEditorListener() != nullptr)
        {
            processor.pitchWheelValue = message.getPitchWheelValue();
            processor.editorNeedsRefresh = true;
        }
    }
    else
        return false;

    return true;
}

void IncomingChannelMessages::selectNrpn (int msb, int lsb)
{
    processor.nrpnMsb = msb;
    processor.nrpnLsb = lsb;

    if (const int id = processor.parametersManager.getIdForNrpn (msb, lsb); id >= 0)
        processor.nrpnParameterId = id;
}

void IncomingChannelMessages::handleProgramChange (int program)
{
    // Program 5 with bank LSB 1 gives slot 133; bank MSB 1 gives 16384 or more, which the check
    // below rejects.
    const int slot = program + processor.bankSelectMsb * 16384 + processor.bankSelectLsb * 128;

    if (! isPresetSlot (slot))
        return;

    processor.currentPresetNumber = slot;

    if (auto* librarian = processor.getLibrarianListener())
    {
        librarian->lightBankRow (slot);
        librarian->loadHardwarePreset (slot);
    }
}

void IncomingChannelMessages::handleController (int controller, int value)
{
    switch (controller)
    {
        case 99:
            processor.nrpnMsb = value;
            // A new selection clears the data bytes, so a lone 38 cannot be joined to the high
            // byte meant for another parameter.
            processor.dataEntryMsb = processor.dataEntryLsb = 0;
            break;

        case 98:
            selectNrpn (processor.nrpnMsb, value);
            processor.dataEntryMsb = processor.dataEntryLsb = 0;
            break;

        case 6:
        case 38:
            if (processor.nrpnParameterId != 0)
                applyDataEntry (processor.nrpnParameterId, controller, value);
            break;

        case 0:   processor.bankSelectMsb = value; break;
        case 32:  processor.bankSelectLsb = value; break;

        default:
        {
            // The map is keyed by the controller number as text; a missing or empty entry gives -1
            // and changes nothing.
            const auto description = processor.ccMapping[juce::Identifier (juce::String (controller))].toString();

            if (const int id = description.isEmpty() ? -1 : processor.parametersManager.getIdForDescription (description); id >= 0)
                applyMappedValue (id, controller, value);

            break;
        }
    }
}

void IncomingChannelMessages::applyDataEntry (int id, int controller, int value)
{
    const bool continuous = processor.parametersManager.getRowInfo (id).type == ParametersManager::Type::continuous;

    // The high byte of a continuous parameter is only stored, and the value is applied when 38
    // brings the low byte. For other types 6 is scaled like a mapped controller and 38 is the step
    // itself.
    if (controller == 6 && continuous)
        processor.dataEntryMsb = value;
    else if (controller == 6 || continuous)
        applyMappedValue (id, controller, value);
    else
        applyDirectStep (id, value);
}

void IncomingChannelMessages::applyDirectStep (int id, int value)
{
    auto& parameters = processor.parametersManager;
    const int current = (int) parameters.getValue (id);

    // At 2 or above a 0 is ignored; from 1 it is accepted as a real step down.
    if (hasZeroGuard (id) && value == 0 && current >= 2)
        return;

    const auto& row = parameters.getRowInfo (id);
    applyFromInstrument (id, ParametersManager::convertTo01 (id, (float) value, row.min, row.max));

    if (id == bankNumId)
    {
        processor.currentPresetNumber = -1;
        processor.setParameter (bankOnId, 0.0f);
    }
}

void IncomingChannelMessages::applyMappedValue (int id, int controller, int value)
{
    auto& parameters = processor.parametersManager;
    const auto& row = parameters.getRowInfo (id);
    float value01;

    if (row.midiStepSize != 0.0f)
    {
        const int current = (int) parameters.getValue (id);

        if (hasZeroGuard (id) && value == 0 && (float) current * row.midiStepSize > row.midiStepSize)
            return;

        // With a step size of 32, a controller value of 64 means step 2.
        value01 = parameters.convertTo01 (id, (float) value / row.midiStepSize);
    }
    else if (controller == 38)
    {
        processor.dataEntryLsb = value;
        // Bytes 64 and 0 give 8192 / 16383, just over 0.5; 127 and 127 give exactly 1.
        value01 = (float) (processor.dataEntryMsb * 128 + processor.dataEntryLsb) / 16383.0f;
    }
    else
    {
        value01 = (float) value / 127.0f;
    }

    applyFromInstrument (id, value01);
}

void IncomingChannelMessages::applyFromInstrument (int id, float value01)
{
    if (processor.getVariant() != PluginAudioProcessor::Variant::standalone)
        processor.automationTimers->startAutomation (id);

    // Flagged before the value is applied, so the mark already stands when the host is notified.
    if (processor.getHostQuirks().abletonLive)
        processor.abletonLoopFixer->flagHasJustBeenChanged (id);

    // A value the instrument reports is never sent back to it.
    processor.applyParameterNotifyingHost (id, value01, false);
}
