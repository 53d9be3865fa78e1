#include "engine/engine.h"

#include <iterator>
#include <optional>
#include <utility>

#include "core/duration.h"
#include "core/numbers.h"
#include "core/utf8.h"
#include "engine/tempo_file.h"
#include "plans/day_progress.h"
#include "records/record_editor.h"

namespace vq {
namespace {

const char* const kOptionUnwritable = QT_TRANSLATE_NOOP(
    "Varlotte",
    "Impossible d'écrire dans « option.ini » (disque plein ou fichier protégé). Le comptage continue : "
    "les connexions terminées attendent et y seront enregistrées dès que l'écriture sera possible.");
const char* const kTempoUnwritable = QT_TRANSLATE_NOOP(
    "Varlotte",
    "Impossible d'écrire dans « tempo.ini ». Le comptage continue, mais si le programme s'arrêtait "
    "brutalement, la connexion en cours serait perdue.");

}  // namespace

Engine::Engine(MainState& state, Deps deps, std::string dataFolder)
    : m_state(state), m_deps(deps), m_dataFolder(std::move(dataFolder)) {
    if (m_deps.counters)
        m_meter.emplace(*m_deps.counters);
}

void Engine::notify() {
    stateChanged();
}

void Engine::startUp() {
    MainState& s = m_state;
    s.sansquestion = 0;
    s.cheminoption = option::filePath(m_dataFolder);
    s.chemintempo = tempo::filePath(m_dataFolder);

    // The version is a 16-bit number; anything else leaves the update check off.
    std::optional<long long> version = parseWhole(options().setting(Setting::Version));
    if (version && *version >= -32768 && *version <= 32767)
        s.versioninstallee = static_cast<int>(*version);

    readProfiles();

    if (m_hooks.lireskin)
        m_hooks.lireskin();

    // Restored connections keep the flag until they are stored, so that a crash restores them again.
    if (!restoreInterruptedConnection())
        written(tempo::writeFlag(s.chemintempo, ConnectionFlag::NoneOpen), "the connection flag",
                s.chemintempo);

    s.connectionDate = dateText(m_deps.clock.today());
    s.connectionTime = timeText(m_deps.clock.now());

    setPlanName(options().setting(Setting::PlanInUse));
    loadPlanRecord();
    s.temps2 = s.temps;
    s.monthTotal = planTotal(PlanTotal::MonthTotal);
    s.monthVolume = planVolume();
    setPlanName(options().setting(Setting::PlanInUse));

    if (m_hooks.repsup)
        m_hooks.repsup();

    if (options().planTotal(s.planName, PlanTotal::UsedUp) == usedUpText(true))
        s.allowanceLeft = "00:00:00";
    else
        s.allowanceLeft = planTotal(PlanTotal::AllowanceLeft);
    s.ouinon = false;
    s.etatconnexion = ConnectionState::Closed;
    s.prixavant = planTotal(PlanTotal::AmountDue);
    s.amountDue = s.prixavant;
    written(options().setSetting(Setting::LastStart, dateTimeText(m_deps.clock.today(), m_deps.clock.now())),
            "the start date", s.cheminoption);

    s.timer2Interval = kTickIntervalMs;
    s.timer1Interval = 0;
    if (m_deps.tray)
        m_deps.tray->setTip(trayTipText());
    notify();
}

void Engine::readProfiles() {
    MainState& s = m_state;
    s.profiles.clear();
    for (std::string& name : m_deps.source.profileNames()) {
        if (s.profiles.size() == kMaxProfiles)
            break;
        s.profiles.push_back(std::move(name));
    }
}

void Engine::profilesChanged() {
    readProfiles();
    notify();
}

// Fills the plan fields from the plan record, field by field; fields the record lacks stay as they are.
void Engine::loadPlanRecord() {
    MainState& s = m_state;
    std::string record = options().planRecord(s.planName);
    if (record.empty())
        return;
    std::vector<std::string> f = option::splitPlanRecord(record);
    // The amount due the record holds is the one shown when the plan was last saved; what the plan
    // owes now is its "prix" (loadPlan).
    std::string* targets[] = {&s.payingDay, &s.monthStartDay, &s.firstMinutePrice, &s.minutePrice};
    for (std::size_t i = 0; i < std::size(targets) && i < f.size(); ++i)
        *targets[i] = f[i];
    if (!isDayBoxText(s.payingDay))
        s.payingDay.clear();  // the day box shows one of its days or nothing
    if (f.size() > option::kFreePeriodField) {
        // A free-period flag that is not a whole number is skipped like any failing step.
        std::optional<long long> check = parseWhole(f[option::kFreePeriodField]);
        if (check && *check >= -32768 && *check <= 32767)
            s.freePeriod = static_cast<int>(*check);
    }
    if (f.size() > option::kAllowanceField)
        s.temps = f[option::kAllowanceField];
    if (f.size() > option::kFreeStartField)
        s.freeStart = f[option::kFreeStartField];
    if (f.size() > option::kFreeEndField)
        s.freeEnd = f[option::kFreeEndField];
    s.dataAllowance = options().dataAllowance(s.planName);
}

void Engine::setPlanName(const std::string& name) {
    MainState& s = m_state;
    if (name == s.planName)
        return;
    // A counted connection belongs to the plan it was counted on: it ends there, counted up to now,
    // and the next counting tick opens a new one on the new plan.
    if (s.etatconnexion == ConnectionState::Open && s.ouinon && !s.monthTotal.empty() &&
        !s.allowanceLeft.empty()) {
        count();
        price();
        closeConnection();
    }
    s.planName = name;
    loadPlan();
}

void Engine::loadPlan() {
    MainState& s = m_state;
    loadPlanRecord();
    showStoredTotals();
    s.temps2 = s.temps;
}

void Engine::showStoredTotals() {
    MainState& s = m_state;
    s.monthTotal = planTotal(PlanTotal::MonthTotal);
    s.allowanceLeft = planTotal(PlanTotal::AllowanceLeft);
    s.amountDue = numberTextOrZero(planTotal(PlanTotal::AmountDue));
    s.monthVolume = planVolume();
}

std::string Engine::planNamedBy(const std::string& connection) const {
    if (connection.empty() || options().planRecord(connection).empty())
        return {};
    return options().planSpelling(connection);
}

void Engine::followConnectionName(bool connected) {
    MainState& s = m_state;
    const std::string named = connected ? planNamedBy(s.nomconnexion) : std::string();
    if (!named.empty()) {
        if (named != s.planName && !m_planBeforeNamed)
            m_planBeforeNamed = s.planName;
        setPlanName(named);
    } else if (m_planBeforeNamed) {
        setPlanName(*std::exchange(m_planBeforeNamed, std::nullopt));
    }
}

bool Engine::written(bool ok, const char* what, const std::string& file) {
    const bool wasFailing = m_failingWrites.count(what) != 0;
    if (ok && wasFailing) {
        m_failingWrites.erase(what);
        m_deps.log.info(Log::Topic::Store, std::string("Wrote ") + what + " to " + file + " again");
    } else if (!ok && !wasFailing) {
        m_failingWrites.insert(what);
        m_deps.log.warning(Log::Topic::Store, std::string("Could not write ") + what + " to " + file +
                                                  " (full disk or folder not writable)");
    }
    if (!ok)
        tell(file == m_state.chemintempo ? Fault::TempoFileUnwritable : Fault::OptionFileUnwritable);
    return ok;
}

void Engine::tell(Fault fault) {
    if (!m_told.insert(fault).second)
        return;
    const char* text = fault == Fault::StoreFull             ? kFullStoreMessage
                       : fault == Fault::TempoFileUnwritable ? kTempoUnwritable
                                                             : kOptionUnwritable;
    m_deps.dialogs.showWithoutWaiting(text, "", DialogIcon::Exclamation);
}

std::string Engine::trayTipText() const {
    // The counters' line as the notification area of old kept it, 63 characters at most; below it
    // what they are counted against: the plan and what it owes beyond its allowance.
    const Translator& t = m_deps.dialogs;
    std::string tip = fillText(t.localized(QT_TRANSLATE_NOOP("Varlotte", "TT: %1 | T: %2 | TR: %3")),
                               {m_state.monthTotal, m_state.connectionLength, m_state.allowanceLeft});
    tip.resize(utf8::firstBytes(tip, 63).size());
    if (!m_state.planName.empty())
        tip += "\n" + fillText(t.localized(QT_TRANSLATE_NOOP("Varlotte", "%1 — hors forfait %2")),
                               {m_state.planName, eurosText(numberOrZero(m_state.amountDue))});
    // Where volume is measured, the month's, and what is left of the plan's data allowance.
    if (measuring()) {
        const std::uint64_t used = m_state.monthVolume.total();
        tip += "\n" + fillText(t.localized(QT_TRANSLATE_NOOP("Varlotte", "Volume du mois : %1")),
                               {bytesText(used, t)});
        if (const std::uint64_t allowance = allowanceBytes(m_state.dataAllowance); allowance > 0)
            tip += fillText(t.localized(QT_TRANSLATE_NOOP("Varlotte", " — reste %1")),
                            {bytesText(allowance > used ? allowance - used : 0, t)});
    }
    return tip;
}

std::string Engine::planName() const {
    return m_state.planName;
}

void Engine::selectPlan(const std::string& name) {
    setPlanName(name);
    notify();
}

std::string Engine::allowanceHours() const {
    return m_state.temps;
}

std::string Engine::monthTotal() const {
    return m_state.monthTotal;
}

std::string Engine::allowanceLeft() const {
    return m_state.allowanceLeft;
}

void Engine::setMonthTotal(const std::string& total) {
    m_state.monthTotal = total;
    notify();
}

void Engine::setAllowanceLeft(const std::string& value) {
    m_state.allowanceLeft = value;
    notify();
}

std::string Engine::firstMinutePrice() const {
    return m_state.firstMinutePrice;
}

std::string Engine::minutePrice() const {
    return m_state.minutePrice;
}

void Engine::setMonthVolume(const Volume& volume) {
    // While a connection is counted, the next tick adds it to the stored month volume again.
    m_state.monthVolume = volume;
    notify();
}

void Engine::setAmountDue(const std::string& amount) {
    m_state.amountDue = amount;
    notify();
}

}  // namespace vq
