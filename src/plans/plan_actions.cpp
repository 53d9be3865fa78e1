#include "plans/plan_actions.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <tuple>
#include <utility>

#include "core/dates.h"
#include "core/duration.h"
#include "core/numbers.h"
#include "core/price.h"
#include "plans/plan_settings.h"
#include "records/option_file.h"

namespace vq {
namespace {

constexpr const char* kZeroDuration = "00:00:00";

}  // namespace

PlanActions::PlanActions(MainState& state, RecordStore& records, Dialogs& dialogs, const Clock& clock)
    : m_state(state), m_records(records), m_dialogs(dialogs), m_clock(clock) {}

void PlanActions::notify() {
    stateChanged();
}

bool PlanActions::savePlan() {
    const std::string plan = m_state.planName;
    if (std::optional<std::string> refusal = planNameRefusal(plan, m_dialogs)) {
        m_dialogs.show(*refusal, QT_TRANSLATE_NOOP("Varlotte", "Sauver"), DialogButtons::Ok,
                       DialogIcon::Exclamation);
        return false;
    }

    // Starting afresh clears the month the user has counted: not without asking.
    const bool hasRecords =
        std::any_of(m_records.lines().begin(), m_records.lines().end(), [&](const std::string& l) {
            const std::vector<std::string> fields = splitRecordLine(l);
            return fields.size() >= 4 && samePlan(fields[3], plan);
        });
    if (hasRecords &&
        m_dialogs.show(kSaveClearsRecordsQuestion, QT_TRANSLATE_NOOP("Varlotte", "Sauver"),
                       DialogButtons::YesNoDefaultNo, DialogIcon::Question) != DialogAnswer::Yes)
        return false;

    // The repairs are made on a copy: a save that cannot be stored leaves the panel as typed.
    MainState saved = m_state;
    saved.temps = normaliseAllowance(saved.temps2);
    if (saved.freePeriod == 0) {
        saved.payingDay.clear();
        saved.freeStart = kZeroDuration;
        saved.freeEnd = kZeroDuration;
    }
    saved.monthStartDay = repairMonthStartDay(saved.monthStartDay);
    const std::string record = planRecord(saved);
    const std::string allowanceLeft = fullAllowanceLeft(saved.temps);

    bool stored = false;
    if (OptionFile::valueStorable(record) && OptionFile::valueStorable(allowanceLeft) &&
        OptionFile::valueStorable(saved.dataAllowance)) {
        // The record and the reset totals replace the file together, so a failure leaves neither.
        stored = m_records.optionFile().write({OptionFile::planRecordValue(plan, record),
                                               planTotalValue(plan, PlanTotal::MonthTotal, kZeroDuration),
                                               planTotalValue(plan, PlanTotal::AllowanceLeft, allowanceLeft),
                                               planTotalValue(plan, PlanTotal::UsedUp, usedUpText(false)),
                                               planTotalValue(plan, PlanTotal::AmountDue, "0"),
                                               OptionFile::planVolumeValue(plan, {}),
                                               OptionFile::dataAllowanceValue(plan, saved.dataAllowance)});
    }
    if (!stored) {
        m_dialogs.show(QT_TRANSLATE_NOOP("Varlotte", "Le forfait n'a pas pu être enregistré."),
                       QT_TRANSLATE_NOOP("Varlotte", "Sauver"), DialogButtons::Ok, DialogIcon::Exclamation);
        return false;
    }

    m_state.temps = saved.temps;
    m_state.payingDay = saved.payingDay;
    m_state.freeStart = saved.freeStart;
    m_state.freeEnd = saved.freeEnd;
    m_state.monthStartDay = saved.monthStartDay;
    m_state.monthTotal = kZeroDuration;
    m_state.allowanceLeft = allowanceLeft;
    m_state.monthVolume = {};
    m_state.sansquestion = 1;
    notify();

    if (!deletefun()) {
        m_dialogs.show(
            QT_TRANSLATE_NOOP(
                "Varlotte", "Le forfait a été enregistré, mais ses connexions n'ont pas pu être supprimées."),
            QT_TRANSLATE_NOOP("Varlotte", "Sauver"), DialogButtons::Ok, DialogIcon::Exclamation);
        return true;
    }
    m_dialogs.show(QT_TRANSLATE_NOOP("Varlotte", "Les paramètres ont été sauvé"),
                   QT_TRANSLATE_NOOP("Varlotte", "Sauver"), DialogButtons::Ok, DialogIcon::None);
    return true;
}

IniValues PlanActions::totalsFrom(const std::string& plan, Date monthStart) const {
    // The records kept, in the order they were made.
    struct Kept {
        Date day;
        std::string time;
        std::int64_t seconds;
    };
    std::vector<Kept> kept;
    // The month's volume starts again as its time does: what the records kept measured.
    Volume volume;
    for (int i = 0; i < m_records.count(); ++i) {
        auto f = splitRecordLine(m_records.lines()[static_cast<std::size_t>(i)]);
        if (f.size() < 4 || !samePlan(f[3], plan))
            continue;
        const std::optional<Date> day = parseDateText(f[2]);
        if (day && !(*day < monthStart)) {
            kept.push_back({*day, f[1], durationSeconds(f[0]).value_or(0)});
            volume += m_records.volumeAt(i).value_or(Volume{});
        }
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
        return std::tie(a.day, a.time) < std::tie(b.day, b.time);
    });

    // Billed as the counting bills them: nothing while the allowance lasts, the part beyond it of the
    // connection that uses it up, and every later connection (or all, without allowance) whole.
    const std::int64_t allowance = allowanceHours(m_state.temps) * 3600;
    std::int64_t total = 0;
    double amount = 0;
    for (const Kept& k : kept) {
        const std::int64_t after = total + k.seconds;
        if (allowance == 0 || total >= allowance)
            amount += connectionPrice(durationFromSeconds(k.seconds), m_state.firstMinutePrice,
                                      m_state.minutePrice);
        else if (after >= allowance)
            amount += connectionPrice(durationFromSeconds(after - allowance), m_state.firstMinutePrice,
                                      m_state.minutePrice);
        total = after;
    }
    return {planTotalValue(plan, PlanTotal::MonthTotal, durationFromSeconds(total)),
            planTotalValue(plan, PlanTotal::AllowanceLeft,
                           allowance == 0 || total >= allowance ? kZeroDuration
                           : kept.empty()                       ? fullAllowanceLeft(m_state.temps)
                                                                : durationFromSeconds(allowance - total)),
            planTotalValue(plan, PlanTotal::AmountDue, formatDecimal(amount)),
            planTotalValue(plan, PlanTotal::UsedUp, usedUpText(allowance == 0 && total > 0)),
            OptionFile::planVolumeValue(plan, volume)};
}

bool PlanActions::deletefun(std::optional<Date> monthStart) {
    const bool silent = m_state.sansquestion == 1;
    m_state.sansquestion = 0;
    if (!silent && m_dialogs.show(QT_TRANSLATE_NOOP(
                                      "Varlotte", "Souhaitez vous  vraiment supprimer les enregistrements ?"),
                                  QT_TRANSLATE_NOOP("Varlotte", "Supression"), DialogButtons::YesNo,
                                  DialogIcon::None) != DialogAnswer::Yes)
        return false;

    const std::string plan = m_state.planName;
    IniValues reset;
    // A name that cannot be a section never had totals stored under it: only its records go.
    if (OptionFile::totalsStorable(plan)) {
        reset =
            monthStart
                ? totalsFrom(plan, *monthStart)
                : IniValues{planTotalValue(plan, PlanTotal::MonthTotal, kZeroDuration),
                            planTotalValue(plan, PlanTotal::AllowanceLeft, fullAllowanceLeft(m_state.temps)),
                            planTotalValue(plan, PlanTotal::AmountDue, "0"),
                            planTotalValue(plan, PlanTotal::UsedUp, usedUpText(false)),
                            OptionFile::planVolumeValue(plan, {})};
    }
    // The records and the totals they add up to are one replacement of the file: a removal that
    // cannot be written leaves both, and the list on screen, as they were.
    const bool done = m_records.retirer(plan, reset, monthStart);
    if (done) {
        m_state.monthTotal = reset.empty() ? kZeroDuration : reset[0].value;
        m_state.allowanceLeft = reset.empty() ? fullAllowanceLeft(m_state.temps) : reset[1].value;
        m_state.amountDue = reset.empty() ? "0" : reset[2].value;
        m_state.monthVolume = reset.empty() ? Volume{} : parseVolume(reset[4].value).value_or(Volume{});
    }
    notify();

    if (!done) {
        if (!silent)
            m_dialogs.show(QT_TRANSLATE_NOOP("Varlotte", "Les connexions n'ont pas pu être supprimées."),
                           QT_TRANSLATE_NOOP("Varlotte", "Suppression"), DialogButtons::Ok,
                           DialogIcon::Exclamation);
        return false;
    }
    if (!silent)
        m_dialogs.show(QT_TRANSLATE_NOOP("Varlotte", "Tout a été supprimé"),
                       QT_TRANSLATE_NOOP("Varlotte", "Suppression"), DialogButtons::Ok, DialogIcon::None);
    return true;
}

void PlanActions::repsup() {
    m_monthStarts.clear();
    std::optional<Date> last = parseDateText(m_records.optionFile().setting(Setting::LastStart));
    if (!last)
        return;
    const long days = daysBetween(*last, m_clock.today());
    // The month start day is compared as text with the day of the month written without a leading
    // zero, so "05", "0" or "abc" never match.
    std::deque<Date> starts;
    for (long i = 1; i <= days; ++i) {
        Date day = addDays(*last, i);
        if (m_state.monthStartDay != std::to_string(day.day))
            continue;
        starts.push_back(day);
        // After a long absence (or a clock that was far behind) only the latest starts are asked about.
        if (static_cast<int>(starts.size()) > kMaxMonthStartQuestions)
            starts.pop_front();
    }
    m_monthStarts.assign(starts.begin(), starts.end());
}

void PlanActions::askMonthStartQuestions() {
    const std::vector<Date> starts = std::exchange(m_monthStarts, {});
    for (const Date& start : starts) {
        if (m_dialogs.show(QT_TRANSLATE_NOOP(
                               "Varlotte",
                               "Vous commencez un nouveau mois de forfait, voulez vous supprimer toute les "
                               "informations concernant le dernier mois ?"),
                           QT_TRANSLATE_NOOP("Varlotte", "Début du mois"), DialogButtons::YesNo,
                           DialogIcon::None) == DialogAnswer::Yes)
            deletefun(start);
    }
}

}  // namespace vq
