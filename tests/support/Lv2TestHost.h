#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

/** A small LV2 host of the tests' own, built on lilv: it loads one plug-in bundle, runs one
    instance at a time with the ports a session host gives it, saves and restores its state and,
    like a host with a window, opens the plug-in's editor into a parent window of its own and
    drives the plug-in's message loop through the editor's idle calls. */
class Lv2TestHost
{
public:
    /** A patch:Set the plug-in wrote to its control output: the parameter's URI and value. */
    struct ParameterReport
    {
        std::string property;
        float value;
    };

    using State = std::unique_ptr<LilvState, decltype (&lilv_state_free)>;

    explicit Lv2TestHost (const std::string& bundlePath);
    ~Lv2TestHost();

    bool hasPlugin() const noexcept   { return plugin != nullptr; }
    /** The parameters the plug-in declares as writable (patch:writable), by URI. */
    std::vector<std::string> writableParameters() const;

    bool instantiate();
    void release();

    /** Opens the editor; from then on the plug-in's messages are dispatched only by pumpMessagesFor. */
    bool openEditor();
    void pumpMessagesFor (int milliseconds);

    /** Sent to the plug-in in the next run. */
    void queueParameterChange (const std::string& property, float value);
    /** One run of a block with room for outputCapacity bytes of events on the control output
        (the sequence's own header included); what the plug-in reported in it. */
    std::vector<ParameterReport> run (uint32_t outputCapacity = defaultOutputCapacity);

    State saveState();
    void restoreState (const State& state);

    static constexpr uint32_t blockSize = 512;
    static constexpr uint32_t defaultOutputCapacity = 65536;

private:
    static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri);
    static const char* unmapUrid (LV2_URID_Unmap_Handle handle, LV2_URID urid);
    LV2_URID map (const std::string& uri);

    void connectPorts();
    void writeInputSequence();
    std::vector<ParameterReport> readOutputSequence() const;
    void closeEditor();

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;

    std::map<std::string, LV2_URID> urids;
    std::vector<std::string> uris;
    LV2_URID_Map uridMap { this, mapUri };
    LV2_URID_Unmap uridUnmap { this, unmapUrid };
    int32_t maxBlockLength = (int32_t) blockSize, sequenceSize = (int32_t) defaultOutputCapacity;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> featureStore;
    std::vector<const LV2_Feature*> features;

    std::vector<std::vector<float>> audioBuffers;
    std::vector<float> controlValues;
    std::vector<uint64_t> inputSequence, outputSequence;
    std::vector<ParameterReport> queuedChanges;

    void* uiLibrary = nullptr;
    const LV2UI_Descriptor* uiDescriptor = nullptr;
    LV2UI_Handle ui = nullptr;
    const LV2UI_Idle_Interface* uiIdle = nullptr;
    void* display = nullptr;
    void* previousErrorHandler = nullptr;
    unsigned long parentWindow = 0;
};
