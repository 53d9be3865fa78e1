/*
 * Runs the command-line mode end to end. Each test writes data files into a fresh folder, parses
 * an argument list, runs it against a fake clock, and compares the exit code with what lands on
 * the two streams. The cases cover the status as text and JSON, the checks on arguments, the
 * translations of the built program, and the refusal to export over the counter's own data files.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/fakes.h"

namespace vq {
namespace {

// The text status of the fixture's plan on 11/12/2026, in French.
constexpr const char* kFrenchStatus =
    "Forfait : Soir \"été\"\n"
    "Mois du forfait : du 01/12/2026 au 31/12/2026\n"
    "Temps utilisé : 10:00:00\n"
    "Temps restant : 10:00:00 sur 20:00:00\n"
    "Hors forfait : 0 €\n"
    "Connexion en cours : non\n"
    "Prévision fin de mois : 31:00:00, dépassement 11:00:00, 13,2 €\n"
    "Volume utilisé : 12,58 Go (reçu 12,35 Go, envoyé 234,57 Mo)\n"
    "Volume restant : 7,42 Go sur 20 Go\n"
    "Prévision du volume fin de mois : 39 Go, dépassement 19 Go\n";

// Holds the temporary data folder, the clock that runCommandLine is given for the date, and two
// string streams that stand in for standard output and standard error.
class CommandLineTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::FakeClock clock;
    std::ostringstream out, err;

    // Fixes the date at 11/12/2026, midnight, and writes one plan whose name carries quotes and an
    // accented letter, so the escaping of both the text and the JSON output is exercised. With
    // 10:00:00 used by then, the French forecast becomes 31:00:00, a 31/10 scaling.
    void SetUp() override {
        clock.date = {2026, 12, 11};
        clock.time = {0, 0, 0};
        test::writeFile(dir.file("option.ini"),
                        "[Typeconex]\nForfait=Soir \"été\"\n"
                        "[Forfaits]\nSoir \"été\"=/1/0,12/0,02/0/0/20/00:00:00/00:00:00\n"
                        "[Dernc Soir \"été\"]\ntemps=10:00:00\navf=10:00:00\nprix=0\n"
                        "[Volume Soir \"été\"]\nmois=12345678901/234567890\ngo=20\n");
    }
    // Empties both streams first, so each check sees only the output of its own call.
    int run(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        return runCommandLine(parseCommandLine(args), dir.path(), clock, out, err);
    }
};

TEST_F(CommandLineTest, StatusAsTextAndJsonWithTheConnectionBeingCounted) {
    ASSERT_EQ(run({"--status"}), kExitDone);
    EXPECT_EQ(out.str(), kFrenchStatus);

    // A counting copy keeps the figures of the open connection in the state file.
    test::writeFile(dir.file("tempo.ini"),
                    "[plantage]\nouinon=2\ntempstotal=20:30:00\ntempsrestant=00:00:00\nprix=0,72\n"
                    "volumemois=20000000000/1000000000\n");
    // With the state file flagged 2, the figures come from it rather than from the plan's section.
    // 20:30:00 gives 73800 used seconds against 72000 allowed, and 20000000000 received plus
    // 1000000000 sent use up the 20000000000-byte allowance. The projection applies the same 31/10
    // scaling: 73800 × 31 / 10 = 228780, which is 228780 − 72000 = 156780 over.
    ASSERT_EQ(run({"--status", "--json"}), kExitDone);
    EXPECT_EQ(
        out.str(),
        "{\"plan\": \"Soir \\\"été\\\"\", \"month_start\": \"2026-12-01\", \"month_end\": \"2026-12-31\", "
        "\"counting\": true, \"used_seconds\": 73800, \"allowance_seconds\": 72000, "
        "\"allowance_left_seconds\": 0, \"amount_due\": 0.72, \"received_bytes\": 20000000000, "
        "\"sent_bytes\": 1000000000, \"volume_allowance_bytes\": 20000000000, \"volume_left_bytes\": 0, "
        "\"projection\": {\"used_seconds\": 228780, \"overrun_seconds\": 156780, \"amount_due\": 52.38, "
        "\"volume_bytes\": 65100000000}}\n");
    EXPECT_EQ(err.str(), "");
}

TEST_F(CommandLineTest, RefusesBadArguments) {
    // Bare session and platform options stay with the graphical program. Any unknown dashed word
    // switches to the command line, even after them, so that it can be refused.
    EXPECT_FALSE(wantsCommandLine({}));
    EXPECT_FALSE(wantsCommandLine({"-platform", "offscreen", "-session", "x"}));
    EXPECT_TRUE(wantsCommandLine({"-session", "x", "--statu"}));
    EXPECT_TRUE(wantsCommandLine({"-h"}));
    // Each list is a misspelled or lone option, two actions at once, a missing or invalid value,
    // an option foreign to its action, or a stray word. Every one must give the usage exit, a
    // message starting with the program name, and nothing on standard output.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--statu"},
                                               {"--json"},
                                               {"--status", "--export-csv", "a.csv"},
                                               {"--export-csv"},
                                               {"--export-csv", "a.csv", "--month", "2026-13"},
                                               {"--status", "--month", "2026-12"},
                                               {"--export-csv", "a.csv", "--json"},
                                               {"--status", "--plan"},
                                               {"--status", "extra"},
                                               {"--version", "extra"}}) {
        EXPECT_EQ(run(args), kExitUsage) << args[0];
        EXPECT_EQ(err.str().rfind("Varlotte : ", 0), 0u) << err.str();
        EXPECT_EQ(out.str(), "");
    }
    // A help request wins over any action given with it.
    EXPECT_EQ(run({"--status", "--help"}), kExitDone);
    EXPECT_EQ(out.str(), commandLineHelp());
    EXPECT_EQ(run({"--version"}), kExitDone);
    EXPECT_EQ(out.str(), "Varlotte Qyr 3.23\n");
    // An unknown plan is a failure rather than a usage error, and the message names the folder
    // that was searched.
    EXPECT_EQ(run({"--status", "--plan", "Inconnu"}), kExitFailed);
    EXPECT_EQ(err.str(), "Varlotte : forfait « Inconnu » inconnu (dans " + dir.path() + ").\n");
    EXPECT_EQ(run({"--export-csv", dir.file("absent/out.csv")}), kExitFailed);
    EXPECT_NE(err.str().find("absent/out.csv"), std::string::npos);
}

#if defined(VQ_PROGRAM) && !defined(_WIN32)
// The program itself speaks the user's language: English under an English locale, French as written
// under French and under a locale without a translation. Its copy here reads this folder's data, on
// the fixture's date.
TEST_F(CommandLineTest, TheProgramSpeaksTheUsersLanguage) {
    // The built program is copied with its translations folder into the temporary folder, so a run
    // reads this folder's data files.
    const std::filesystem::path program(VQ_PROGRAM);
    std::filesystem::copy_file(program, dir.file("varlotte"));
    std::filesystem::copy(program.parent_path() / "translations", dir.file("translations"));
    // Runs the copy under the given locale with standard error merged into the returned text, and
    // expects exit status zero. The preloaded libfaketime pins the wall clock to the fixture's
    // date. verify_asan_link_order=0 stops a sanitized build from rejecting that preload.
    const auto shell = [this](const std::string& locale, const std::string& args) {
        // The clock stands still on the fixture's date (an ASan build lets libfaketime come first).
        const std::string command =
            "LC_ALL=" + locale +
            " LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 FAKETIME='2026-12-11 00:00:00'"
            " ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 '" +
            dir.file("varlotte") + "' " + args + " 2>&1";
        std::string text;
        // A null pipe skips the read loop, and the check below then fails.
        FILE* pipe = popen(command.c_str(), "r");
        for (int c = pipe ? std::fgetc(pipe) : EOF; c != EOF; c = std::fgetc(pipe))
            text += static_cast<char>(c);
        EXPECT_TRUE(pipe && pclose(pipe) == 0) << command;
        return text;
    };
    // Under English the figures stay those of the French status; only the wording, decimal points
    // and GB/MB units change.
    EXPECT_EQ(shell("en_US.UTF-8", "--status"),
              "Plan: Soir \"été\"\n"
              "Plan month: 01/12/2026 to 31/12/2026\n"
              "Time used: 10:00:00\n"
              "Time left: 10:00:00 of 20:00:00\n"
              "Beyond the plan: 0 €\n"
              "Connection open: no\n"
              "End-of-month forecast: 31:00:00, overrun 11:00:00, 13.2 €\n"
              "Data used: 12.58 GB (received 12.35 GB, sent 234.57 MB)\n"
              "Data left: 7.42 GB of 20 GB\n"
              "End-of-month data forecast: 39 GB, overrun 19 GB\n");
    EXPECT_EQ(
        shell("en_US.UTF-8", "--help").rfind("Usage:\n  varlotte                  starts the counter\n", 0),
        0u);
    EXPECT_EQ(shell("fr_FR.UTF-8", "--status"), kFrenchStatus);
    for (const char* locale : {"fr_FR.UTF-8", "C.UTF-8"})
        EXPECT_EQ(shell(locale, "--help")
                      .rfind("Utilisation :\n  varlotte                  lance le compteur\n", 0),
                  0u)
            << locale;
}
#endif

// Each target names option.ini or tempo.ini, directly, in another letter case, or through a link.
// Every one must be refused with the same message and leave both files byte for byte as they were.
TEST_F(CommandLineTest, ExportNeverReplacesTheDataFiles) {
    test::writeFile(dir.file("tempo.ini"), "[plantage]\nouinon=1\n");
    const std::string option = test::readFile(dir.file("option.ini"));
    std::filesystem::create_directory(dir.file("liens"));
    std::vector<std::string> targets{dir.file("option.ini"), dir.file("Option.ini"), dir.file("TEMPO.INI")};
#ifndef _WIN32
    // Links to a data file or to its folder (the Windows build's tests run where links cannot be made).
    std::filesystem::create_symlink(dir.file("option.ini"), dir.file("liens/option.csv"));
    std::filesystem::create_directory_symlink(dir.path(), dir.file("liens/donnees"));
    targets.push_back(dir.file("liens/option.csv"));
    targets.push_back(dir.file("liens/donnees/tempo.ini"));
#endif
    for (const std::string& target : targets) {
        EXPECT_EQ(run({"--export-csv", target}), kExitFailed) << target;
        EXPECT_EQ(err.str(), "Varlotte : « " + target +
                                 " » est un fichier de données du compteur : l'export ne le remplace pas.\n");
    }
    EXPECT_EQ(test::readFile(dir.file("option.ini")), option);
    EXPECT_EQ(test::readFile(dir.file("tempo.ini")), "[plantage]\nouinon=1\n");
#ifndef _WIN32
    EXPECT_FALSE(std::filesystem::exists(dir.file("Option.ini")));  // one name whatever its case there
#endif
    // Another folder's file of that name is only a file.
    EXPECT_EQ(run({"--export-csv", dir.file("liens/option.ini")}), kExitDone);
}

}  // namespace
}  // namespace vq
