/*
 * Loads one LV2 bundle through lilv and plays the host's part towards its plug-in. The constructor
 * finds the plug-in and builds the feature list that instantiation, saving and restoring state all
 * pass on. After instantiate(), each run() writes the queued parameter changes into the input
 * sequence, processes one block and decodes the output sequence into reports. The URID table links
 * these steps, because the plug-in and the host must use the same numbers for the same URIs.
 * openEditor() needs a live instance, and release() closes the editor before it frees that
 * instance.
 */
#include "Lv2TestHost.h"
#include <dlfcn.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
// The atom helpers' own macros draw a warning inside their header.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#pragma GCC diagnostic pop
#include <chrono>
#include <cmath>
#include <thread>
// Last: Xlib defines macros (Bool, None) that the LV2 headers use as names.
#include <X11/Xlib.h>

namespace
{
    constexpr double sampleRate = 48000.0;

    // Frees a lilv collection when the scope ends, so that early returns need no cleanup of their
    // own. A copy would free the same collection twice.
    struct Nodes
    {
        explicit Nodes (LilvNodes* n) : nodes (n) {}
        ~Nodes()   { lilv_nodes_free (nodes); }
        LilvNodes* nodes;
    };

    // The parsed path is allocated by lilv, so it is copied before being freed. A URI that cannot
    // be parsed as a file gives an empty string.
    std::string pathOfFileUri (const LilvNode* uri)
    {
        char* path = lilv_file_uri_parse (lilv_node_as_uri (uri), nullptr);
        std::string result (path != nullptr ? path : "");
        lilv_free (path);
        return result;
    }
}

Lv2TestHost::Lv2TestHost (const std::string& bundlePath)
    : world (lilv_world_new())
{
    // lilv wants a bundle's URI to end with a slash.
    LilvNode* bundle = lilv_new_file_uri (world, nullptr, (bundlePath + "/").c_str());
    lilv_world_load_bundle (world, bundle);

    const LilvPlugins* plugins = lilv_world_get_all_plugins (world);

    // The world owns the plug-in list, so the pointer kept here lives as long as the world. It
    // stays null when nothing in the bundle matches, and with several plug-ins in the bundle the
    // last one visited is kept.
    LILV_FOREACH (plugins, it, plugins)
        if (lilv_node_equals (lilv_plugin_get_bundle_uri (lilv_plugins_get (plugins, it)), bundle))
            plugin = lilv_plugins_get (plugins, it);

    lilv_node_free (bundle);

    // The options hold the addresses of the two members rather than their values. The all-zero
    // entry marks the end of the array.
    options = { { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), map (LV2_ATOM__Int), &maxBlockLength },
                { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__sequenceSize), sizeof (int32_t), map (LV2_ATOM__Int), &sequenceSize },
                { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
    featureStore = { { LV2_URID__map, &uridMap },
                     { LV2_URID__unmap, &uridUnmap },
                     { LV2_OPTIONS__options, options.data() },
                     { LV2_BUF_SIZE__boundedBlockLength, nullptr } };

    // These pointers lead into featureStore, which must therefore not grow or be reassigned
    // afterwards.
    for (const auto& feature : featureStore)
        features.push_back (&feature);

    // LV2 feature arrays carry no count; the null pointer ends them.
    features.push_back (nullptr);
}

Lv2TestHost::~Lv2TestHost()
{
    // The instance has to go while the world that described its plug-in still exists.
    release();
    lilv_world_free (world);
}

LV2_URID Lv2TestHost::mapUri (LV2_URID_Map_Handle handle, const char* uri)
{
    return static_cast<Lv2TestHost*> (handle)->map (uri);
}

const char* Lv2TestHost::unmapUrid (LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    const auto& uris = static_cast<Lv2TestHost*> (handle)->uris;
    // URIDs start at 1 and 0 means none, so URID 1 is uris[0]. Zero and numbers not yet handed out
    // give null.
    return urid > 0 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

LV2_URID Lv2TestHost::map (const std::string& uri)
{
    // Called from the plug-in's threads as well as the test's; every URI the plug-in uses is
    // mapped while it is instantiated, before any other thread of it runs.
    const auto [entry, added] = urids.emplace (uri, (LV2_URID) uris.size() + 1);

    // Pushing only new URIs keeps uris[urid - 1] equal to the URI mapped to urid. With two URIs
    // known, a third gets 3 and lands in uris[2]; mapping it again finds the existing entry and
    // returns 3 without a push.
    if (added)
        uris.push_back (uri);

    return entry->second;
}

std::vector<std::string> Lv2TestHost::writableParameters() const
{
    std::vector<std::string> result;
    LilvNode* writable = lilv_new_uri (world, LV2_PATCH__writable);
    const Nodes found (lilv_plugin_get_value (plugin, writable));

    LILV_FOREACH (nodes, it, found.nodes)
        result.push_back (lilv_node_as_uri (lilv_nodes_get (found.nodes, it)));

    lilv_node_free (writable);
    return result;
}

// A plug-in that fails to instantiate leaves instance null, which release() accepts. Call
// release() before instantiating again, since only one instance pointer is kept.
bool Lv2TestHost::instantiate()
{
    instance = lilv_plugin_instantiate (plugin, sampleRate, features.data());

    if (instance == nullptr)
        return false;

    // The ports get their buffers before activation, so the first run() finds each of them
    // connected.
    connectPorts();
    lilv_instance_activate (instance);
    return true;
}

void Lv2TestHost::connectPorts()
{
    const auto portCount = lilv_plugin_get_num_ports (plugin);
    LilvNode* audioPort = lilv_new_uri (world, LV2_CORE__AudioPort);
    LilvNode* atomPort = lilv_new_uri (world, LV2_ATOM__AtomPort);
    LilvNode* inputPort = lilv_new_uri (world, LV2_CORE__InputPort);

    std::vector<float> defaults (portCount);
    lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());

    // All buffers take their final size before the loop, because the plug-in keeps the raw
    // addresses it is given. Resizing one later would leave a port pointing at freed memory.
    audioBuffers.assign (portCount, std::vector<float> (blockSize, 0.0f));
    controlValues.assign (portCount, 0.0f);
    // Elements of uint64_t give the 8-byte alignment that atoms require: 65536 bytes make 8192
    // elements.
    inputSequence.assign (defaultOutputCapacity / sizeof (uint64_t), 0);
    outputSequence.assign (defaultOutputCapacity / sizeof (uint64_t), 0);

    for (uint32_t index = 0; index < portCount; ++index)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, index);

        // Audio ports get a buffer each, while all atom inputs share one sequence and all atom
        // outputs another. Any other port is treated as a control port holding a single float.
        if (lilv_port_is_a (plugin, port, audioPort))
            lilv_instance_connect_port (instance, index, audioBuffers[index].data());
        else if (lilv_port_is_a (plugin, port, atomPort))
            lilv_instance_connect_port (instance, index, lilv_port_is_a (plugin, port, inputPort) ? inputSequence.data()
                                                                                                 : outputSequence.data());
        else
        {
            // lilv reports NaN for a port without a declared default; such a port starts at 0.
            controlValues[index] = std::isnan (defaults[index]) ? 0.0f : defaults[index];
            lilv_instance_connect_port (instance, index, &controlValues[index]);
        }
    }

    lilv_node_free (audioPort);
    lilv_node_free (atomPort);
    lilv_node_free (inputPort);
}

void Lv2TestHost::release()
{
    // The editor was given the instance's handle, so it must be gone before the instance is freed.
    closeEditor();

    if (instance == nullptr)
        return;

    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);
    instance = nullptr;
}

// On failure, whatever was already opened stays in the members for closeEditor() to clean up.
bool Lv2TestHost::openEditor()
{
    const Nodes editors (lilv_plugin_get_uis (plugin));

    if (lilv_nodes_size (editors.nodes) == 0)
        return false;

    const LilvUI* editor = lilv_uis_get (editors.nodes, lilv_uis_begin (editors.nodes));
    // RTLD_NOW makes a library with unresolved functions fail here instead of in the middle of a
    // test.
    uiLibrary = dlopen (pathOfFileUri (lilv_ui_get_binary_uri (editor)).c_str(), RTLD_NOW | RTLD_LOCAL);
    auto* descriptorOf = uiLibrary != nullptr ? reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (uiLibrary, "lv2ui_descriptor")) : nullptr;
    uiDescriptor = descriptorOf != nullptr ? descriptorOf (0) : nullptr;

    auto* x11 = XOpenDisplay (nullptr);
    display = x11;

    if (uiDescriptor == nullptr || x11 == nullptr)
        return false;

    // Like a toolkit host, errors of the plug-in's window calls are noted, not fatal (on a bare
    // X server the framework asks for properties no window manager has created).
    previousErrorHandler = reinterpret_cast<void*> (XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; }));
    parentWindow = XCreateSimpleWindow (x11, DefaultRootWindow (x11), 0, 0, 1440, 900, 0, 0, 0);
    XMapWindow (x11, parentWindow);
    // Xlib buffers requests; flushing sends the window's creation to the server before the plug-in
    // receives its id.
    XFlush (x11);

    // Instance access hands the editor a direct pointer to the running plug-in, so instantiate()
    // must have succeeded first.
    const LV2_Feature instanceAccess { LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle (instance) };
    const LV2_Feature parent { LV2_UI__parent, reinterpret_cast<void*> (parentWindow) };
    const LV2_Feature idle { LV2_UI__idleInterface, nullptr };
    const LV2_Feature* const uiFeatures[] { &instanceAccess, &parent, &idle, &featureStore[0], nullptr };

    LV2UI_Widget widget = nullptr;
    const auto bundle = pathOfFileUri (lilv_plugin_get_bundle_uri (plugin));
    // The write callback does nothing, so values the editor sends through it do not reach the
    // plug-in's ports.
    ui = uiDescriptor->instantiate (uiDescriptor, lilv_node_as_uri (lilv_plugin_get_uri (plugin)), bundle.c_str(),
                                    [] (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {},
                                    this, &widget, uiFeatures);
    uiIdle = static_cast<const LV2UI_Idle_Interface*> (uiDescriptor->extension_data (LV2_UI__idleInterface));
    return ui != nullptr && uiIdle != nullptr;
}

// The order matters: cleanup runs code from the library and may still use the parent window, so
// the window and then the library go after it. The null checks let this run after a partly failed
// openEditor() or a second time.
void Lv2TestHost::closeEditor()
{
    if (ui != nullptr)
        uiDescriptor->cleanup (ui);

    ui = nullptr;
    uiIdle = nullptr;
    uiDescriptor = nullptr;

    if (display != nullptr)
    {
        auto* x11 = static_cast<Display*> (display);

        if (parentWindow != 0)
            XDestroyWindow (x11, parentWindow);

        XCloseDisplay (x11);
        // Restored only after the display is closed, so that late errors from destroying the
        // window still meet the tolerant handler.
        XSetErrorHandler (reinterpret_cast<XErrorHandler> (previousErrorHandler));
    }

    display = nullptr;
    parentWindow = 0;

    if (uiLibrary != nullptr)
        dlclose (uiLibrary);

    uiLibrary = nullptr;
}

void Lv2TestHost::pumpMessagesFor (int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);

    while (std::chrono::steady_clock::now() < end)
    {
        // Without an editor this merely waits. A slow idle call can carry the loop past the end
        // time, which is checked only between calls.
        if (ui != nullptr)
            uiIdle->idle (ui);

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}

void Lv2TestHost::queueParameterChange (const std::string& property, float value)
{
    queuedChanges.push_back ({ property, value });
}

void Lv2TestHost::writeInputSequence()
{
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &uridMap);
    // Setting the buffer starts again at its beginning, so each run replaces the previous events.
    // An empty queue still yields a valid, empty sequence.
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (inputSequence.data()), inputSequence.size() * sizeof (uint64_t));

    LV2_Atom_Forge_Frame sequence, object;
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);

    for (const auto& change : queuedChanges)
    {
        // Every change is stamped with frame 0 and takes effect at the block's start, in the order
        // queued.
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &object, 0, map (LV2_PATCH__Set));
        lv2_atom_forge_key (&forge, map (LV2_PATCH__property));
        lv2_atom_forge_urid (&forge, map (change.property));
        lv2_atom_forge_key (&forge, map (LV2_PATCH__value));
        lv2_atom_forge_float (&forge, change.value);
        lv2_atom_forge_pop (&forge, &object);
    }

    // Popping closes the sequence's frame; the forge counts each write into the sizes of the
    // frames still open.
    lv2_atom_forge_pop (&forge, &sequence);
    queuedChanges.clear();
}

std::vector<Lv2TestHost::ParameterReport> Lv2TestHost::run (uint32_t outputCapacity)
{
    writeInputSequence();

    auto* output = reinterpret_cast<LV2_Atom_Sequence*> (outputSequence.data());
    // By LV2 convention the host offers an output buffer as a Chunk whose size is the room
    // available, and the plug-in overwrites both fields. This must be redone before each run, and
    // outputCapacity must not exceed the allocated buffer.
    output->atom.type = map (LV2_ATOM__Chunk);
    output->atom.size = outputCapacity;

    lilv_instance_run (instance, blockSize);
    return readOutputSequence();
}

std::vector<Lv2TestHost::ParameterReport> Lv2TestHost::readOutputSequence() const
{
    std::vector<ParameterReport> reports;
    const auto* output = reinterpret_cast<const LV2_Atom_Sequence*> (outputSequence.data());
    // Looks up without adding, as this method is const; an unmapped URI gives 0, which map() never
    // assigns.
    const auto find = [this] (const char* uri) { const auto entry = urids.find (uri); return entry != urids.end() ? entry->second : 0; };

    // A type still set to Chunk means the plug-in wrote no sequence in this run.
    if (output->atom.type != find (LV2_ATOM__Sequence))
        return reports;

    for (const auto* event = lv2_atom_sequence_begin (&output->body);
         ! lv2_atom_sequence_is_end (&output->body, output->atom.size, event);
         event = lv2_atom_sequence_next (event))
    {
        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);

        // The object type is read only once the event is known to be an object, since other atoms
        // have no such field.
        if (event->body.type != find (LV2_ATOM__Object) || object->body.otype != find (LV2_PATCH__Set))
            continue;

        // The lookup leaves a pointer untouched when its key is absent, so both must start as
        // null.
        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get (object, find (LV2_PATCH__property), &property, find (LV2_PATCH__value), &value, 0);

        // Only float values are reported; a patch:Set carrying another type is skipped.
        if (property != nullptr && value != nullptr && property->type == find (LV2_ATOM__URID) && value->type == find (LV2_ATOM__Float))
            reports.push_back ({ uris[reinterpret_cast<const LV2_Atom_URID*> (property)->body - 1],
                                 reinterpret_cast<const LV2_Atom_Float*> (value)->body });
    }

    return reports;
}

Lv2TestHost::State Lv2TestHost::saveState()
{
    // No port-value callback is passed, so the state holds what the plug-in saves itself and not
    // the control port values.
    return State (lilv_state_new_from_instance (plugin, instance, &uridMap, nullptr, nullptr, nullptr, nullptr,
                                                nullptr, nullptr, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data()),
                  &lilv_state_free);
}

void Lv2TestHost::restoreState (const State& state)
{
    lilv_state_restore (state.get(), instance, nullptr, nullptr, 0, features.data());
}
