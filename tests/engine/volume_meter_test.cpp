// The volume of a connection from the kernel's byte counters.
#include "engine/volume_meter.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/byte_counters.h"
#include "support/fakes.h"
#include "support/port_fakes.h"

namespace vq::test {
namespace {

// One connection whose counters restart, whose interfaces change and vanish.
TEST(VolumeMeterTest, CountsOnlyWhatTheConnectionCarried) {
    FakeByteCounters kernel;
    kernel.counters["ppp0"] = {1000, 500};
    VolumeMeter meter(kernel);
    meter.start({"ppp0"});
    kernel.counters["ppp0"] = {4000, 700};
    meter.sample({"ppp0"});
    EXPECT_EQ(meter.totals(), (Volume{3000, 200}));
    EXPECT_EQ(kernel.reads, 2);  // one reading at the start, one per tick and interface

    // A restart (the counter went down): nothing is guessed, counting goes on from the new value.
    kernel.counters["ppp0"] = {100, 50};
    meter.sample({"ppp0"});
    kernel.counters["ppp0"] = {600, 80};
    meter.sample({"ppp0"});
    EXPECT_EQ(meter.totals(), (Volume{3500, 230}));

    // The interface vanishes: what it gave stays; it comes back and counts from its first reading.
    kernel.counters.erase("ppp0");
    meter.sample({"ppp0"});
    kernel.counters["ppp0"] = {40, 10};
    meter.sample({"ppp0"});
    EXPECT_EQ(meter.totals(), (Volume{3500, 230}));
    kernel.counters["ppp0"] = {140, 20};
    meter.sample({"ppp0"});
    EXPECT_EQ(meter.totals(), (Volume{3600, 240}));

    // The connection moves to another interface: the new one counts from its first reading, the old
    // one stops counting.
    kernel.counters["ppp0"] = {1140, 1020};
    kernel.counters["wwan0"] = {5'000'000'000'000, 2000};
    meter.sample({"ppp0", "wwan0"});
    EXPECT_EQ(meter.totals(), (Volume{4600, 1240}));
    kernel.counters["ppp0"] = {99999, 99999};
    kernel.counters["wwan0"] = {5'000'000'000'500, 2100};
    meter.sample({"wwan0"});
    EXPECT_EQ(meter.totals(), (Volume{5100, 1340}));

    // A connection restored after a crash goes on from what it had counted.
    meter.start({"wwan0"}, Volume{7, 9});
    kernel.counters["wwan0"] = {5'000'000'001'500, 2200};
    meter.sample({"wwan0"});
    EXPECT_EQ(meter.totals(), (Volume{1007, 109}));
}

TEST(VolumeMeterTest, ReadsTheKernelsCountersAndNothingElse) {
    namespace fs = std::filesystem;
    TempDir dir;
    const auto plant = [&](const std::string& folder, const std::string& rx, const std::string& tx) {
        fs::create_directories(dir.file(folder));
        writeFile(dir.file(folder + "/rx_bytes"), rx);
        writeFile(dir.file(folder + "/tx_bytes"), tx);
    };
    plant("class/net/wwan0/statistics", "18446744073709551615\n", "42\n");
    plant("class/net/bad/statistics", "12x\n", "1\n");
    // Where names that climb out of class/net would lead.
    plant("class/statistics", "1\n", "1\n");
    plant("class/net/a/b/statistics", "1\n", "1\n");
    SysfsByteCounters counters(dir.path());
    std::optional<Counters> wwan = counters.read("wwan0");
    ASSERT_TRUE(wwan);
    EXPECT_EQ(wwan->received, 18446744073709551615u);
    EXPECT_EQ(wwan->sent, 42u);
    for (const char* name : {"bad", "eth9", "", "..", "a/b", "../net/wwan0"})
        EXPECT_FALSE(counters.read(name)) << name;

    // The machine's own loopback always has counters.
    EXPECT_TRUE(SysfsByteCounters().read("lo"));
}

}  // namespace
}  // namespace vq::test
