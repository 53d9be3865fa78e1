/*
 * Tests how the engine restores a connection that a killed program left in tempo.ini, and how it
 * writes that state while a connection is open. The shared EngineTest fixture supplies the files,
 * clock, state and engine. A test saves a plan, leaves a crash state and calls start(). It then
 * checks the new record, the counter, the plan totals, the shown state and the flag, which goes
 * back to 1. The last tests kill and restart the program to check that each connection is recorded
 * exactly once.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"
#include "support/engine_fixture.h"

namespace vq::test {
namespace {

using namespace std::string_literals;

class CrashStateTest : public EngineTest {
protected:
    // Seeds three records under keys 1 to 3 and sets the counter to 3.
    void threeRecords() {
        for (int k = 1; k <= 3; ++k)
            ecrireini("Enregistrement", std::to_string(k),
                      recordLine("00:01:00", "10:00:00", "01/12/2026", "Soir"), option);
        ecrireini("nbdent", "n°", "3", option);
    }
};

TEST_F(CrashStateTest, InterruptedConnectionBecomesARecordAndTheTotals) {
    // The state as this program leaves it (either flag), and as the Windows version's files hold it.
    const struct {
        std::string flag, file;  // `file` empty: written by this program
    } forms[] = {
        {"2", ""},
        {"3", ""},
        {"Windows-1252, blanks of every kind, NUL-ended names and values",
         "[plantage]\r\n\v ouinon = 2\f\r\ntempspass\xE9=\t00:42:10 \x1A\r\ntempstotal=05:42:10\0 junk\r\n"
         "tempsrestant=14:17:50\r\ndate=07/12/2026\r\nheuredep\0x=21:05:33\r\nprix=0,5\r\n\x1A"s},
        {"UTF-16LE",
         utf16leFile(u"[plantage]\r\nouinon=3\r\ntempspassé=00:42:10\r\ntempstotal=05:42:10\r\n"
                     u"tempsrestant=14:17:50\r\ndate=07/12/2026\r\nheuredep=21:05:33\r\nprix=0,5\r\n")},
    };
    // Flags 2 and 3 are both restored. So are state files with CR LF line ends, blanks of every
    // kind, names and values cut at a NUL, and UTF-16LE text.
    for (const auto& [flag, file] : forms) {
        SCOPED_TRACE(file.empty() ? "ouinon " + flag : flag);
        // State, plan and records are reset for each form, so that no form relies on an earlier
        // one.
        state = MainState{};
        savePlan("Soir", kNoFree, "05:00:00", "15:00:00", "0");
        threeRecords();
        // Key 4 already exists but is empty. The restored record still takes key 4, and the count
        // comes to 4.
        ecrireini("Enregistrement", "4", "", option);
        if (file.empty())
            leaveCrashState(flag);
        else
            writeFile(tempo, file);
        bool skinLoadedFirst = false;
        // The hook sees the counter still at 3, which shows that the skin is loaded before the
        // crash connection is restored.
        engine.hooks().lireskin = [&] { skinLoadedFirst = opt("nbdent", "n°") == "3"; };
        start();
        EXPECT_TRUE(skinLoadedFirst);
        EXPECT_EQ(opt("nbdent", "n°"), "4");
        EXPECT_EQ(opt("Enregistrement", "4"), recordLine("00:42:10", "21:05:33", "07/12/2026", "Soir"));
        EXPECT_EQ(records.count(), 4);
        // The totals are taken from the file itself: 05:00:00 + 00:42:10 = 05:42:10, and 15:00:00
        // - 00:42:10 = 14:17:50.
        EXPECT_EQ(totals("Soir"), "05:42:10 14:17:50");
        EXPECT_EQ(opt("Dernc Soir", "prix"), "0,5");
        EXPECT_EQ(opt("Dernc Soir", "forfaitdep"), "2");
        EXPECT_EQ(state.lastConnectionPlan, "Soir");
        EXPECT_EQ(shownTotals(), "05:42:10 14:17:50");
        EXPECT_EQ(state.amountDue, "0,5");
        EXPECT_EQ(tmp("ouinon"), "1");
    }
}

TEST_F(CrashStateTest, NothingIsRestoredAfterACleanCloseOrFromFiguresThatAreNoDurations) {
    savePlan("Soir", kNoFree, "05:00:00", "15:00:00");
    threeRecords();
    leaveCrashState("1");
    start();
    EXPECT_EQ(opt("nbdent", "n°"), "3");
    EXPECT_EQ(opt("Dernc Soir", "temps"), "05:00:00");

    state = MainState{};
    leaveCrashState("2");
    // Flag 2 with an empty tempstotal is not a duration, so nothing is restored. The flag is still
    // reset to 1.
    ecrireini("plantage", "tempstotal", "", tempo);
    start();
    EXPECT_EQ(opt("nbdent", "n°"), "3");
    EXPECT_EQ(opt("Dernc Soir", "temps"), "05:00:00");
    EXPECT_EQ(tmp("ouinon"), "1");
}

TEST_F(CrashStateTest, MissingOrUnreadableCounterUsesTheNextFreeKey) {
    savePlan("Soir", kNoFree, "05:00:00", "15:00:00");
    leaveCrashState("2");
    // With no records and no counter, the restored connection goes to key 1 and the counter
    // becomes 1.
    start();  // no records at all
    EXPECT_EQ(opt("nbdent", "n°"), "1");
    EXPECT_EQ(opt("Enregistrement", "1"), recordLine("00:42:10", "21:05:33", "07/12/2026", "Soir"));

    state = MainState{};
    ecrireini("Enregistrement", "0", recordLine("00:05:00", "09:00:00", "01/12/2026", "Soir"), option);
    ecrireini("Enregistrement", "1", "", option);
    // Key 0 holds a record, key 1 is empty and the counter is unreadable. The restored connection
    // goes to key 1, after the record at key 0.
    ecrireini("nbdent", "n°", "abc", option);
    leaveCrashState("2");
    ecrireini("plantage", "tempspassé", "00:00:07", tempo);
    start();
    EXPECT_EQ(opt("nbdent", "n°"), "1");
    Lines lines = storedRecords();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 8), "00:05:00");
    EXPECT_EQ(lines[1].substr(0, 8), "00:00:07");
}

TEST_F(CrashStateTest, WriterKeepsTheOpenConnectionsFigures) {
    savePlan("Soir", "/1/0,1/0,1/0,3/0/00/00:00:00/00:00:00", "05:00:00", "00:00:00", "0,3");
    start();
    // No connection is open yet, so the checkpoint leaves tempo.ini without figures.
    engine.writeCheckpoint();  // not running: writes nothing
    EXPECT_EQ(tmp("tempspassé"), "");
    connectAt(21, 5, 33);
    run(70);
    EXPECT_EQ(tmp("ouinon"), "2");
    // 70 seconds are written as 00:01:10. The total is the saved 05:00:00 plus that: 05:01:10.
    EXPECT_EQ(tmp("tempspassé"), "00:01:10");
    EXPECT_EQ(tmp("tempstotal"), "05:01:10");
    EXPECT_EQ(tmp("tempsrestant"), "00:00:00");
    EXPECT_EQ(tmp("date"), "08/12/2026");
    EXPECT_EQ(tmp("heuredep"), "21:05:33");
    // The stored price must match the amount due that the program shows.
    EXPECT_EQ(tmp("prix"), state.amountDue);
    EXPECT_EQ(state.amountDue, "0,5");
    EXPECT_EQ(opt("Typeconex", "Forfait"), "Soir");
}

TEST_F(CrashStateTest, KilledProgramRecordsTheConnectionOnceAtTheNextStart) {
    savePlan("Soir", kNoFree, "01:00:00", "19:00:00");
    start();
    connectAt(20, 0, 0);
    run(30);
    hangUp();  // first connection closed and recorded
    source.connected = true;
    at(21, 0, 0);
    // The engine marks the connection as open, but no checkpoint is written before the simulated
    // kill.
    engine.tick();  // a second one opens and the program dies before any crash-state write

    // The first is not recorded again, and the second, dead within its first second, leaves nothing.
    std::unique_ptr<StartedProgram> restarted = restart();
    // After the restart only the first, properly closed connection is on record, and the month
    // total includes its 30 seconds once.
    EXPECT_EQ(storedRecords(), Lines{recordLine("00:00:30", "20:00:00", "08/12/2026", "Soir")});
    EXPECT_EQ(opt("Dernc Soir", "temps"), "01:00:30");

    // A longer one, killed after the writer ran: recorded with the last figures shown.
    restarted->engine.tick();
    // 95 ticks, each followed by a checkpoint, bring the length to 95 s, which is 00:01:35.
    for (int i = 0; i < 95; ++i) {
        clock.advance(1);
        restarted->engine.tick();
        restarted->engine.writeCheckpoint();
    }
    const MainState shown = restarted->state;
    std::unique_ptr<StartedProgram> third = restart();
    const Lines lines = storedRecords();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(shown.connectionLength, "00:01:35");
    EXPECT_EQ(lines[1], recordLine("00:01:35", "21:00:00", "08/12/2026", "Soir"));
    // 01:00:30 + 00:01:35 = 01:02:05, and the plan's 20 h less that leaves 18:57:55.
    EXPECT_EQ(shown.monthTotal, "01:02:05");
    EXPECT_EQ(shown.allowanceLeft, "18:57:55");
    EXPECT_EQ(totals("Soir"), "01:02:05 18:57:55");
    // The third start restores the connection with exactly the figures last shown, and shows the
    // same month total.
    EXPECT_EQ(third->state.monthTotal, "01:02:05");
}

}  // namespace
}  // namespace vq::test
