#include "HostState.h"
#include <algorithm>
#include "PluginProcessor.h"
#include "SysexDumps.h"
#include "Utf8Text.h"
#include "XmlDepthCheck.h"

juce::MemoryBlock HostState::settingsBlock (bool instanceIsActive)
{
    // Written by hand: the framework's own helper now adds an XML declaration, and hosts
    // hold states of exactly this layout.
    const juce::String xml = juce::String ("<PLUGINSETTINGS pluginInstanceIsActive=\"")
                           + (instanceIsActive ? "1" : "0") + "\"/>";
    juce::MemoryOutputStream out;
    out.writeInt ((int) settingsMarker);
    out.writeInt ((int) xml.getNumBytesAsUTF8());
    out.write (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

void HostState::write (juce::MemoryBlock& destData) const
{
    {
        const juce::ScopedLock guard (processor.currentPresetLock);
        processor.currentPreset->fillMemoryFromPreset();
        destData = processor.currentPreset->sysexData;
    }

    const auto settings = settingsBlock (processor.pluginInstanceIsActive);
    destData.append (settings.getData(), settings.getSize());
}

bool HostState::isSoundOfAFreshInstance (const juce::uint8* presetDump) const
{
    // Earlier builds started with 0 in the fields whose range starts above 0: their untouched
    // states still count as untouched.
    static const auto fresh = processor.parametersManager.createFreshSound().sysexData;
    static const auto freshOfEarlierBuilds = []
    {
        SysexReader untouched;
        untouched.fillMemoryFromPreset();
        return untouched.sysexData;
    }();

    return fresh.matches (presetDump, (size_t) SysexDumps::presetDumpSize)
        || freshOfEarlierBuilds.matches (presetDump, (size_t) SysexDumps::presetDumpSize);
}

bool HostState::claimActiveRole()
{
    if (processor.variant == PluginAudioProcessor::Variant::standalone)
        return true;

    auto holder = -1;
    return activeInstanceID.compare_exchange_strong (holder, processor.instanceNumber) || holder == processor.instanceNumber;
}

std::unique_ptr<juce::XmlElement> HostState::readSettingsBlock (const juce::uint8* settings, int size)
{
    // The framework's own reader of such a block calls itself for every level of nesting, so
    // a project file nesting deep enough would exhaust the stack; its text is checked first.
    if (size <= 8 || juce::ByteOrder::littleEndianInt (settings) != settingsMarker)
        return {};

    const auto declaredLength = (int) juce::ByteOrder::littleEndianInt (settings + 4);
    const auto* text = reinterpret_cast<const char*> (settings + 8);
    const auto* end = text + juce::jlimit (0, size - 8, declaredLength);
    // Earlier builds wrote the terminator into the length.
    end = std::find (text, end, '\0');

    if (text == end || end - text > maximumSettingsLength || ! Utf8Text::isWellFormed (text, (size_t) (end - text)))
        return {};

    const auto document = juce::String::fromUTF8 (text, (int) (end - text));
    return XmlDepthCheck::isPlainDocumentWithin (document, maximumSettingsDepth) ? juce::parseXML (document) : nullptr;
}

void HostState::restoreActiveFlag (const juce::uint8* settings, int size)
{
    const auto xml = readSettingsBlock (settings, size);

    if (xml == nullptr || ! xml->hasTagName ("PLUGINSETTINGS"))
        return;

    const bool wasActive = xml->getIntAttribute ("pluginInstanceIsActive", processor.pluginInstanceIsActive ? 1 : 0) != 0;

    // A duplicated track carries the original's flag: only one instance may talk to the
    // instrument. One made active again opens its ports again, as taking the role does anywhere.
    const bool active = wasActive && claimActiveRole();
    processor.setPluginActive (active);

    if (! active)
        processor.getMidiRoute().closeOutput();
}

void HostState::restore (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < SysexDumps::presetDumpSize)
        return;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    restoreActiveFlag (bytes + SysexDumps::presetDumpSize, sizeInBytes - SysexDumps::presetDumpSize);

    if (bytes[0] != 0xF0 || bytes[SysexDumps::presetDumpSize - 1] != 0xF7)
        return;

    // A state saved before anything was changed must not overwrite the instrument's sound when
    // a project opens, nor the sound being edited, which the next save, SAVE and every later
    // edit build on; a nameless sound the musician did change must come back.
    if (isSoundOfAFreshInstance (bytes))
    {
        processor.editorNeedsRefresh = true;
        reportRestoredValuesLater();
        return;
    }

    SysexReader restored;

    {
        const juce::ScopedLock guard (processor.currentPresetLock);

        if (! processor.currentPreset->fillPresetFromMemory (juce::MemoryBlock (bytes, (size_t) SysexDumps::presetDumpSize)))
            return;

        restored = *processor.currentPreset;
    }

    processor.currentPresetLeftItsFile();

    if (processor.pluginInstanceIsActive)
    {
        processor.loadPreset (restored, false);
        processor.sendToPanelSound (restored);
        processor.hasBeenActive = true;
    }

    processor.editorNeedsRefresh = true;
    reportRestoredValuesLater();
}

void HostState::reportRestoredValuesLater()
{
    // The restore's own report goes out in the next run; an LV2 host loading a session may run
    // the plug-in once with no room on its control output (the framework's wrapper then drops
    // the report), so the values are reported once more when the host runs normally again.
    constexpr int ticksBeforeReportingAgain = 3;

    if (processor.wrapperType == juce::AudioProcessor::wrapperType_LV2)
        ticksUntilValuesAreReportedAgain = ticksBeforeReportingAgain;
}

void HostState::reportRestoredValuesWhenDue()
{
    auto ticks = ticksUntilValuesAreReportedAgain.load();

    while (ticks > 0 && ! ticksUntilValuesAreReportedAgain.compare_exchange_weak (ticks, ticks - 1)) {}

    if (ticks == 1)
        processor.reportEveryParameterToHost();
}
