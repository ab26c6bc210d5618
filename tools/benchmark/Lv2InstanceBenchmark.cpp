// Times what a host pays for each instance of an LV2 plug-in: the editor's against a small
// equaliser that stands for a typical plug-in, both loaded by lilv in this one process. The
// first instance of the editor finds no data folder (a first start) and stays alive, as it
// would in a session; every later instance is timed from instantiation to activation.
// Usage: qln52_lv2_instance_benchmark [editor bundle folder]

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>
#include "IsolatedHome.h"

namespace
{
    constexpr const char* editorUri = "https://drelvirid.com/plugins/quillatern52-editor";
    constexpr const char* yardstickUri = "urn:ardour:a-eq";
    constexpr double sampleRate = 48000.0;
    constexpr int laterInstances = 15;

    using Clock = std::chrono::steady_clock;

    /** URIDs for the plug-ins, which may map from threads of their own. */
    class UridMap
    {
    public:
        LV2_URID map (const char* uri)
        {
            const std::scoped_lock lock (mutex);
            const auto [entry, added] = ids.emplace (uri, (LV2_URID) uris.size() + 1);

            if (added)
                uris.push_back (uri);

            return entry->second;
        }

        const char* unmap (LV2_URID id)
        {
            const std::scoped_lock lock (mutex);
            return id > 0 && id <= uris.size() ? uris[id - 1].c_str() : nullptr;
        }

        LV2_URID_Map mapFeature { this, [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*> (h)->map (uri); } };
        LV2_URID_Unmap unmapFeature { this, [] (LV2_URID_Unmap_Handle h, LV2_URID id) { return static_cast<UridMap*> (h)->unmap (id); } };

    private:
        std::mutex mutex;
        std::map<std::string, LV2_URID> ids;
        std::vector<std::string> uris;
    };

    /** What both plug-ins require: URID mapping, the block-length options, bounded blocks. */
    class HostFeatures
    {
    public:
        HostFeatures()
        {
            const auto intType = urids.map (LV2_ATOM__Int);
            options = { { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &minBlockLength },
                        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &maxBlockLength },
                        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
            features = { { LV2_URID__map, &urids.mapFeature },
                         { LV2_URID__unmap, &urids.unmapFeature },
                         { LV2_OPTIONS__options, options.data() },
                         { LV2_BUF_SIZE__boundedBlockLength, nullptr } };

            for (const auto& feature : features)
                list.push_back (&feature);

            list.push_back (nullptr);
        }

        const LV2_Feature* const* get() const   { return list.data(); }

    private:
        UridMap urids;
        int32_t minBlockLength = 16, maxBlockLength = 512;
        std::vector<LV2_Options_Option> options;
        std::vector<LV2_Feature> features;
        std::vector<const LV2_Feature*> list;
    };

    double millisecondsSince (Clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    }

    /** Instantiated and activated, as a host does before the first block. */
    LilvInstance* startInstance (const LilvPlugin* plugin, const HostFeatures& features)
    {
        auto* instance = lilv_plugin_instantiate (plugin, sampleRate, features.get());

        if (instance == nullptr)
        {
            std::fprintf (stderr, "%s could not be instantiated\n", lilv_node_as_uri (lilv_plugin_get_uri (plugin)));
            std::exit (1);
        }

        lilv_instance_activate (instance);
        return instance;
    }

    void stopInstance (LilvInstance* instance)
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }

    struct Timings
    {
        double first = 0.0, laterMedian = 0.0, laterFastest = 0.0;
    };

    /** The first instance, then later ones while it lives; later ones also live on until the end. */
    Timings timeInstances (const LilvPlugin* plugin, const HostFeatures& features)
    {
        std::vector<LilvInstance*> instances;
        std::vector<double> later;
        Timings timings;

        auto start = Clock::now();
        instances.push_back (startInstance (plugin, features));
        timings.first = millisecondsSince (start);

        for (int i = 0; i < laterInstances; ++i)
        {
            start = Clock::now();
            instances.push_back (startInstance (plugin, features));
            later.push_back (millisecondsSince (start));
        }

        for (auto* instance : instances)
            stopInstance (instance);

        std::sort (later.begin(), later.end());
        timings.laterMedian = later[later.size() / 2];
        timings.laterFastest = later.front();
        return timings;
    }

    const LilvPlugin* findPlugin (LilvWorld* world, const char* uri)
    {
        LilvNode* node = lilv_new_uri (world, uri);
        const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), node);
        lilv_node_free (node);

        if (plugin == nullptr)
        {
            std::fprintf (stderr, "%s not found (a-EQ comes with Debian's ardour-lv2-plugins)\n", uri);
            std::exit (1);
        }

        return plugin;
    }

    void loadBundle (LilvWorld* world, const std::string& folder)
    {
        LilvNode* bundle = lilv_new_file_uri (world, nullptr, (folder + "/").c_str());
        lilv_world_load_bundle (world, bundle);
        lilv_node_free (bundle);
    }

    void print (const char* name, const Timings& t)
    {
        std::printf ("%-22s first instance %8.2f ms   later instance median %8.3f ms (fastest %7.3f ms)\n",
                     name, t.first, t.laterMedian, t.laterFastest);
    }
}

int main (int argc, char** argv)
{
    const std::string editorBundle = argc > 1 ? argv[1] : QLN52_LV2_BUNDLE;
    // The editor's first instance then finds no data folder: a first start.
    const auto home = isolateHome ("qln52-lv2-benchmark");

    LilvWorld* world = lilv_world_new();
    lilv_world_load_all (world);
    loadBundle (world, editorBundle);

    const HostFeatures features;
    const auto yardstick = timeInstances (findPlugin (world, yardstickUri), features);
    const auto editor = timeInstances (findPlugin (world, editorUri), features);

    print ("a-EQ", yardstick);
    print ("Quillatern 52 Editor", editor);
    std::printf ("later instance ratio %.2f   goal: within 5\n", editor.laterMedian / yardstick.laterMedian);

    lilv_world_free (world);
    std::filesystem::remove_all (home);
    return 0;
}
