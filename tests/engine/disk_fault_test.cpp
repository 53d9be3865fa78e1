// A full disk or a folder that cannot be written: nothing crashes, no file is left half written, and
// what could not be stored is stored, once, by the first write that succeeds.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#ifdef __linux__
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include "records/record_editor.h"
#include "support/engine_fixture.h"

namespace vq::test {
namespace {

#ifdef __linux__
// A RAM-backed file system of a few pages mounted over a folder, which a filler file can take whole.
class TinyDisk {
public:
    explicit TinyDisk(std::string folder) : m_folder(std::move(folder)) {}
    ~TinyDisk() {
        if (m_mounted)
            umount2(m_folder.c_str(), MNT_DETACH);
    }
    // "" once mounted, else the reason it could not be.
    std::string mount() {
        if (geteuid() != 0)
            return "mounting a file system needs root (CI runs this test as root)";
        if (::mount("vq-tiny-disk", m_folder.c_str(), "tmpfs", 0, "size=64k") != 0)
            return std::string("mount -t tmpfs failed: ") + std::strerror(errno);
        m_mounted = true;
        return {};
    }
    // Writes the filler until the file system says it is full; false if it never does.
    bool fill() {
        const int fd = ::open(filler().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return false;
        const std::string page(4096, 'x');
        for (std::size_t chunk : {page.size(), std::size_t{1}}) {
            while (::write(fd, page.data(), chunk) == static_cast<ssize_t>(chunk)) {
            }
        }
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }
    void makeRoom() { std::filesystem::remove(filler()); }
    std::string filler() const { return m_folder + "/filler"; }

private:
    std::string m_folder;
    bool m_mounted = false;
};

std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}
#endif

const std::string kTempoUnwritable =
    "Impossible d'écrire dans « tempo.ini ». Le comptage continue, mais si le programme "
    "s'arrêtait brutalement, la connexion en cours serait perdue.";
const std::string kOptionUnwritable =
    "Impossible d'écrire dans « option.ini » (disque plein ou fichier protégé). Le comptage continue : "
    "les connexions terminées attendent et y seront enregistrées dès que l'écriture sera possible.";

class DiskFaultTest : public EngineTest {
protected:
    DiskFaultTest() : EngineTest(true) {
        source.interfaces = {"ppp0"};
        counters.counters["ppp0"] = {0, 0};
    }
    void TearDown() override { setIniWriteFailureForTesting(false); }

    // The warning logged when `what` could not be written to `file`.
    static std::string cannotWrite(const std::string& what, const std::string& file) {
        return "warning: Could not write " + what + " to " + file + " (full disk or folder not writable)";
    }
    void counted(int seconds) {
        connectAt(20, 0, 0);
        run(seconds);
    }
};

TEST_F(DiskFaultTest, ConnectionEndingOnAFullDiskIsStoredOnceWhenTheDiskHasRoom) {
    savePlan("Soir", kNoFree, "01:00:00", "19:00:00");
    start();
    counted(30);
    // A start and thirty healthy ticks log nothing.
    EXPECT_EQ(log.lines, Lines{});
    const std::string optionBefore = readFile(option), tempoBefore = readFile(tempo);

    setIniWriteFailureForTesting(true);
    source.connected = false;
    run(5);
    // The failed writes are logged once each, not on every tick that tries them again.
    EXPECT_EQ(log.lines, (Lines{cannotWrite("the ended connection's record and totals", option),
                                cannotWrite("the waiting connections", tempo)}));
    // Nothing written, nothing lost: the files are whole and the connection waits in memory.
    EXPECT_EQ(readFile(option), optionBefore);
    EXPECT_EQ(readFile(tempo), tempoBefore);
    EXPECT_EQ(tmp("ouinon"), "2");  // a crash now restores it
    EXPECT_TRUE(engine.closedConnectionPending());

    // Counting goes on: a later connection is counted on top of the first and waits behind it, in
    // the checkpoint once that can be written.
    connectFor(3);
    EXPECT_EQ(state.etatconnexion, ConnectionState::Open);
    EXPECT_EQ(state.monthTotal, "01:00:32");
    hangUp();
    setIniWriteFailureForTesting(false);
    connectFor(1);  // the closings are stored before anything else
    EXPECT_FALSE(engine.closedConnectionPending());
    EXPECT_EQ(storedRecords(), (Lines{recordLine("00:00:30", "20:00:00", "08/12/2026", "Soir"),
                                      recordLine("00:00:02", "20:00:36", "08/12/2026", "Soir")}));
    EXPECT_EQ(opt("nbdent", "n°"), "2");
    EXPECT_EQ(totals("Soir"), "01:00:32 18:59:28");
    EXPECT_EQ(tmp("ouinon"), "2");  // the connection opened on that tick
    hangUp();
    EXPECT_EQ(tmp("ouinon"), "1");
    EXPECT_EQ(storedRecords().size(), 2u);  // that one lasted less than a second: no record
    // Each fault was told once.
    EXPECT_EQ(dialogs.texts(), (Lines{kOptionUnwritable, kTempoUnwritable}));
}

// A full record store keeps the record waiting with its totals (the month total stays in step with the
// records), tells once, and counts on; the connections waiting are in the checkpoint, in order, so that
// a program killed meanwhile stores each once when there is room.
TEST_F(DiskFaultTest, AFullStoreKeepsConnectionsWaitingInTheCheckpointUntilThereIsRoom) {
    savePlan("Soir", kNoFree, "01:00:00", "19:00:00");
    std::string store = "[nbdent]\nn°=32767\n[Enregistrement]\n";
    for (int k = 1; k <= 32767; ++k)
        store += std::to_string(k) + "=r" + std::to_string(k) + "\n";
    writeFile(option, readFile(option) + store);
    start();
    connectAt(20, 0, 0);
    counters.counters["ppp0"] = {1000, 100};
    run(10);
    hangUp();
    connectFor(3);
    hangUp();
    EXPECT_EQ(state.monthTotal, "01:00:12");
    EXPECT_EQ(opt("Dernc Soir", "temps"), "01:00:00");
    EXPECT_EQ(lireini("attente", "nombre", tempo), "2");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "La liste des connexions est pleine (32767 connexions) : supprimez-en avant d'en ajouter.");

    // Killed; the next start takes them in, and stores them once records were removed.
    auto again = restart();
    EXPECT_TRUE(again->engine.closedConnectionPending());
    ASSERT_TRUE(again->records.removeAt(0));
    ASSERT_TRUE(again->records.removeAt(0));
    again->engine.tick();
    EXPECT_FALSE(again->engine.closedConnectionPending());
    const std::vector<std::string> stored = storedRecords();
    ASSERT_EQ(stored.size(), 32767u);
    EXPECT_EQ(stored[32765], recordLine("00:00:10", "20:00:00", "08/12/2026", "Soir"));
    EXPECT_EQ(stored[32766], recordLine("00:00:02", "20:00:12", "08/12/2026", "Soir"));
    EXPECT_EQ(totals("Soir"), "01:00:12 18:59:48");
    // Their volumes waited with them.
    EXPECT_EQ(again->records.volumeAt(32765), (Volume{1000, 100}));
    EXPECT_EQ(again->records.volumeAt(32766), (Volume{0, 0}));
    EXPECT_EQ(opt("Volume Soir", "mois"), "1000/100");
    EXPECT_EQ(lireini("attente", "nombre", tempo), "0");
    EXPECT_EQ(tmp("ouinon"), "1");
}

// The same on a disk that is really full: replacing a file fails with ENOSPC, the store says so, and
// neither the records already stored nor the totals are lost.
TEST_F(DiskFaultTest, OnARealFullDiskNothingStoredIsLostAndTheConnectionIsStoredLater) {
#ifndef __linux__
    GTEST_SKIP() << "a RAM-backed file system is mounted on Linux only";
#else
    TinyDisk disk(dir.path());
    if (const std::string why = disk.mount(); !why.empty())
        VQ_CANNOT_RUN_HERE("no tiny file system on " + dir.path() + ": " + why);
    const std::string before = recordLine("01:00:00", "09:00:00", "01/12/2026", "Soir");
    savePlan("Soir", kNoFree, "01:00:00", "19:00:00");
    ecrireini("Enregistrement", "1", before, option);
    ecrireini("nbdent", "n°", "1", option);
    start();
    counted(30);
    const std::string optionBefore = readFile(option), tempoBefore = readFile(tempo);

    ASSERT_TRUE(disk.fill()) << "the file system never filled up";
    EXPECT_FALSE(ecrireini("Typeconex", "Essai", "1", option));
    source.connected = false;
    run(5);
    EXPECT_EQ(readFile(option), optionBefore);
    EXPECT_EQ(readFile(tempo), tempoBefore);
    EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"filler", "option.ini", "tempo.ini"}));
    EXPECT_TRUE(engine.closedConnectionPending());
    EXPECT_EQ(tmp("ouinon"), "2");

    disk.makeRoom();
    run(1);
    EXPECT_FALSE(engine.closedConnectionPending());
    EXPECT_EQ(storedRecords(), (Lines{before, recordLine("00:00:30", "20:00:00", "08/12/2026", "Soir")}));
    EXPECT_EQ(totals("Soir"), "01:00:30 18:59:30");
    EXPECT_EQ(opt("Typeconex", "Essai"), "");
    EXPECT_EQ(tmp("ouinon"), "1");
#endif
}

TEST_F(DiskFaultTest, KilledWhileTheEndedConnectionWaitsItIsRestoredOnce) {
    savePlan("Soir", kNoFree, "01:00:00", "19:00:00");
    start();
    counted(20);
    setIniWriteFailureForTesting(true);
    source.connected = false;
    run(2);
    setIniWriteFailureForTesting(false);

    // Killed here. The next start restores the figures of the last crash-state write.
    restart();
    ASSERT_EQ(storedRecords(), Lines{recordLine("00:00:20", "20:00:00", "08/12/2026", "Soir")});
    EXPECT_EQ(opt("Dernc Soir", "temps"), "01:00:20");
    EXPECT_EQ(tmp("ouinon"), "1");
}

TEST_F(DiskFaultTest, RestoreOnAFullDiskKeepsTheFlagAndIsStoredLater) {
    savePlan("Soir", kNoFree, "05:00:00", "15:00:00");
    leaveCrashState("2", "0");
    const std::string optionBefore = readFile(option);

    setIniWriteFailureForTesting(true);
    start();
    EXPECT_EQ(log.lines,
              (Lines{cannotWrite("the ended connection's record and totals", option),
                     cannotWrite("the waiting connections", tempo), cannotWrite("the start date", option)}));
    EXPECT_EQ(readFile(option), optionBefore);
    EXPECT_EQ(tmp("ouinon"), "2");
    EXPECT_TRUE(engine.closedConnectionPending());
    run(2);  // still full
    // The user is told once of each file, not on every tick that tries again.
    EXPECT_EQ(dialogs.texts(), (Lines{kOptionUnwritable, kTempoUnwritable}));

    setIniWriteFailureForTesting(false);
    run(1);
    EXPECT_FALSE(engine.closedConnectionPending());
    const std::string record = recordLine("00:42:10", "21:05:33", "07/12/2026", "Soir");
    EXPECT_EQ(storedRecords(), Lines{record});
    EXPECT_EQ(opt("Dernc Soir", "temps"), "05:42:10");
    EXPECT_EQ(tmp("ouinon"), "1");
    // A later start finds nothing more to restore.
    state = MainState{};
    start();
    EXPECT_EQ(storedRecords(), Lines{record});
}

// A "tempo.ini" that cannot be written (here a folder) turns the crash recovery off: the user is
// told once, and every connection is still counted and stored.
TEST_F(DiskFaultTest, AnUnusableStateFileIsToldOnceAndCountingGoesOn) {
    savePlan("Soir", kNoFree, "01:00:00", "19:00:00");
    std::filesystem::create_directory(tempo);
    start();
    counted(10);
    hangUp();
    connectFor(5);
    hangUp();
    EXPECT_EQ(storedRecords().size(), 2u);
    EXPECT_EQ(opt("Dernc Soir", "temps"), "01:00:14");
    EXPECT_EQ(dialogs.texts(), Lines{kTempoUnwritable});
}

// Records changed while the disk is full are written, with the totals they imply, by the first
// write that succeeds; until then the editor works on the values it could not write.
TEST_F(DiskFaultTest, RecordEditsOnAFullDiskAreWrittenWithTheirTotalsLater) {
    savePlan("Soir", kNoFree, "01:00:00", "19:00:00");
    ecrireini("Enregistrement", "1", recordLine("01:00:00", "09:00:00", "01/12/2026", "Soir"), option);
    ecrireini("nbdent", "n°", "1", option);
    start();
    RecordEditor editor(records, engine, dialogs);
    const std::string optionBefore = readFile(option);

    setIniWriteFailureForTesting(true);
    RecordsRows rows;
    for (const char* d : {"00:10:00", "00:20:00"}) {
        editor.openAddRow(rows, clock);
        rows.addDuration = d;
        ASSERT_TRUE(editor.add(rows));
    }
    EXPECT_EQ(readFile(option), optionBefore);
    EXPECT_EQ(records.count(), 3);
    EXPECT_EQ(state.monthTotal, "01:30:00");

    setIniWriteFailureForTesting(false);
    editor.select(rows, 0);
    ASSERT_TRUE(editor.remove(rows));
    EXPECT_EQ(storedRecords().size(), 2u);
    EXPECT_EQ(totals("Soir"), "00:30:00 19:30:00");
}

}  // namespace
}  // namespace vq::test
