/*
 * Tests the plan allowance alerts and the settings that drive them. A fixture joins a shared
 * MainState, a fake clock, an option file and a recorder that stands in for desktop notifications,
 * so each check call shows exactly which alerts one pass raised. Which alerts have already been
 * sent is stored in option.ini under a "Notifications" key made of the billing month's start date
 * and the plan name. That is why a new AllowanceAlerts built on the same file stays silent until a
 * new plan or billing month comes. The settings reader is tested apart, with the defaults it falls
 * back to.
 */
#include "engine/allowance_alerts.h"

#include <gtest/gtest.h>

#include "core/ini_store.h"
#include "support/fakes.h"

namespace vq::test {
namespace {

// Records each notification's summary and body in order, so a test can compare the exact texts.
class RecordingNotifications final : public DesktopNotifications {
public:
    std::vector<std::string> summaries, bodies;
    void show(const std::string& summary, const std::string& body) override {
        summaries.push_back(summary);
        bodies.push_back(body);
    }
};

class AllowanceAlertsTest : public ::testing::Test {
protected:
    // The option file lives in a temporary folder, so every test starts with no remembered alerts.
    TempDir dir;
    std::string option = dir.file("option.ini");
    OptionFile options{option};
    FakeClock clock;  // 2026-12-08 12:00:00
    RecordingNotifications out;
    MainState state;

    void SetUp() override {
        state.planName = "Maison";
        // An allowance of 10 hours. The billing month starts on the 5th, so on 8 December it began
        // on 5 December.
        state.temps = "10";
        state.monthStartDay = "5";
    }
    // The alerts of one run of the program, checked with the month total at `used`.
    std::vector<std::string> checkAt(AllowanceAlerts& alerts, const std::string& used, Volume volume = {}) {
        // Clears the recorded output so the returned summaries belong to this single check.
        state.monthTotal = used;
        state.monthVolume = volume;
        out.summaries.clear();
        out.bodies.clear();
        alerts.check();
        return out.summaries;
    }
};

using Summaries = std::vector<std::string>;

TEST_F(AllowanceAlertsTest, EachThresholdOncePerPlanAndBillingMonthAcrossRuns) {
    // The projection is turned off here so that only the two thresholds can fire.
    writeFile(option, "[Alertes]\nProjection=0\n");
    {
        AllowanceAlerts alerts(state, clock, out, options);
        EXPECT_EQ(checkAt(alerts, "07:59:59"), Summaries{});
        // 80 % of 10 h is 08:00:00, and the threshold fires at that exact value. The body shows
        // the 02:00:00 left.
        EXPECT_EQ(checkAt(alerts, "08:00:00"), Summaries{"Forfait Maison : 80 % utilisés"});
        EXPECT_EQ(out.bodies[0], "Temps utilisé : 08:00:00 sur 10 h, temps restant : 02:00:00.");
        EXPECT_EQ(checkAt(alerts, "09:59:59"), Summaries{});
        // The 100 % alert needs the total to reach 10 h. The time left cannot go below 00:00:00.
        EXPECT_EQ(checkAt(alerts, "10:00:01"), Summaries{"Forfait Maison : 100 % utilisés"});
        EXPECT_EQ(out.bodies[0], "Temps utilisé : 10:00:01 sur 10 h, temps restant : 00:00:00.");
        EXPECT_EQ(checkAt(alerts, "11:00:00"), Summaries{});
    }
    // Both thresholds are stored under "2026-12-05 Maison", separated by a blank.
    EXPECT_EQ(lireini("Notifications", "2026-12-05 Maison", option), "seuil1 seuil2");

    // The next run remembers them; another plan has its own; a plan without allowance has none.
    AllowanceAlerts alerts(state, clock, out, options);
    EXPECT_EQ(checkAt(alerts, "11:00:00"), Summaries{});
    state.planName = "Bureau";
    // Bureau is at 12 h, past both thresholds at once, and only the 100 % alert is shown.
    EXPECT_EQ(checkAt(alerts, "12:00:00"), Summaries{"Forfait Bureau : 100 % utilisés"});  // both at once
    state.planName = "Nomade";
    state.temps = "00";
    // An allowance of "00" means no allowance: no alert fires and nothing is stored for the plan.
    EXPECT_EQ(checkAt(alerts, "99:00:00"), Summaries{});
    EXPECT_EQ(lireini("Notifications", "2026-12-05 Nomade", option), "");

    // The plan's next month begins on the 5th: it is armed again.
    state.planName = "Maison";
    state.temps = "10";
    // 5 January starts a new billing month with a new key, so the 80 % threshold fires again.
    clock.date = {2027, 1, 5};
    EXPECT_EQ(checkAt(alerts, "08:30:00"), Summaries{"Forfait Maison : 80 % utilisés"});
}

TEST_F(AllowanceAlertsTest, ProjectionOnceFromTheSecondDayWhileTheAllowanceLasts) {
    state.monthStartDay = "1";
    // On the billing month's first day no projection is made, even though 2 h in one day would far
    // exceed 10 h.
    clock.date = {2026, 12, 1};  // the month's first day: its pace is not heeded yet
    AllowanceAlerts alerts(state, clock, out, options);
    EXPECT_EQ(checkAt(alerts, "02:00:00"), Summaries{});
    // At noon on the 2nd, 1.5 days have passed out of 31. 1740 s ÷ 1.5 × 31 = 35960 s, which is
    // 09:59:20, under 10 h. 1800 s ÷ 1.5 × 31 = 37200 s, which is 10:20:00, over.
    clock.date = {2026, 12, 2};  // 1.5 days of 31: 00:29:00 leads to 09:59:20, 00:30:00 to 10:20:00
    EXPECT_EQ(checkAt(alerts, "00:29:00"), Summaries{});
    EXPECT_EQ(checkAt(alerts, "00:30:00"), Summaries{"Forfait Maison : dépassement prévu"});
    EXPECT_EQ(
        out.bodies[0],
        "Au rythme actuel, le temps du mois atteindra 10:20:00 le 31/12/2026, pour un forfait de 10 h.");
    EXPECT_EQ(checkAt(alerts, "01:00:00"), Summaries{});
    EXPECT_EQ(checkAt(alerts, "08:00:00"), Summaries{"Forfait Maison : 80 % utilisés"});

    // Turned off, or with the allowance used up already, it says nothing.
    writeFile(option, "[Alertes]\nProjection=0\n");
    clock.date = {2027, 1, 2};
    AllowanceAlerts off(state, clock, out, options);
    EXPECT_EQ(checkAt(off, "05:00:00"), Summaries{});
    writeFile(option, "");
    AllowanceAlerts usedUp(state, clock, out, options);
    // With the total already at the allowance, the projection stays silent and only the 100 %
    // alert fires.
    EXPECT_EQ(checkAt(usedUp, "10:00:00"), Summaries{"Forfait Maison : 100 % utilisés"});
}

TEST_F(AllowanceAlertsTest, VolumeAlertsEachOncePerPlanAndMonthBesideTheTimeOnes) {
    state.monthStartDay = "1";
    // A data allowance of 2,5, which is 2 500 000 000 bytes.
    state.dataAllowance = "2,5";
    clock.date = {2026, 12, 2};  // 1.5 days of 31: 150 Mo lead to 3,1 Go
    {
        AllowanceAlerts alerts(state, clock, out, options);
        // The two parts of the volume are added up. 50 000 000 bytes over 1.5 of 31 days projects
        // to about 1 Go, under the allowance.
        EXPECT_EQ(checkAt(alerts, "00:00:00", {40'000'000, 10'000'000}), Summaries{});
        // 150 000 000 bytes ÷ 1.5 × 31 = 3 100 000 000 bytes, which is shown as 3,1 Go and exceeds
        // 2,5 Go.
        EXPECT_EQ(checkAt(alerts, "00:00:00", {100'000'000, 50'000'000}),
                  Summaries{"Forfait Maison : dépassement du volume prévu"});
        EXPECT_EQ(
            out.bodies[0],
            "Au rythme actuel, le volume du mois atteindra 3,1 Go le 31/12/2026, pour un forfait de 2,5 Go.");
        // 1 999 999 999 bytes is one byte short of 80 % of 2,5 Go.
        EXPECT_EQ(checkAt(alerts, "00:00:00", {1'999'999'000, 999}), Summaries{});
        EXPECT_EQ(checkAt(alerts, "00:00:00", {1'500'000'000, 500'000'000}),
                  Summaries{"Forfait Maison : 80 % du volume utilisés"});
        EXPECT_EQ(out.bodies[0], "Volume utilisé : 2 Go sur 2,5 Go, volume restant : 500 Mo.");
        // The time's own alerts and the volume's come together and are kept apart.
        EXPECT_EQ(checkAt(alerts, "08:00:00", {2'000'000'000, 600'000'000}),
                  (Summaries{"Forfait Maison : 80 % utilisés", "Forfait Maison : dépassement prévu",
                             "Forfait Maison : 100 % du volume utilisés"}));
        EXPECT_EQ(out.bodies[2], "Volume utilisé : 2,6 Go sur 2,5 Go, volume restant : 0 Mo.");
    }
    // The volume projection fired first but is stored last, so the stored order is fixed rather
    // than the order the alerts fired in.
    EXPECT_EQ(lireini("Notifications", "2026-12-01 Maison", option),
              "seuil1 projection volume1 volume2 projectionvolume");
    AllowanceAlerts alerts(state, clock, out, options);
    EXPECT_EQ(checkAt(alerts, "08:30:00", {3'000'000'000, 0}), Summaries{});
    // A plan with a data allowance and none of hours has the volume's alerts only.
    state.planName = "Nomade";
    // With no hours allowance, the 99 h total raises nothing, while 2 500 000 000 bytes reach 100
    // % of the volume.
    state.temps = "0";
    EXPECT_EQ(checkAt(alerts, "99:00:00", {2'500'000'000, 0}),
              Summaries{"Forfait Nomade : 100 % du volume utilisés"});
}

TEST(AlertSettings, ReadFromOptionIniWithBadValuesTakingTheDefaults) {
    TempDir dir;
    const std::string option = dir.file("option.ini");
    // Rewrites the [Alertes] section and reads it back as "first/second/projection", to make the
    // comparisons compact.
    const auto read = [&](const std::string& keys) {
        writeFile(option, "[Alertes]\n" + keys);
        const AlertSettings s = readAlertSettings(OptionFile(option));
        return std::to_string(s.firstPercent) + "/" + std::to_string(s.secondPercent) + "/" +
               (s.projection ? "on" : "off");
    };
    EXPECT_EQ(read(""), "80/100/on");
    EXPECT_EQ(read("Seuil1=90\nSeuil2=95\nProjection=0\n"), "90/95/off");
    EXPECT_EQ(read("Seuil1=75\nProjection=1\n"), "75/100/on");
    // Threshold text that is not a whole number from 1 to 100 falls back to its default. Only "0"
    // turns the projection off, so unreadable text leaves it on.
    EXPECT_EQ(read("Seuil1=abc\nSeuil2=150\nProjection=peut-être\n"), "80/100/on");
    EXPECT_EQ(read("Seuil1=0\nSeuil2=-5\n"), "80/100/on");
    // "9,5" is not a whole number, so the first threshold keeps 80 while the valid 99 is kept.
    EXPECT_EQ(read("Seuil1=9,5\nSeuil2=99\n"), "80/99/on");
    EXPECT_EQ(read("Seuil1=100\nSeuil2=50\n"), "80/100/on");  // out of order: both defaults
}

}  // namespace
}  // namespace vq::test
