#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/month_status.h"
#include "support/engine_fixture.h"

namespace vq::test {
namespace {

class TickTest : public EngineTest {};
class VolumeTickTest : public EngineTest {
protected:
    VolumeTickTest() : EngineTest(true) { source.interfaces = {"ppp0"}; }
};

TEST_F(TickTest, FortyTwoMinuteConnectionGivesOneRecordAndGrowsTheTotal) {
    savePlan("Soir", kNoFree, "01:00:00", "19:00:00");
    start();
    at(21, 5, 32);
    tick();
    EXPECT_EQ(state.connectionText, "Non connecté");
    EXPECT_EQ(state.timer1Interval, 0);

    connectAt(21, 5, 33);
    EXPECT_EQ(state.connectionText, "Connecté");
    EXPECT_EQ(state.timer1Interval, 930);
    EXPECT_EQ(tmp("ouinon"), "2");
    run(42 * 60 + 10);  // to 21:47:43
    EXPECT_EQ(state.connectionLength, "00:42:10");
    EXPECT_EQ(shownTotals(), "01:42:10 18:17:50");
    EXPECT_EQ(tmp("tempspassé"), "00:42:10");

    hangUp();
    EXPECT_EQ(state.connectionText, "Non connecté");
    EXPECT_EQ(state.timer1Interval, 0);
    EXPECT_EQ(state.lastConnectionPlan, "Soir");
    ASSERT_EQ(storedRecords(), Lines{recordLine("00:42:10", "21:05:33", "08/12/2026", "Soir")});
    EXPECT_EQ(totals("Soir"), "01:42:10 18:17:50");
    EXPECT_EQ(tmp("ouinon"), "1");

    // Idle ticks afterwards store nothing more.
    run(5);
    EXPECT_EQ(storedRecords().size(), 1u);
}

TEST_F(TickTest, FreePeriodEveryDayIsNotCountedBoundsIncluded) {
    savePlan("Nuit", "La Semaine/1/0/0/0/1/20/08:00:00/20:00:00", "00:00:00", "20:00:00");
    start();
    connectAt(19, 0, 0);
    run(3600);  // to 20:00:00, still inside
    EXPECT_EQ(state.etatconnexion, ConnectionState::Closed);
    EXPECT_FALSE(state.ouinon);
    run(1);  // 20:00:01
    EXPECT_EQ(state.connectionTime, "20:00:01");
    run(3599);  // 21:00:00
    hangUp();
    EXPECT_EQ(storedRecords(), Lines{recordLine("00:59:59", "20:00:01", "08/12/2026", "Nuit")});

    // A counted connection still running when the free period begins is closed at its first second.
    connectAt(7, 59, 0);
    run(59);
    EXPECT_EQ(state.connectionLength, "00:00:59");
    run(1);  // 08:00:00
    EXPECT_EQ(state.etatconnexion, ConnectionState::Closed);
    ASSERT_EQ(storedRecords().size(), 2u);
    EXPECT_EQ(storedRecords()[1], recordLine("00:00:59", "07:59:00", "08/12/2026", "Nuit"));
    EXPECT_EQ(opt("Dernc Nuit", "temps"), "01:00:58");
}

TEST_F(TickTest, FreePeriodVariants) {
    ASSERT_EQ(weekdayNumber(clock.date), 3);  // the fake clock's day is a Tuesday ("Mardi")
    struct Case {
        std::string day, from, to;
        TimeOfDay time;
        bool counted;
    };
    const Case cases[] = {
        {"Mardi", "08:00:00", "20:00:00", {12, 0, 0}, true},       // the excepted weekday is paid
        {"Lundi", "08:00:00", "20:00:00", {12, 0, 0}, false},      // another weekday stays free
        {"", "08:00:00", "20:00:00", {12, 0, 0}, false},           // no day chosen: free every day
        {"La Semaine", "00:30:00", "06:00:00", {1, 0, 0}, false},  // a free period after midnight
        {"La Semaine", "00:30:00", "06:00:00", {7, 0, 0}, true},
        {"La Semaine", "22:00:00", "08:00:00", {23, 0, 0}, true},  // start after end never applies
        {"La Semaine", "22:00:00", "08:00:00", {3, 0, 0}, true},
        {"La Semaine", "8:00:00", "20:00:00", {12, 0, 0}, true},   // no leading zero: above every time
        {"La Semaine", "00:00:00", "00:00:00", {0, 0, 0}, false},  // no free period: only midnight
        {"La Semaine", "00:00:00", "00:00:00", {0, 0, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day + " " + c.from + "-" + c.to + " at " + timeText(c.time));
        state = MainState{};
        savePlan("P", c.day + "/1/0/0/0/1/20/" + c.from + "/" + c.to, "00:00:00", "20:00:00");
        start();
        source.connected = true;
        clock.time = c.time;
        tick();
        EXPECT_EQ(state.comptage, c.counted ? CountingState::Counted : CountingState::NotCounted);
        EXPECT_EQ(state.etatconnexion, c.counted ? ConnectionState::Open : ConnectionState::Closed);
        source.connected = false;
        tick();
    }
}

TEST_F(TickTest, AllowanceRunsOutWarnsOnceThenPricesEachMinute) {
    savePlan("Soir", "/1/0,12/0,02/1,5/0/01/00:00:00/00:00:00", "00:59:55", "00:00:05", "1,5");
    start();
    connectAt(10, 0, 0);
    EXPECT_EQ(state.allowanceLeft, "00:00:05");
    EXPECT_EQ(state.amountDue, "1,5");  // not priced while allowance is left
    run(4);
    EXPECT_EQ(state.allowanceLeft, "00:00:01");
    EXPECT_TRUE(dialogs.shown.empty());
    run(1);  // 10:00:05: the allowance is used up
    EXPECT_EQ(state.allowanceLeft, "00:00:00");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Il vaudrait mieux arrêter, le forfait est dépassé.");
    EXPECT_EQ(dialogs.shown[0].title, "Oh");
    EXPECT_EQ(dialogs.shown[0].buttons, DialogButtons::Ok);
    EXPECT_EQ(dialogs.shown[0].icon, DialogIcon::None);

    run(1);
    EXPECT_EQ(state.amountDue, "1,62");  // first minute 0,12 on top of the 1,5 owed
    run(2 * 60);                         // 10:02:06, priced from the length at 10:02:05
    EXPECT_EQ(state.amountDue, "1,66");
    EXPECT_EQ(state.allowanceLeft, "00:00:00");
    EXPECT_EQ(state.monthTotal, "01:02:01");

    hangUp();
    EXPECT_EQ(opt("Dernc Soir", "prix"), "1,66");
    EXPECT_EQ(opt("Dernc Soir", "avf"), "00:00:00");

    // A second connection of the same run is priced from the start and not warned again.
    connectFor(1);
    EXPECT_EQ(state.amountDue, "1,78");  // 1,66 + 0,12 for the new connection's first minute
    run(70);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(state.allowanceLeft, "00:00:00");
}

TEST_F(TickTest, PlanWithoutAllowanceIsPricedFromTheFirstTickWithoutWarning) {
    savePlan("Libre", "/1/0,12/0,02/0/0/00/00:00:00/00:00:00", "00:00:00", "00:00:00");
    start();
    connectAt(9, 0, 0);
    // The opening tick bills the first minute only, whatever the previous connection lasted.
    EXPECT_EQ(state.amountDue, "0,12");
    EXPECT_EQ(opt("Dernc Libre", "forfaitdep"), "1");
    run(61);
    EXPECT_EQ(state.amountDue, "0,14");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(TickTest, PricesThatAreNotNumbersCountAsZero) {
    savePlan("X", "/1/abc/x/oops/0/00/00:00:00/00:00:00", "00:00:00", "00:00:00", "zz");
    start();
    EXPECT_EQ(state.amountDue, "zz");  // shown as stored
    connectAt(9, 0, 0);
    run(120);
    EXPECT_EQ(state.amountDue, "0");
    hangUp();
    EXPECT_EQ(opt("Dernc X", "prix"), "0");

    // An amount due that is not a number is never stored as such, even unpriced.
    savePlan("Y", "/1/0/0/oops/0/20/00:00:00/00:00:00", "00:00:00", "20:00:00", "5");
    state = MainState{};
    start();
    EXPECT_EQ(state.planName, "Y");
    state.amountDue = "oops";
    connectFor(10);
    hangUp();
    EXPECT_EQ(opt("Dernc Y", "prix"), "0");
}

// Boxes as the windows show them: one that waits runs the timers in its own event loop until it is
// answered; one that does not wait stays open while the program goes on.
class NestedLoopDialogs final : public Dialogs {
public:
    std::function<void()> whileOpen;
    int shownCount = 0;
    bool open = false;
    DialogAnswer show(const std::string&, const std::string&, DialogButtons, DialogIcon) override {
        ++shownCount;
        if (whileOpen)
            whileOpen();
        return DialogAnswer::Ok;
    }
    void showWithoutWaiting(const std::string&, const std::string&, DialogIcon) override {
        ++shownCount;
        open = true;
    }
};

TEST_F(TickTest, CountingGoesOnWhileTheWarningIsOpen) {
    NestedLoopDialogs boxes;
    Engine nested{state, Engine::Deps{clock, source, boxes, records, &tray, nullptr}, dir.path()};
    savePlan("Soir", "/1/0,1/0,1/0/0/01/00:00:00/00:00:00", "00:59:58", "00:00:02");
    records.load();
    nested.startUp();
    int redraws = 0;
    nested.stateChanged.add([&] { ++redraws; });
    auto second = [&] {
        clock.advance(1);
        nested.tick();
        nested.writeCheckpoint();
    };
    // The user leaves the box open while the connection goes on for 34 seconds and then ends.
    boxes.whileOpen = [&] {
        EXPECT_GT(redraws, 0);  // the window was told before the box opened
        for (int i = 0; i < 34; ++i)
            second();
        EXPECT_EQ(tmp("tempspassé"), "00:00:36");
        source.connected = false;
        second();
    };
    source.connected = true;
    at(10, 0, 0);
    nested.tick();
    second();
    second();  // the allowance runs out here
    if (boxes.open)
        boxes.whileOpen();
    EXPECT_EQ(boxes.shownCount, 1);
    ASSERT_EQ(storedRecords(), Lines{recordLine("00:00:36", "10:00:00", "08/12/2026", "Soir")});
    EXPECT_EQ(opt("Dernc Soir", "prix"), "0,1");  // the first minute, no whole minute yet
    EXPECT_EQ(opt("Dernc Soir", "temps"), "01:00:34");

    // A second connection of the run, still under the open box, is not warned again.
    source.connected = true;
    second();
    second();
    EXPECT_EQ(boxes.shownCount, 1);
    EXPECT_EQ(state.amountDue, "0,2");
}

TEST_F(TickTest, ConnectionAcrossMidnightWithoutFreePeriodGivesTwoRecords) {
    savePlan("P", kNoFree, "00:00:00", "20:00:00");
    start();
    connectAt(23, 59, 50);
    run(10);  // 00:00:00 next day: not countable
    EXPECT_EQ(state.etatconnexion, ConnectionState::Closed);
    run(20);  // opens again at 00:00:01, counts to 00:00:20
    hangUp();
    EXPECT_EQ(storedRecords(), (Lines{recordLine("00:00:09", "23:59:50", "08/12/2026", "P"),
                                      recordLine("00:00:19", "00:00:01", "09/12/2026", "P")}));
    EXPECT_EQ(opt("Dernc P", "temps"), "00:00:28");
}

TEST_F(TickTest, ConnectionAcrossMidnightWithFreePeriodIsOneRecord) {
    struct Order {
        const char* name;
        bool writerFirst;  // the crash-state write falls before the tick in the second 23:59:59
        int writesAtLast;  // crash-state writes in that second (0: none falls in it)
    };
    for (Order o : {Order{"tick first", false, 1}, Order{"writer first", true, 1},
                    Order{"two writes", true, 2}, Order{"no write", false, 0}}) {
        SCOPED_TRACE(o.name);
        state = MainState{};
        clock.date = Date{2026, 12, 8};
        savePlan("N", "La Semaine/1/0/0/0/1/20/08:00:00/20:00:00", "00:00:00", "20:00:00");
        ecrireini("nbdent", "n°", "0", option);
        ecrireini("Enregistrement", "1", "", option);
        start();
        connectAt(23, 50, 0);
        run(598);  // 23:59:59 is the next second
        clock.advance(1);
        if (o.writerFirst) {
            for (int i = 0; i < o.writesAtLast; ++i)
                engine.writeCheckpoint();
            engine.tick();
        } else {
            engine.tick();
            for (int i = 0; i < o.writesAtLast; ++i)
                engine.writeCheckpoint();
        }
        EXPECT_EQ(state.connectionLength, "00:09:59");
        clock.advance(1);
        engine.tick();
        EXPECT_EQ(state.connectionLength, "00:10:00");
        run(600);  // 00:10:00
        EXPECT_EQ(state.connectionLength, "00:20:00");
        hangUp();
        EXPECT_EQ(storedRecords(), Lines{recordLine("00:20:00", "23:50:00", "08/12/2026", "N")});
    }
}

TEST_F(TickTest, ClockSetBackKeepsCountingFromTheShownLength) {
    savePlan("P", kNoFree, "00:00:00", "20:00:00");
    start();
    connectAt(15, 0, 0);
    run(100);
    EXPECT_EQ(state.connectionLength, "00:01:40");
    at(14, 0, 0);
    tick();
    EXPECT_EQ(state.connectionLength, "00:01:40");
    run(20);
    EXPECT_EQ(state.connectionLength, "00:02:00");
    EXPECT_EQ(state.allowanceLeft, "19:58:00");

    // Set forward an hour (the change to summer time): the connection still lasts what elapsed.
    hangUp();
    connectAt(1, 59, 55);
    run(5);
    at(3, 0, 0);
    run(5);
    hangUp();
    ASSERT_EQ(storedRecords().size(), 2u);
    EXPECT_EQ(storedRecords()[1], recordLine("00:00:10", "01:59:55", "08/12/2026", "P"));
    EXPECT_EQ(opt("Dernc P", "temps"), "00:02:10");
}

TEST_F(TickTest, ConnectionNameSelectsItsPlan) {
    // Mobile's record holds the amount shown when it was saved (1,34); since the save it owes nothing.
    savePlan("Mobile", "/1/0/0/1,34/0/10/00:00:00/00:00:00", "02:00:00", "08:00:00");
    savePlan("Maison", kNoFree, "00:00:00", "20:00:00");
    start();
    EXPECT_EQ(state.planName, "Maison");
    state.amountDue = "2,36";
    source.name = "Mobile";
    connectAt(12, 0, 0);
    EXPECT_EQ(state.planName, "Mobile");
    EXPECT_EQ(state.temps, "10");
    run(30);
    EXPECT_EQ(state.monthTotal, "02:00:30");
    EXPECT_EQ(tmp("tempstotal"), "02:00:30");
    EXPECT_EQ(opt("Typeconex", "Forfait"), "Mobile");
    ASSERT_FALSE(tray.tips.empty());
    EXPECT_EQ(tray.tips.back(), "TT: 02:00:29 | T: 00:00:29 | TR: 07:59:31\nMobile — hors forfait 0 €");
    EXPECT_EQ(state.amountDue, "0");
    hangUp();
    EXPECT_EQ(opt("Dernc Mobile", "prix"), "0");
    // A plan never saved owes nothing, whatever the plan shown before owed.
    state.amountDue = "2,36";
    engine.selectPlan("Nouveau");
    EXPECT_EQ(state.amountDue, "0");
}

TEST_F(TickTest, AConnectionThatUsesUpTheAllowanceIsBilledOnlyBeyondIt) {
    // 65 s left, first minute 0,12 then 0,02: a connection of 1 min 23 s is billed its 18 s beyond.
    savePlan("Maison", "/1/0,12/0,02/0/0/20/00:00:00/00:00:00", "19:58:55", "00:01:05");
    start();
    connectAt(10, 0, 0);
    run(83);
    hangUp();
    EXPECT_EQ(storedRecords().back(), recordLine("00:01:23", "10:00:00", "08/12/2026", "Maison"));
    EXPECT_EQ(opt("Dernc Maison", "prix"), "0,12");
    // The next connection opens with nothing left: all of it is billed (0,12 + 2 x 0,02).
    connectFor(131);
    hangUp();
    EXPECT_EQ(opt("Dernc Maison", "prix"), "0,28");

    // 30 min left: a 61-minute connection is billed its 31 minutes beyond (0,12 + 31 x 0,02).
    savePlan("Soir", "/1/0,12/0,02/0/0/20/00:00:00/00:00:00", "19:30:00", "00:30:00");
    engine.selectPlan("Soir");
    connectFor(1 + 61 * 60);
    hangUp();
    EXPECT_EQ(opt("Dernc Soir", "prix"), "0,74");
    EXPECT_EQ(opt("Dernc Soir", "temps"), "20:31:00");
}

TEST_F(TickTest, AConnectionCountsOnThePlanItsNameChoseAndOnlyWhileItLasts) {
    savePlan("Mobile", "/1/0/0/0/0/10/00:00:00/00:00:00", "02:00:00", "08:00:00");
    savePlan("Maison", kNoFree, "01:00:00", "19:00:00");
    start();
    connectAt(12, 0, 0);
    run(300);                // five minutes on the home network, which names no plan
    source.name = "MOBILE";  // the primary connection moves to the metered one, spelt otherwise
    run(60);
    EXPECT_EQ(state.planName, "Mobile");
    source.name = "";  // and back: the plan in use before it comes back
    run(30);
    EXPECT_EQ(state.planName, "Maison");
    hangUp();
    EXPECT_EQ(storedRecords(), (Lines{recordLine("00:05:01", "12:00:00", "08/12/2026", "Maison"),
                                      recordLine("00:01:00", "12:05:01", "08/12/2026", "Mobile"),
                                      recordLine("00:00:29", "12:06:01", "08/12/2026", "Maison")}));
    EXPECT_EQ(totals("Maison"), "01:05:30 18:54:30");
    EXPECT_EQ(totals("Mobile"), "02:01:00 07:59:00");

    // A named connection that ends gives the plan back too; a plan picked by hand mid-connection
    // takes the time from then on only.
    source.name = "Mobile";
    connectFor(10);
    hangUp();
    EXPECT_EQ(state.planName, "Maison");
    source.name = "";
    connectFor(20);
    engine.selectPlan("Mobile");
    run(5);
    hangUp();
    const std::vector<std::string> all = storedRecords();
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[4], recordLine("00:00:19", "12:06:43", "08/12/2026", "Maison"));
    EXPECT_EQ(all[5], recordLine("00:00:04", "12:07:03", "08/12/2026", "Mobile"));
}

TEST_F(TickTest, FlappingAndFrozenTicksCountOnlyTheConnectedTime) {
    savePlan("Libre", "/1/0,12/0,02/0/0/00/00:00:00/00:00:00", "00:00:00", "00:00:00");
    start();
    at(12, 0, 0);
    for (int i = 0; i < 14; ++i) {  // up for one tick, down for the next: never a whole second
        connectFor(1);
        hangUp();
    }
    EXPECT_TRUE(storedRecords().empty());
    EXPECT_EQ(opt("Dernc Libre", "prix"), "0");
    EXPECT_EQ(state.amountDue, "0");
    EXPECT_EQ(tmp("ouinon"), "1");

    // Frozen for a minute while the network went away: the first tick after it still hears
    // "connected" and holds; the next one, hearing the truth, records what was known.
    connectFor(11);
    clock.advance(60);
    engine.tick();
    EXPECT_EQ(state.connectionLength, "00:00:10");
    hangUp();
    EXPECT_EQ(storedRecords(), Lines{recordLine("00:00:10", "12:00:29", "08/12/2026", "Libre")});
    // Frozen while the network stayed up: all of it is counted once the next tick confirms it.
    connectFor(11);
    clock.advance(60);
    engine.tick();
    run(1);
    EXPECT_EQ(state.connectionLength, "00:01:11");
}

TEST_F(TickTest, PlanWithoutTotalsIsNeverCountedAgainst) {
    savePlan("Maison", kNoFree, "01:00:00", "19:00:00");
    ecrireini("Forfaits", "Vide", kNoFree, option);  // saved, but its totals were never written
    start();
    connectAt(12, 0, 0);
    run(10);
    // A connection whose name is no saved plan (a phone's hotspot) is counted under the plan in use.
    source.name = "Inconnu";
    run(10);
    EXPECT_EQ(state.planName, "Maison");
    EXPECT_EQ(state.monthTotal, "01:00:20");
    hangUp();
    source.connected = true;  // and so is the next connection
    run(5);
    EXPECT_EQ(state.planName, "Maison");
    EXPECT_EQ(state.connectionLength, "00:00:04");

    // A saved plan without totals is selected but not counted against: the connection counted so
    // far ends on the plan it was counted on, and the last figures stay.
    source.name = "Vide";
    run(10);
    EXPECT_EQ(state.planName, "Vide");
    EXPECT_EQ(state.monthTotal, "");
    EXPECT_EQ(opt("Dernc Vide", "temps"), "");
    EXPECT_EQ(tmp("tempstotal"), "01:00:25");
    EXPECT_EQ(opt("Typeconex", "Forfait"), "Maison");
    EXPECT_EQ(storedRecords().size(), 2u);

    // Nothing is counted until a plan with totals is selected again; a new connection opens then.
    source.name = "";
    engine.selectPlan("Maison");
    run(2);
    EXPECT_EQ(state.connectionLength, "00:00:01");
    EXPECT_EQ(state.monthTotal, "01:00:26");
    hangUp();
    EXPECT_EQ(storedRecords().size(), 3u);
    EXPECT_EQ(opt("Dernc Maison", "temps"), "01:00:26");
    // Whatever plan a new connection's name brings, the state label tells the connection.
    EXPECT_EQ(state.connectionText, "Non connecté");
    source.name = "Vide";
    connectFor(1);
    EXPECT_EQ(state.connectionText, "Connecté");
    source.connected = false;
    source.name = "";
    run(1);

    // First start: no plan at all, the tick does nothing.
    TempDir empty;
    StartedProgram first(empty.path(), clock, source, dialogs);
    source.connected = true;
    int calls = source.connectedCalls;
    first.engine.tick();
    EXPECT_EQ(source.connectedCalls, calls);
    EXPECT_EQ(first.state.comptage, CountingState::NoTickYet);
    EXPECT_EQ(lireini("plantage", "ouinon", empty.file("tempo.ini")), "1");
}

TEST_F(TickTest, UpdateCheckRunsWhenACountedConnectionOpens) {
    savePlan("P", kNoFree, "00:00:00", "20:00:00");
    ecrireini("Typeconex", "Version", "323", option);
    start();
    source.connected = true;
    at(12, 0, 0);
    run(5);
    EXPECT_EQ(update.opened, std::vector<int>{323});
    hangUp();
    connectFor(1);
    EXPECT_EQ(update.opened, (std::vector<int>{323, 323}));
}

TEST_F(VolumeTickTest, VolumeIsCountedWithTheTimeAndStoredWithItsRecord) {
    savePlan("Soir", kNoFree, "01:00:00", "19:00:00");
    ecrireini("Volume Soir", "mois", "2000000/1000000", option);
    ecrireini("Volume Soir", "go", "0,01", option);
    start();
    EXPECT_EQ(state.monthVolume, (Volume{2000000, 1000000}));
    EXPECT_EQ(state.dataAllowance, "0,01");
    counters.counters["ppp0"] = {5000000, 1000000};
    connectAt(21, 5, 33);
    counters.counters["ppp0"] = {6000000, 1500000};
    run(10);
    EXPECT_EQ(state.connectionVolume, (Volume{1000000, 500000}));
    EXPECT_EQ(state.monthVolume, (Volume{3000000, 1500000}));
    EXPECT_EQ(tmp("volume"), "1000000/500000");
    std::optional<MonthStatus> month = readMonthStatus(records.optionFile(), dir.path(), "Soir", clock);
    ASSERT_TRUE(month);
    EXPECT_EQ(month->volume, (Volume{3000000, 1500000}));
    EXPECT_EQ(month->volumeAllowanceBytes, 10000000u);
    EXPECT_EQ(month->volumeLeftBytes, 5500000u);
    EXPECT_EQ(month->projectedVolumeBytes, 17705360u);  // 7 days 21:05:43 of a 31-day month

    // A counter that goes down restarted: counting goes on from its new value, nothing is guessed.
    counters.counters["ppp0"] = {200000, 100000};
    run(1);
    counters.counters["ppp0"] = {700000, 100000};
    run(1);
    EXPECT_EQ(state.connectionVolume, (Volume{1500000, 500000}));
    // The connection moves to another interface; the one that went away keeps what it gave.
    counters.counters.erase("ppp0");
    counters.counters["wwan0"] = {0, 0};
    source.interfaces = {"wwan0"};
    run(1);
    counters.counters["wwan0"] = {1000000, 0};
    run(2);
    EXPECT_EQ(state.connectionVolume, (Volume{2500000, 500000}));
    ASSERT_FALSE(tray.tips.empty());
    EXPECT_EQ(tray.tips.back(),
              "TT: 01:00:14 | T: 00:00:14 | TR: 18:59:46\nSoir — hors forfait 0 €\n"
              "Volume du mois : 6 Mo — reste 4 Mo");

    hangUp();
    ASSERT_EQ(records.count(), 1);
    EXPECT_EQ(records.volumeAt(0), (Volume{2500000, 500000}));
    EXPECT_EQ(opt("Connexions Soir", "20261208210533"), "2500000/500000");
    EXPECT_EQ(opt("Volume Soir", "mois"), "4500000/1500000");

    // A connection whose interfaces give no counters (a source that names none, a system without
    // them) has an unknown volume, not 0, and leaves the month's as it was.
    source.interfaces = {};
    source.connected = true;
    run(3);
    source.connected = false;
    run(1);
    ASSERT_EQ(records.count(), 2);
    EXPECT_EQ(records.volumeAt(1), std::nullopt);
    EXPECT_EQ(opt("Volume Soir", "mois"), "4500000/1500000");
}

TEST_F(VolumeTickTest, FreePeriodCountsNoVolumeAndACrashLosesNoneOfIt) {
    savePlan("Nuit", "La Semaine/1/0/0/0/1/20/08:00:00/20:00:00", "00:00:00", "20:00:00");
    start();
    counters.counters["ppp0"] = {0, 0};
    connectAt(19, 59, 58);
    counters.counters["ppp0"] = {1000, 100};  // carried in the free period
    run(3);
    EXPECT_EQ(state.connectionTime, "20:00:01");
    counters.counters["ppp0"] = {5000, 300};
    run(5);
    EXPECT_EQ(state.connectionVolume, (Volume{4000, 200}));

    // Killed: the next start records the connection with the volume the crash state carries.
    std::unique_ptr<StartedProgram> again = restart();
    ASSERT_EQ(again->records.count(), 1);
    EXPECT_EQ(again->records.volumeAt(0), (Volume{4000, 200}));
    EXPECT_EQ(opt("Volume Nuit", "mois"), "4000/200");
}

}  // namespace
}  // namespace vq::test
