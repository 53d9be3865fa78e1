// The 900 ms tick: detects the connection, opens, counts, prices and closes counted connections.
#include <algorithm>
#include <cstdint>
#include <string>

#include "core/duration.h"
#include "core/numbers.h"
#include "core/price.h"
#include "engine/engine.h"
#include "engine/tempo_file.h"
#include "plans/day_progress.h"
#include "plans/free_period.h"

namespace vq {
namespace {

const char* const kWarning =
    QT_TRANSLATE_NOOP("Varlotte", "Il vaudrait mieux arrêter, le forfait est dépassé.");
// Ticks come every 900 ms; a tick that finds much more time gone since the one before (the program
// was stopped, or the machine too busy to run it) cannot trust a connected state that the source may
// not have brought up to date yet.
constexpr std::int64_t kLongestTickGapMs = 3000;

}  // namespace

void Engine::tick() {
    // A box that waits, shown from a tick, would run a nested event loop in which the timer fires again.
    if (m_inTick)
        return;
    m_inTick = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_inTick};

    MainState& s = m_state;
    const std::int64_t nowMs = m_deps.clock.elapsedMs();
    const bool afterGap = m_lastTickMs >= 0 && nowMs - m_lastTickMs > kLongestTickGapMs;
    m_lastTickMs = nowMs;
    // Connections that ended but could not be stored are stored first; counting goes on meanwhile.
    const bool hadClosing = !m_closings.empty();
    if (hadClosing)
        storeClosings();
    // Nothing to count against before a plan with totals is shown.
    if (s.monthTotal.empty() || s.allowanceLeft.empty()) {
        if (hadClosing)
            notify();
        return;
    }
    progressbar(s.temps, s.monthTotal, s.progressMax, s.progressValue);
    recojour(s.payingDay, s.jourpayant);
    s.forfaitavant = s.planName;

    const std::string t = timeText(m_deps.clock.now());
    bool counting = false;
    const bool connected = m_deps.source.isConnected();
    // After a gap the connection counted is held where the last tick left it: the next tick, once
    // the source has caught up, either goes on counting (the connection stayed up all along) or
    // closes it at the length it had when it was last known to be up.
    if (connected && afterGap && s.etatconnexion == ConnectionState::Open) {
        s.connectionText = QT_TRANSLATE_NOOP("Varlotte", "Connecté");
        notify();
        return;
    }
    if (connected) {
        s.nomconnexion = m_deps.source.activeConnectionName();
        // A connection selects a plan only when a plan of its name is saved; any other billed
        // connection (a phone's hotspot) is counted under the plan in use.
        followConnectionName(true);
        if (m_deps.tray)
            m_deps.tray->setTip(trayTipText());
        if (s.planName.empty())
            setPlanName(s.forfaitavant);
        // The connection selected a plan that has no totals yet: there is nothing to count against,
        // and computing with its empty totals would store nonsense.
        if (s.monthTotal.empty() || s.allowanceLeft.empty()) {
            s.connectionText = QT_TRANSLATE_NOOP("Varlotte", "Connecté");
            notify();
            return;
        }
        counting = countable(t);
    }

    if (counting) {
        s.comptage = CountingState::Counted;
        bool opened = s.etatconnexion == ConnectionState::Closed;
        if (opened)
            openConnection(t);
        s.timer1Interval = kCheckpointIntervalMs;
        s.ouinon = true;
        price();
        if (opened) {
            // The figures go to the state file with the flag, so that a crash before the first
            // crash-state write cannot record the previous connection again.
            writeCrashState(true);
        } else {
            written(tempo::writeFlag(s.chemintempo, ConnectionFlag::Counting), "the connection flag",
                    s.chemintempo);
        }
    } else {
        closeConnection();
        if (!connected)
            followConnectionName(false);
    }

    s.connectionText = m_deps.source.isConnected() ? QT_TRANSLATE_NOOP("Varlotte", "Connecté")
                                                   : QT_TRANSLATE_NOOP("Varlotte", "Non connecté");
    if (s.comptage == CountingState::Counted)
        count();
    notify();
}

bool Engine::countable(const std::string& t) const {
    const MainState& s = m_state;
    return vq::countable({s.freeStart, s.freeEnd, s.payingDay, s.jourpayant},
                         weekdayNumber(m_deps.clock.today()), t);
}

void Engine::openConnection(const std::string& t) {
    MainState& s = m_state;
    s.heuredebut = t;
    s.etatconnexion = ConnectionState::Open;
    s.connectionDate = dateText(m_deps.clock.today());
    s.connectionTime = t;
    s.decalage = "00:00:00";
    m_measuredFrom = m_deps.clock.elapsedMs();
    const std::string left = planTotal(PlanTotal::AllowanceLeft);
    m_allowanceAtOpen.clear();
    if (vq::allowanceHours(s.temps) > 0 && s.allowanceLeft != "00:00:00" && isDurationText(left) &&
        left != "00:00:00")
        m_allowanceAtOpen = left;
    // The new connection has no length yet; pricing must not use the previous one's.
    s.connectionLength = "00:00:00";
    // Its volume is what the interfaces carry from now on. A free period that begins closes the
    // connection, and the next one opens when time counts again: volume counts exactly when time does.
    s.connectionVolume = {};
    if (m_meter)
        m_meter->start(m_deps.source.primaryInterfaces());
    if (s.versioninstallee != 0 && m_deps.update)
        m_deps.update->connectionOpened(s.versioninstallee);
}

void Engine::price() {
    MainState& s = m_state;
    if (s.allowanceLeft != "00:00:00" && vq::allowanceHours(s.temps) > 0)
        return;
    s.prixavant = planTotal(PlanTotal::AmountDue);
    // What earlier connections of the month owe, plus this one at the length the last tick showed:
    // the part of it beyond the allowance when it opened with allowance left, else all of it.
    s.amountDue = formatDecimal(connectionPrice(billedLength(s.connectionLength, m_allowanceAtOpen),
                                                s.firstMinutePrice, s.minutePrice) +
                                numberOrZero(s.prixavant));
}

void Engine::closeConnection() {
    MainState& s = m_state;
    s.timer1Interval = 0;
    s.comptage = CountingState::NotCounted;
    s.etatconnexion = ConnectionState::Closed;
    if (!s.ouinon)
        return;
    // A connection counted for less than a second (a network that flaps) leaves no record and
    // costs nothing: the plan's totals stay as stored.
    if (!isDurationText(s.connectionLength) || s.connectionLength == "00:00:00") {
        s.ouinon = false;
        showStoredTotals();
        s.connectionLength = "00:00:00";
        if (m_closings.empty())
            written(tempo::writeFlag(s.chemintempo, ConnectionFlag::NoneOpen), "the connection flag",
                    s.chemintempo);
        return;
    }
    // Priced at the length it is recorded with, as the records window would bill that record.
    price();
    s.ouinon = false;
    s.lastConnectionPlan = s.planName;
    // The final figures go to the state file, flag still Counting: until the record and the totals are
    // stored, a crash makes the next start store exactly what this closing stores.
    writeCrashState(true);
    std::optional<Volume> volume, monthVolume;
    if (measuring()) {
        if (m_meter->measured())
            volume = s.connectionVolume;
        monthVolume = s.monthVolume;
    }
    m_closings.push_back(ClosedConnection{
        s.planName, makeRecordLine(s.connectionLength, s.connectionTime, s.connectionDate, s.planName),
        s.monthTotal, s.allowanceLeft, numberTextOrZero(s.amountDue), volume, monthVolume});
    m_waitingChanged = true;
    storeClosings();
}

bool Engine::storeClosings() {
    MainState& s = m_state;
    while (!m_closings.empty() && storeClosedConnection()) {
        m_closings.pop_front();
        m_waitingChanged = true;
    }
    // Those still waiting go to the checkpoint, so that the next connection's figures, written over
    // the last one's, leave none of them to a crash; a list that was never written stays unwritten.
    if (m_waitingChanged && (!m_closings.empty() || m_waitingInCheckpoint != 0)) {
        std::vector<WaitingClosing> waiting;
        for (const ClosedConnection& c : m_closings)
            waiting.push_back({c.plan, c.line, c.total, c.left, c.amount, c.volume, c.monthVolume});
        if (written(tempo::writeWaiting(s.chemintempo, waiting), "the waiting connections", s.chemintempo)) {
            m_waitingChanged = false;
            m_waitingInCheckpoint = waiting.size();
        }
    } else {
        m_waitingChanged = false;
    }
    if (!m_closings.empty())
        return false;
    // A flag left at Counting is harmless now: the restore finds the records and stores nothing twice.
    // A connection opened meanwhile keeps it.
    if (s.etatconnexion != ConnectionState::Open)
        written(tempo::writeFlag(s.chemintempo, ConnectionFlag::NoneOpen), "the connection flag",
                s.chemintempo);
    return true;
}

std::string Engine::planTotal(PlanTotal total) const {
    for (auto it = m_closings.rbegin(); it != m_closings.rend(); ++it) {
        if (it->plan != m_state.planName)
            continue;
        if (total == PlanTotal::MonthTotal)
            return it->total;
        if (total == PlanTotal::AllowanceLeft)
            return it->left;
        if (total == PlanTotal::AmountDue)
            return it->amount;
        break;
    }
    return options().planTotal(m_state.planName, total);
}

Volume Engine::planVolume() const {
    for (auto it = m_closings.rbegin(); it != m_closings.rend(); ++it) {
        if (it->plan == m_state.planName && it->monthVolume)
            return *it->monthVolume;
    }
    return options().planVolume(m_state.planName);
}

void Engine::measureVolume() {
    MainState& s = m_state;
    if (!m_meter)
        return;
    // The interfaces are the source's answer from memory: no system call beyond the counter reads.
    m_meter->sample(m_deps.source.primaryInterfaces());
    s.connectionVolume = m_meter->totals();
    s.monthVolume = planVolume();
    s.monthVolume += s.connectionVolume;
}

// Stores the first waiting connection: its record and its totals in one replacement of the file.
// False while they cannot be written yet (the store keeps them and writes them later) or the record
// store is full: the record waits, and its totals with it, so that both stay in step.
bool Engine::storeClosedConnection() {
    MainState& s = m_state;
    ClosedConnection& c = m_closings.front();
    IniValues totals{planTotalValue(c.plan, PlanTotal::MonthTotal, c.total),
                     planTotalValue(c.plan, PlanTotal::AllowanceLeft, c.left),
                     planTotalValue(c.plan, PlanTotal::AmountDue, c.amount)};
    if (c.monthVolume && OptionFile::totalsStorable(c.plan))
        totals.push_back(OptionFile::planVolumeValue(c.plan, *c.monthVolume));
    if (!c.recordAdded) {
        if (m_deps.records.full()) {
            tell(Fault::StoreFull);
            return false;
        }
        c.recordAdded = true;
        const bool stored = m_deps.records.append(c.line, totals, c.volume);
        // A line the store refuses (a full store) leaves nothing behind: the totals go on their own.
        c.totalsAlone = !stored && m_deps.records.flush();
    }
    if (c.totalsAlone) {
        if (!written(options().write(totals), "the ended connection's totals", s.cheminoption))
            return false;
        c.totalsAlone = false;
    }
    return written(m_deps.records.flush(), "the ended connection's record and totals", s.cheminoption);
}

// At 23:59:59 the length so far becomes `decalage` and the connection is measured from midnight on,
// as the crash state has always carried it; the length itself does not change.
void Engine::carryMidnight() {
    MainState& s = m_state;
    s.decalage = connectionLength();
    s.heuredebut = "00:00:00";
    m_measuredFrom = m_deps.clock.elapsedMs();
    m_carriedOn = m_deps.clock.today();
}

std::string Engine::connectionLength() {
    const std::int64_t seconds =
        std::max<std::int64_t>(0, (m_deps.clock.elapsedMs() - m_measuredFrom) / 1000);
    return ajoutemps(durationFromSeconds(seconds), m_state.decalage);
}

void Engine::count() {
    MainState& s = m_state;
    s.connectionLength = connectionLength();
    measureVolume();
    std::string storedTotal = planTotal(PlanTotal::MonthTotal);
    if (isDurationText(storedTotal)) {
        s.monthTotal = ajoutemps(s.connectionLength, storedTotal);
    }
    allowanceStep();
}

void Engine::allowanceStep() {
    MainState& s = m_state;
    bool usedUp = s.allowanceLeft == "00:00:00";
    const double hours = static_cast<double>(vq::allowanceHours(s.temps));
    if (usedUp && hours > 0) {
        if (s.avertissement == 0)
            warn();
        return;  // stays at 00:00:00
    }
    if (usedUp && hours == 0) {
        written(options().setPlanTotal(s.planName, PlanTotal::UsedUp, usedUpText(true)),
                "the used-up allowance flag", s.cheminoption);
    } else {
        std::string allowance = planTotal(PlanTotal::AllowanceLeft);
        if (isDurationText(allowance)) {
            // A length beyond the allowance (a tick that missed the exact second) leaves nothing.
            s.allowanceLeft = compareDurations(s.connectionLength, allowance) >= 0
                                  ? "00:00:00"
                                  : Enlevetps(allowance, s.connectionLength);
        }
    }
    if (s.allowanceLeft == "00:00:00" && hours > 0 && s.avertissement == 0)
        warn();
}

// The warning never holds the tick: while the user reads it the connection goes on being counted,
// priced, written to the crash state and closed when it ends.
void Engine::warn() {
    m_state.avertissement = 1;
    notify();
    m_deps.dialogs.showWithoutWaiting(kWarning, QT_TRANSLATE_NOOP("Varlotte", "Oh"), DialogIcon::None);
}

}  // namespace vq
