// Hand-broken "option.ini" and "tempo.ini": the program starts on each, counts and closes a
// connection, and writes the files again without losing a record that could still be read.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/ini_store.h"
#include "support/engine_fixture.h"

namespace vq::test {
namespace {

// Every record in these cases has the same date and plan, so only the length and the start time
// tell them apart.
std::string record(const std::string& length, const std::string& start) {
    return recordLine(length, start, "01/12/2026", "Maison");
}

// A plan with its totals, as the settings panel saves it.
const std::string kPlan =
    "[Typeconex]\nForfait=Maison\nVersion=0\n"
    "[Forfaits]\nMaison=/1/0/0/0/0/20/00:00:00/00:00:00\n"
    "[Dernc Maison]\ntemps=01:00:00\navf=19:00:00\nprix=0\nforfaitdep=2\n";

// The [nbdent] counter comes first and is taken as text, followed by three records under keys 1 to
// 3.
std::string records(const std::string& counter) {
    return "[nbdent]\nn°=" + counter + "\n[Enregistrement]\n1=" + record("00:10:00", "09:00:00") +
           "\n2=" + record("00:20:00", "10:00:00") + "\n3=" + record("00:30:00", "11:00:00") + "\n";
}

// The same seed always gives the same bytes, so a failing case can be reproduced exactly.
std::string garbage(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(rng() % 256);
    return bytes;
}

// A flag of 1 is the state after a clean close, so by default no crash connection is restored.
const std::string kGoodTempo =
    "[plantage]\nouinon=1\ntempspassé=00:01:00\ntempstotal=01:01:00\ntempsrestant=18:59:00\n"
    "date=01/12/2026\nheuredep=08:00:00\nprix=0\n";

// The records of records(), as the loader finds them in a sound file.
const std::vector<std::string> kThree = {record("00:10:00", "09:00:00"), record("00:20:00", "10:00:00"),
                                         record("00:30:00", "11:00:00")};

struct Case {
    const char* name;
    std::string option;
    std::string tempo;
    // The expected records after the load, in file order. They are also the base to which the
    // counted connection is added at the end.
    std::vector<std::string> kept = kThree;  // the records the loader finds in it
};

// The three sound records followed by one extra line that is expected in the result.
std::vector<std::string> threeAnd(const std::string& fourth) {
    std::vector<std::string> lines = kThree;
    lines.push_back(fourth);
    return lines;
}

std::vector<Case> corpus() {
    const std::string full = kPlan + records("3");
    std::string hugeLine(1 << 20, 'A');
    return {
        {"truncated in the middle of a record line",
         full.substr(0, full.size() - 20),
         kGoodTempo,
         {kThree[0], kThree[1], kThree[2].substr(0, kThree[2].size() - 19)}},
        {"truncated in a section header",
         kPlan + "[Enregistrement]\n1=" + record("00:10:00", "09:00:00") + "\n[nbd",
         kGoodTempo,
         {kThree[0]}},
        {"binary garbage between sections", kPlan + garbage(4096, 7) + "\n" + records("3"), kGoodTempo},
        {"binary garbage after the records", full + garbage(4096, 11), kGoodTempo},
        // A line is read up to its first NUL.
        {"NUL bytes inside a record",
         kPlan + records("3").replace(40, 1, std::string(3, '\0')),
         kGoodTempo,
         {"00:10:", kThree[1], kThree[2]}},
        {"a line of one megabyte", kPlan + hugeLine + "\n" + records("3"), kGoodTempo},
        // A line is read back to 254 characters.
        {"a record of one megabyte", full + "4=" + hugeLine + "\n", kGoodTempo,
         threeAnd(std::string(254, 'A'))},
        // A byte that is not UTF-8 is read as Windows-1252: "Ã".
        {"a truncated UTF-8 sequence in a record", full + "4=00:01:00" + kSep + "12:00:00" + kSep + "\xC3",
         kGoodTempo, threeAnd("00:01:00" + kSep + "12:00:00" + kSep + "\xC3\x83")},
        {"a truncated UTF-8 sequence in a key", kPlan + records("3") + "n\xC2=9\n", kGoodTempo},
        {"flag 2 with garbage figures", full,
         "[plantage]\nouinon=2\ntempspassé=abc\ntempstotal=25:99:99\ntempsrestant=\xff\xfe\ndate=\x01\n"
         "heuredep=99:99:99\nprix=NaN\n"},
        {"flag 2 with truncated figures", full, "[plantage]\nouinon=2\ntempspassé=00:42:10\ntempstotal=01:4"},
        {"state file of binary garbage", full, garbage(2048, 3)},
        {"state file truncated in its section header", full, "[planta"},
    };
}

// Each case gets its own folder. The test first loads the records as the files stand, then starts
// the program, counts a short connection, closes it and loads the records again.
TEST(BrokenFilesTest, StartCountAndCloseKeepEveryReadableRecord) {
    for (const Case& c : corpus()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string option = dir.file("option.ini"), tempo = dir.file("tempo.ini");
        writeFile(option, c.option);
        writeFile(tempo, c.tempo);
        clearIniCache();
        RecordStore before(option);
        before.load();
        EXPECT_EQ(before.lines(), c.kept);
        EXPECT_EQ(lireini("Dernc Maison", "temps", option), "01:00:00");

        FakeClock clock;
        FakeDialogs dialogs;
        ScriptedSource source;
        StartedProgram program(dir.path(), clock, source, dialogs);
        // Starting the program must reset the flag to the clean state, even when the state file
        // was garbage.
        EXPECT_EQ(lireini("plantage", "ouinon", tempo), "1");
        source.connected = true;
        clock.time = TimeOfDay{20, 0, 0};
        // Twelve connected ticks, one second apart, run from 20:00:00 to 20:00:11, with a
        // checkpoint after each. The tick at 20:00:12 sees the hang-up.
        for (int i = 0; i < 12; ++i) {
            program.engine.tick();
            program.engine.writeCheckpoint();
            clock.advance(1);
        }
        source.connected = false;
        program.engine.tick();

        clearIniCache();
        RecordStore after(option);
        after.load();
        std::vector<std::string> expected = c.kept;
        // The new record holds 11 seconds and the fake clock's date. It is appended after every
        // record that could be read.
        expected.push_back(recordLine("00:00:11", "20:00:00", "08/12/2026", "Maison"));
        EXPECT_EQ(after.lines(), expected);
        // The month total grows from 01:00:00 by the same 11 seconds.
        EXPECT_EQ(lireini("Dernc Maison", "temps", option), "01:00:11");
        EXPECT_EQ(lireini("plantage", "ouinon", tempo), "1");
        EXPECT_EQ(lireini("Typeconex", "Forfait", option), "Maison");
    }
}

}  // namespace
}  // namespace vq::test
