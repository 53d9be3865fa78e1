// The crash state: the open connection's figures in "tempo.ini", and their restore at start-up.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/duration.h"
#include "core/numbers.h"
#include "engine/engine.h"
#include "engine/tempo_file.h"

namespace vq {
namespace {

// The figures of an open connection change every second. Each rewrite is in place at once for a
// start after a crash; waiting for the disk on every one of them would cost most of the program's
// processor time while it counts, so they reach the disk at least this often, and a power loss
// takes away at most this much more of the connection than a crash does. Five seconds is well
// within the time the system itself keeps written data in memory (thirty seconds by default on
// Linux) and a small part of any connection. Changes of the flag are always flushed at once.
constexpr std::chrono::seconds kFiguresFlushedEvery{5};

}  // namespace

void Engine::writeCheckpoint() {
    MainState& s = m_state;
    if (s.timer1Interval == 0 || s.etatconnexion != ConnectionState::Open)
        return;
    // A plan without totals is selected: the last figures written stay the ones to restore.
    if (s.monthTotal.empty() || s.allowanceLeft.empty())
        return;
    if (timeText(m_deps.clock.now()) == "23:59:59" && !(m_deps.clock.today() == m_carriedOn))
        carryMidnight();
    writeCrashState(false);
}

void Engine::writeCrashState(bool withOpenFlag) {
    MainState& s = m_state;
    // The plan name first: the restore files the figures under it.
    written(options().setSetting(Setting::PlanInUse, s.planName), "the plan in use", s.cheminoption);

    CrashFigures figures{s.connectionLength, s.monthTotal,     s.allowanceLeft,
                         s.connectionDate,   s.connectionTime, s.amountDue};
    if (measuring()) {
        if (m_meter->measured())
            figures.volume = s.connectionVolume;
        figures.monthVolume = s.monthVolume;
    }
    if (withOpenFlag) {
        // Opening or closing: what a restore must find even after a power loss.
        written(tempo::writeFlag(s.chemintempo, ConnectionFlag::Counting, &figures), "the crash state",
                s.chemintempo);
    } else {
        written(tempo::writeFigures(s.chemintempo, figures, kFiguresFlushedEvery), "the crash state",
                s.chemintempo);
    }
}

namespace {

// True when `stored` records the connection `line` describes: same length, start time, date and
// plan (a program killed and started again within one second may count a second connection that
// starts in the same second, but not one of the same length as well).
bool sameConnection(const std::string& stored, const std::string& line) {
    std::vector<std::string> a = splitRecordLine(stored);
    std::vector<std::string> b = splitRecordLine(line);
    return a.size() >= 4 && b.size() >= 4 && a[0] == b[0] && a[1] == b[1] && a[2] == b[2] &&
           samePlan(a[3], b[3]);
}

}  // namespace

// Takes in the ended connections the checkpoint lists as waiting, then turns the connection a crash
// (or an update, EndedForUpdate, only ever written while a connection is counted) interrupted into a
// record and the plan's totals, as its closing would have, and stores them in order. A connection
// already recorded is left alone: its closing (or an earlier restore) stored it and was cut short
// before the checkpoint said so. True when the checkpoint had any to take in.
bool Engine::restoreInterruptedConnection() {
    MainState& s = m_state;
    const bool open = tempo::leftOpen(tempo::readFlag(s.chemintempo));
    std::vector<WaitingClosing> waiting = tempo::readWaiting(s.chemintempo);
    if (!open && waiting.empty())
        return false;
    m_waitingInCheckpoint = waiting.size();
    // The records go after the ones already stored, whether or not the window has listed them yet.
    m_deps.records.load();
    const auto known = [this](const std::string& line) {
        const std::vector<std::string>& stored = m_deps.records.lines();
        for (auto it = stored.rbegin(); it != stored.rend(); ++it) {
            if (sameConnection(*it, line))
                return true;
        }
        return std::any_of(m_closings.begin(), m_closings.end(),
                           [&line](const ClosedConnection& c) { return sameConnection(c.line, line); });
    };
    // Figures that are not durations cannot be a connection; storing them would spoil the totals.
    for (WaitingClosing& w : waiting) {
        if (isDurationText(w.monthTotal) && isDurationText(w.allowanceLeft) && !known(w.line))
            m_closings.push_back(ClosedConnection{std::move(w.plan), std::move(w.line),
                                                  std::move(w.monthTotal), std::move(w.allowanceLeft),
                                                  numberTextOrZero(w.amountDue), w.volume, w.monthVolume});
    }
    CrashFigures f = tempo::readFigures(s.chemintempo);
    // A connection counted for less than a second leaves no record and costs nothing, as its closing
    // would have.
    if (open && isDurationText(f.length) && f.length != "00:00:00" && isDurationText(f.monthTotal) &&
        isDurationText(f.allowanceLeft)) {
        setPlanName(options().setting(Setting::PlanInUse));
        std::string line = makeRecordLine(f.length, f.startTime, f.date, s.planName);
        if (!known(line)) {
            s.lastConnectionPlan = s.planName;
            // Its volume is the one the figures carry, up to the last second written.
            m_closings.push_back(ClosedConnection{s.planName, std::move(line), std::move(f.monthTotal),
                                                  std::move(f.allowanceLeft), numberTextOrZero(f.amountDue),
                                                  f.volume, f.monthVolume});
        }
    }
    if (m_closings.empty() && m_waitingInCheckpoint == 0)
        return false;
    m_waitingChanged = true;
    storeClosings();
    return true;
}

}  // namespace vq
