#pragma once
// A whole engine over a fresh data folder, with a fake clock, fake boxes, a scripted connection and
// a log that keeps what it is told.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ini_store.h"
#include "engine/engine.h"
#include "records/record_store.h"
#include "support/fakes.h"
#include "support/port_fakes.h"

namespace vq::test {

// The separator between a record's fields, and a saved plan of 20 hours with no free period.
inline const std::string kSep = "     |     ";
inline const std::string kNoFree = "/1/0/0/0/0/20/00:00:00/00:00:00";

// Lines of a file or of the record store, in order.
using Lines = std::vector<std::string>;

// A record's line as the store keeps it: its four fields joined by kSep.
inline std::string recordLine(const std::string& duration, const std::string& start, const std::string& date,
                              const std::string& plan) {
    return duration + kSep + start + kSep + date + kSep + plan;
}

// A program started on a data folder as main starts it: its own state, records and engine.
struct StartedProgram {
    MainState state;
    RecordStore records;
    Engine engine;
    StartedProgram(const std::string& folder, Clock& clock, ConnectionSource& source, Dialogs& dialogs)
        : records(folder + "/option.ini"),
          engine(state, Engine::Deps{clock, source, dialogs, records, nullptr, nullptr}, folder) {
        records.load();
        engine.startUp();
    }
};

class EngineTest : public ::testing::Test {
protected:
    // With `measureVolume`, the engine reads `counters`.
    explicit EngineTest(bool measureVolume = false) : measured(measureVolume ? &counters : nullptr) {}

    TempDir dir;
    std::string option = dir.file("option.ini");
    std::string tempo = dir.file("tempo.ini");
    FakeClock clock;
    FakeDialogs dialogs;
    ScriptedSource source;
    RecordingTray tray;
    RecordingUpdate update;
    RecordingLog log;
    FakeByteCounters counters;
    ByteCounters* measured;
    RecordStore records{option};
    MainState state;
    Engine engine{state, Engine::Deps{clock, source, dialogs, records, &tray, &update, log, measured},
                  dir.path()};

    std::string opt(const std::string& section, const std::string& key) {
        return lireini(section, key, option);
    }
    std::string tmp(const std::string& key) { return lireini("plantage", key, tempo); }
    // The month total and allowance left the main window shows, and those a plan has stored.
    std::string shownTotals() const { return state.monthTotal + " " + state.allowanceLeft; }
    std::string totals(const std::string& plan) {
        return opt("Dernc " + plan, "temps") + " " + opt("Dernc " + plan, "avf");
    }

    // A saved plan as the settings panel stores it, with its totals, selected as the last used plan.
    void savePlan(const std::string& name, const std::string& record, const std::string& temps,
                  const std::string& avf, const std::string& prix = "0",
                  const std::string& forfaitdep = "2") {
        ecrireini("Forfaits", name, record, option);
        ecrireini("Dernc " + name, "temps", temps, option);
        ecrireini("Dernc " + name, "avf", avf, option);
        ecrireini("Dernc " + name, "prix", prix, option);
        ecrireini("Dernc " + name, "forfaitdep", forfaitdep, option);
        ecrireini("Typeconex", "Forfait", name, option);
    }

    // The crash state a program killed while counting a 42:10 connection on 07/12/2026 leaves.
    void leaveCrashState(const std::string& flag, const std::string& prix = "0,5") {
        ecrireini("plantage", "ouinon", flag, tempo);
        ecrireini("plantage", "tempspassé", "00:42:10", tempo);
        ecrireini("plantage", "tempstotal", "05:42:10", tempo);
        ecrireini("plantage", "tempsrestant", "14:17:50", tempo);
        ecrireini("plantage", "date", "07/12/2026", tempo);
        ecrireini("plantage", "heuredep", "21:05:33", tempo);
        ecrireini("plantage", "prix", prix, tempo);
    }

    void start() {
        records.load();
        engine.startUp();
    }

    // A second program started on the folder as it is now, as after a kill of the first.
    std::unique_ptr<StartedProgram> restart() {
        return std::make_unique<StartedProgram>(dir.path(), clock, source, dialogs);
    }

    void at(int h, int m, int s) { clock.time = TimeOfDay{h, m, s}; }

    // Ticks once a second until the clock has moved on by `seconds`. The crash-state writer runs in
    // the second 23:59:59 and after the last tick (each of its runs replaces a file, which is slow).
    void run(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            clock.advance(1);
            engine.tick();
            if (state.timer1Interval != 0 && (i == seconds - 1 || clock.time == TimeOfDay{23, 59, 59}))
                engine.writeCheckpoint();
        }
    }
    void tick() {
        engine.tick();
        if (state.timer1Interval != 0)
            engine.writeCheckpoint();
    }
    // A connection that opens at h:m:s, seen by its first tick; one that closes, seen a second later.
    void connectAt(int h, int m, int s) {
        source.connected = true;
        at(h, m, s);
        tick();
    }
    // A connection that opens at the clock's time and runs for `seconds`.
    void connectFor(int seconds) {
        source.connected = true;
        run(seconds);
    }
    void hangUp() {
        source.connected = false;
        run(1);
    }

    Lines storedRecords() {
        RecordStore fresh(option);
        fresh.load();
        return fresh.lines();
    }
};

}  // namespace vq::test
