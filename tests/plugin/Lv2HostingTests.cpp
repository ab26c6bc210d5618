// Loads the built LV2 bundle through a small lilv host of the tests' own and checks what a
// host that loads a session sees of it.

#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include "Lv2TestHost.h"

namespace
{
    constexpr auto filterCutoff = ":p98";
    constexpr float changedCutoff = 0.25f, laterCutoff = 0.75f;
    constexpr int editorParameterCount = 176;

    const Lv2TestHost::ParameterReport* findReport (const std::vector<Lv2TestHost::ParameterReport>& reports,
                                                    const std::string& property)
    {
        const auto found = std::find_if (reports.begin(), reports.end(),
                                         [&property] (const auto& report) { return report.property == property; });
        return found != reports.end() ? &*found : nullptr;
    }

    std::string propertyEndingWith (const std::vector<std::string>& properties, const std::string& end)
    {
        for (const auto& property : properties)
            if (property.size() > end.size() && property.compare (property.size() - end.size(), end.size(), end) == 0)
                return property;

        return {};
    }
}

TEST (Lv2Hosting, RestoredValuesReachAHostWhoseFirstRunAfterTheRestoreHadNoRoomForThem)
{
    Lv2TestHost host (QLN52_EFFECT_LV2);
    ASSERT_TRUE (host.hasPlugin());

    const auto parameters = host.writableParameters();
    ASSERT_EQ (parameters.size(), (size_t) editorParameterCount);
    const auto cutoff = propertyEndingWith (parameters, filterCutoff);
    ASSERT_FALSE (cutoff.empty());

    // The session as it was saved holds one sound changed by the host; the instance has moved
    // on since. The host loads the session into it with its window open, then runs it once
    // with no room for any event on the control output, as a host does to learn the latency.
    ASSERT_TRUE (host.instantiate());
    ASSERT_TRUE (host.openEditor());
    host.queueParameterChange (cutoff, changedCutoff);
    host.run();
    const auto saved = host.saveState();
    ASSERT_NE (saved, nullptr);
    host.queueParameterChange (cutoff, laterCutoff);
    host.run();

    host.restoreState (saved);
    EXPECT_TRUE (host.run (sizeof (LV2_Atom_Sequence)).empty());

    // The plug-in reports again a few of its timer ticks after a restore: the host runs on,
    // as a host does, until it has heard of every parameter.
    std::vector<Lv2TestHost::ParameterReport> reports;
    const auto reportedAll = [&] { return std::all_of (parameters.begin(), parameters.end(),
                                                       [&] (const auto& parameter) { return findReport (reports, parameter) != nullptr; }); };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);

    while (! reportedAll() && std::chrono::steady_clock::now() < deadline)
    {
        host.pumpMessagesFor (5);
        const auto more = host.run();
        reports.insert (reports.end(), more.begin(), more.end());
    }

    for (const auto& parameter : parameters)
        EXPECT_NE (findReport (reports, parameter), nullptr) << parameter;

    const auto* cutoffReport = findReport (reports, cutoff);
    ASSERT_NE (cutoffReport, nullptr);
    EXPECT_NEAR (cutoffReport->value, changedCutoff, 1.0f / 16383.0f);
}
