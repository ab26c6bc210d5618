#include "PanelSequencer.h"
#include "PluginProcessor.h"
#include "SequencerModAmountSlider.h"

namespace
{
    std::unique_ptr<Qln52_NumSlider> stepField()
    {
        auto field = std::make_unique<Qln52_NumSlider> (juce::String());
        field->setRange (1.0, (double) SysexReader::numSteps, 1.0);
        field->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        field->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        return field;
    }
}

PanelSequencer::PanelSequencer (PluginAudioProcessor* processorToShow)
    : PanelPage (processorToShow, "Step sequencer", designWidth, designHeight),
      firstStep_k (place (stepField(), { 126, 32, 40, 20 })),
      lastStep_k (place (stepField(), { 203, 32, 40, 20 }))
{
    placeParameterSlider (std::make_unique<SequencerModAmountSlider> ("p_Seq_Mod_Amt"), { 554, 27, 40, 20 })
        .setSliderStyle (juce::Slider::LinearBarVertical);
    firstStep_k.addListener (this);
    lastStep_k.addListener (this);
}

PanelSequencer::~PanelSequencer()
{
    firstStep_k.removeListener (this);
    lastStep_k.removeListener (this);
}

void PanelSequencer::updateSequencer()
{
    const auto& manager = processor->parametersManager;
    showStep (firstStep_k, (int) manager.getValue (PluginAudioProcessor::sequenceFirstStepId) + 1);
    showStep (lastStep_k, (int) manager.getValue (PluginAudioProcessor::sequenceLastStepId) + 1);
}

void PanelSequencer::updateParametersFromFilter()
{
    showParameterValues();
}

void PanelSequencer::showStep (Qln52_NumSlider& field, int step)
{
    field.setValue (step, juce::dontSendNotification);
    field.getLabel()->setText (juce::String ((int) field.getValue()), juce::dontSendNotification);
}

void PanelSequencer::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &lastStep_k)
    {
        if (firstStep_k.getValue() >= lastStep_k.getValue())
            lastStep_k.setValue (firstStep_k.getValue(), juce::dontSendNotification);

        storeStep (PluginAudioProcessor::sequenceLastStepId, lastStep_k);
    }
    else if (slider == &firstStep_k)
    {
        if (firstStep_k.getValue() >= lastStep_k.getValue())
            firstStep_k.setValue (lastStep_k.getValue(), juce::dontSendNotification);

        storeStep (PluginAudioProcessor::sequenceFirstStepId, firstStep_k);
    }

    processor->sendActiveSequenceToHardware();
    updateSequencer();
}

/** The sequence keeps the step 0-based; the host parameter follows it. */
void PanelSequencer::storeStep (int parameterId, const Qln52_NumSlider& field)
{
    const auto index = (int) field.getValue() - 1;
    processor->editCurrentPreset ([parameterId, index] (SysexReader& preset)
    {
        auto& sequence = preset.sequence;
        (parameterId == PluginAudioProcessor::sequenceFirstStepId ? sequence.firstStep : sequence.lastStep) = (juce::uint16) index;
    });
    processor->applyParameterNotifyingHost (parameterId, processor->parametersManager.convertTo01 (parameterId, (float) index), false);
}
