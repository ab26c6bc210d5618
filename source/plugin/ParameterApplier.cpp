#include "ParameterApplier.h"
#include <cmath>
#include "DrelConverters.h"
#include "PluginProcessor.h"

bool ParameterApplier::apply (int index, float hostValue, bool forwardToInstrument)
{
    if (! std::isfinite (hostValue))
        return false;

    // The store keeps only 0..1, and a stepped row only whole steps: the preset field and the
    // instrument get what it keeps, decided here once.
    auto& manager = processor.parametersManager;
    const float value = manager.settledHostValue (index, hostValue);

    if (manager.getHostValue (index) == value)
    {
        storeUnchangedStepOfRangeAboveZero (index, value);
        return false;
    }

    processor.editorNeedsRefresh = true;

    if (! manager.setHostValue (index, value))
        return true;

    if (index == PluginAudioProcessor::sequenceFirstStepId || index == PluginAudioProcessor::sequenceLastStepId)
    {
        applySequenceStep (index, value, forwardToInstrument);
        return true;
    }

    const auto& row = manager.getRowInfo (index);

    if (row.structureId > 0)
        storeField (row.structureId, fieldForHostValue (index, value));

    if (forwardToInstrument && ! (processor.getHostQuirks().abletonLive && processor.abletonLoopFixer->hasJustBeenChanged (index)))
        forward (index, value);

    return true;
}

void ParameterApplier::applySequenceStep (int index, float value, bool forwardToInstrument)
{
    const bool firstStep = index == PluginAudioProcessor::sequenceFirstStepId;
    const auto step = (juce::uint16) processor.parametersManager.convertFrom01 (index, value);

    if (! processor.isOnMessageThread())
        return pendingHostChanges.setStep (firstStep, step, forwardToInstrument);

    pendingHostChanges.discardStep (firstStep);

    {
        const juce::ScopedLock guard (processor.currentPresetLock);
        auto& sequence = processor.currentPreset->sequence;
        (firstStep ? sequence.firstStep : sequence.lastStep) = step;
    }

    if (forwardToInstrument)
        processor.sendActiveSequenceToHardware();
}

void ParameterApplier::applyPendingHostChanges()
{
    bool sendSequence = false;

    {
        const juce::ScopedLock guard (processor.currentPresetLock);
        pendingHostChanges.applyTo (*processor.currentPreset, sendSequence);
    }

    if (sendSequence)
        processor.sendActiveSequenceToHardware();
}

juce::uint16 ParameterApplier::fieldForHostValue (int index, float value) const
{
    const auto& manager = processor.parametersManager;

    return manager.getRowInfo (index).type == ParametersManager::Type::continuous
        ? (juce::uint16) DrelConverters::convertFloatTo14bitsInt (value)
        : (juce::uint16) DrelConverters::roundHalfAwayFromZero (manager.getValue (index));
}

void ParameterApplier::storeField (int field, juce::uint16 value)
{
    // A host's audio thread must never wait for the lock: it leaves the field for the
    // message thread's next round.
    if (! processor.isOnMessageThread())
        return pendingHostChanges.setField (field, value);

    writeField (field, value);
}

void ParameterApplier::writeField (int field, juce::uint16 value)
{
    pendingHostChanges.discardField (field);
    const juce::ScopedLock guard (processor.currentPresetLock);
    processor.currentPreset->preset[field] = value;
}

void ParameterApplier::storeUnchangedStepOfRangeAboveZero (int index, float value)
{
    // A record from a file or an earlier build's state may hold 0 in fields whose range starts
    // at 1 while the host already sees the first step: a host choosing that step must still get
    // it stored. A legal step is stored
    // back as it was, so nothing else changes.
    const auto& manager = processor.parametersManager;

    if (! juce::isPositiveAndBelow (index, manager.getNumParameters()))
        return;

    const auto& row = manager.getRowInfo (index);

    if (row.structureId > 0 && row.type != ParametersManager::Type::continuous && row.min > 0.0f)
        storeField (row.structureId, fieldForHostValue (index, value));
}

void ParameterApplier::forward (int index, float value)
{
    const auto& row = processor.parametersManager.getRowInfo (index);
    const juce::ValueTree noRow;

    switch (row.type)
    {
        case ParametersManager::Type::continuous:
            if (row.min == 0.0f && row.max == 16383.0f)
                processor.sendValueTo14BitsMSBLSB (index, value, noRow);
            break;

        case ParametersManager::Type::stepped:  processor.sendValueToSteppedMSB (index, value, noRow); break;
        case ParametersManager::Type::onOff:    processor.sendValueToOnOffMSB (index, value, noRow); break;
        case ParametersManager::Type::none:     break;
    }
}

float ParameterApplier::hostValueForStoredField (int id, juce::uint16 stored) const
{
    const auto& manager = processor.parametersManager;
    const auto& row = manager.getRowInfo (id);

    if (row.onOffSteps)
        return stored > 0 ? 1.0f : 0.0f;

    if (row.loadsAsChoice)
        return manager.convertTo01 (id, (float) stored);

    return (float) ((double) stored / 16383.0);
}

void ParameterApplier::applyAndReportToHost (int index, float value, bool forwardToInstrument)
{
    apply (index, value, forwardToInstrument);

    // Reported even when the value stayed: some hosts (LV2 ones) know a value only once the
    // plug-in has reported it, so after a restore they would show none at all.
    reportToHost (index);
}

void ParameterApplier::reportToHost (int index)
{
    if (auto* parameter = processor.getParameters()[index])
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

void ParameterApplier::reportEveryValueToHost()
{
    for (int index = 0; index < processor.parametersManager.getNumParameters(); ++index)
        reportToHost (index);
}

void ParameterApplier::loadPreset (const SysexReader& reader, bool send)
{
    applyPendingHostChanges();
    SysexReader loaded;

    {
        const juce::ScopedLock guard (processor.currentPresetLock);

        if (! processor.currentPreset->fillPresetFromMemory (reader.sysexData))
            return;

        processor.lastReceivedSequence = processor.currentPreset->sequence;
        loaded = *processor.currentPreset;
    }

    // Applied from the copy: the lock is never held while the host is told.
    const auto& manager = processor.parametersManager;
    constexpr auto firstStepId = PluginAudioProcessor::sequenceFirstStepId, lastStepId = PluginAudioProcessor::sequenceLastStepId;
    applyAndReportToHost (firstStepId, manager.convertTo01 (firstStepId, loaded.sequence.firstStep), false);
    applyAndReportToHost (lastStepId, manager.convertTo01 (lastStepId, loaded.sequence.lastStep), false);

    for (int field = 0; field < SysexReader::numFields; ++field)
    {
        const int id = manager.getIdForStructureId (field);

        if (id >= 0)
            applyAndReportToHost (id, hostValueForStoredField (id, loaded.preset[field]), send);
    }

    processor.sendChangeMessage();
}
