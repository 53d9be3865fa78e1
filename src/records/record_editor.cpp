#include "records/record_editor.h"

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/dates.h"
#include "core/duration.h"
#include "core/numbers.h"
#include "core/price.h"
#include "core/utf8.h"
#include "records/option_file.h"

namespace vq {
namespace {

constexpr const char* kZero = "00:00:00";

std::string hoursDuration(long long hours) {
    std::string h = std::to_string(hours);
    if (h.size() < 2)
        h.insert(0, "0");
    return h + ":00:00";
}

auto durationKey(std::string_view d) {
    long seconds = 0;
    if (d.size() >= 2) {
        auto s = parseWhole(d.substr(d.size() - 2));
        seconds = s ? static_cast<long>(*s) : 0;
    }
    return std::make_tuple(durationHours(d), durationMinutes(d), seconds);
}

// The allowance left once `d` is taken from `avf`. When `d` is the larger, the allowance is overrun:
// the result is then the overrun itself, a duration that is never "00:00:00", so that the overage
// check that follows finds the allowance run out and bills the time beyond it.
std::string allowanceLeftAfter(const std::string& avf, const std::string& d) {
    if (durationKey(d) > durationKey(avf))
        return Enlevetps(d, avf);
    return Enlevetps(avf, d);
}

}  // namespace

RecordEditor::RecordEditor(RecordStore& store, MainWindowPort& main, Dialogs& dialogs)
    : m_store(store), m_main(main), m_dialogs(dialogs) {}

void RecordEditor::select(RecordsRows& rows, int position) const {
    if (position < 0 || position >= m_store.count()) {
        rows.selected = -1;
        return;
    }
    rows.selected = position;
    const std::string& line = m_store.lines()[static_cast<std::size_t>(position)];
    auto fields = splitRecordLine(line);
    if (fields.size() < 4)
        return;
    rows.editDuration = fields[0];
    rows.editStartTime = fields[1];
    rows.editDate = fields[2];
    rows.editPlan = fields[3];
    // While the edit row is open it always stands for the selected record.
    if (rows.editRowEnabled) {
        rows.formerPlan = fields[3];
        rows.formerDuration = fields[0];
        rows.formerLine = line;
    }
}

void RecordEditor::openAddRow(RecordsRows& rows, const Clock& clock) const {
    rows.addConfirmEnabled = true;
    rows.addRowEnabled = true;
    rows.addDuration = kZero;
    rows.addStartTime = timeText(clock.now());
    rows.addDate = dateText(clock.today());
    rows.addPlan = m_main.planName();
}

void RecordEditor::openEditRow(RecordsRows& rows) const {
    if (rows.selected < 0 || rows.selected >= m_store.count())
        return;
    const std::string& line = m_store.lines()[static_cast<std::size_t>(rows.selected)];
    auto fields = splitRecordLine(line);
    if (fields.size() < 4)
        return;
    rows.formerPlan = fields[3];
    rows.formerDuration = fields[0];
    rows.formerLine = line;
    rows.editRowEnabled = true;
    rows.editConfirmEnabled = true;
}

bool RecordEditor::add(RecordsRows& rows) {
    if (!rows.addConfirmEnabled)
        return false;
    if (m_store.full()) {
        m_dialogs.show(kFullStoreMessage, kAppTitle, DialogButtons::Ok, DialogIcon::Exclamation);
        return false;
    }
    if (verifhor(rows.addDuration, m_dialogs) == 0 || !fieldsAcceptable(rows.addDate, rows.addPlan))
        return false;
    rows.addConfirmEnabled = false;
    const std::string line = makeRecordLine(rows.addDuration, rows.addStartTime, rows.addDate, rows.addPlan);
    if (!lineLongEnough(line))
        return false;
    rows.addRowEnabled = false;

    const std::string plan = rows.addPlan;
    const std::string d = rows.addDuration;
    // An add goes by the stored allowance left, not by the main window's allowance test.
    const double prixRead = countIn(rows, plan, d, total(plan, PlanTotal::AllowanceLeft) != kZero);
    // The main window stays on the plan in use: a record of another plan changes that plan's
    // totals, never the plan that the next connection counts on.
    rows.addStartTime.clear();
    rows.addDate.clear();
    rows.addDuration.clear();
    rows.addPlan.clear();
    refreshMainWindow();
    overageCheck(rows, plan, prixRead);
    m_store.append(line, m_pending);
    m_pending.clear();
    return true;
}

bool RecordEditor::modify(RecordsRows& rows) {
    if (!rows.editConfirmEnabled)
        return false;
    // The figures taken back must be those of the record that is replaced.
    if (rows.selected < 0 || rows.selected >= m_store.count() ||
        m_store.lines()[static_cast<std::size_t>(rows.selected)] != rows.formerLine)
        return false;
    if (verifhor(rows.editDuration, m_dialogs) == 0 || !fieldsAcceptable(rows.editDate, rows.editPlan))
        return false;
    const std::string line =
        makeRecordLine(rows.editDuration, rows.editStartTime, rows.editDate, rows.editPlan);
    if (!lineLongEnough(line))
        return false;

    // Take the former record back out of its plan.
    takeBack(rows, rows.formerPlan, rows.formerDuration);
    // Its volume goes with it to its new plan.
    if (const std::optional<Volume> volume = m_store.volumeAt(rows.selected);
        volume && !samePlan(rows.formerPlan, rows.editPlan)) {
        moveVolume(rows.formerPlan, *volume, false);
        moveVolume(rows.editPlan, *volume, true);
    }

    // Count the new one in its plan.
    const std::string plan = rows.editPlan;
    const std::string d = rows.editDuration;
    const double prixRead = countIn(rows, plan, d, allowanceTest(plan));

    refreshMainWindow();
    rows.editRowEnabled = false;
    rows.editConfirmEnabled = false;
    overageCheck(rows, plan, prixRead);
    m_store.replace(rows.selected, line, m_pending);
    m_pending.clear();
    rows.formerLine = line;
    return true;
}

bool RecordEditor::remove(RecordsRows& rows) {
    if (rows.selected < 0 || rows.selected >= m_store.count())
        return false;
    const int position = rows.selected;
    // The figures taken back are the stored record's own, not whatever the open edit row holds.
    auto fields = splitRecordLine(m_store.lines()[static_cast<std::size_t>(position)]);
    if (fields.size() >= 4) {
        takeBack(rows, fields[3], fields[0]);
        if (const std::optional<Volume> volume = m_store.volumeAt(position))
            moveVolume(fields[3], *volume, false);
    }
    m_store.removeAt(position, m_pending);
    m_pending.clear();
    refreshMainWindow();
    // Nothing is selected afterwards and the edit row is empty and closed, so that a second click
    // (the second half of a double click) removes nothing more.
    rows.selected = -1;
    rows.editDuration.clear();
    rows.editStartTime.clear();
    rows.editDate.clear();
    rows.editPlan.clear();
    rows.editRowEnabled = false;
    rows.editConfirmEnabled = false;
    rows.formerPlan.clear();
    rows.formerDuration.clear();
    rows.formerLine.clear();
    return true;
}

// Counts a record of duration `d` into the totals of `plan`: the month total grows, and the allowance
// left falls while `allowanceMoves`, else the amount due grows. Returns the amount due read before.
double RecordEditor::countIn(RecordsRows& rows, const std::string& plan, const std::string& d,
                             bool allowanceMoves) {
    const std::string avf = total(plan, PlanTotal::AllowanceLeft);
    const std::string temps = total(plan, PlanTotal::MonthTotal);
    rows.newMonthTotal = ajoutemps(temps, d);
    setTotal(plan, PlanTotal::MonthTotal, rows.newMonthTotal);
    if (allowanceMoves) {
        rows.newAllowanceLeft = allowanceLeftAfter(avf, d);
        setTotal(plan, PlanTotal::AllowanceLeft, rows.newAllowanceLeft);
    }
    const double prixRead = amountDue(plan);
    if (!allowanceMoves)
        setAmountDue(plan, prixRead + connectionPrice(plan, d));
    return prixRead;
}

// Takes a record of duration `d` back out of the totals of `plan`: the month total falls, and the
// allowance left grows or, once the allowance is used up, the amount due falls.
void RecordEditor::takeBack(RecordsRows& rows, const std::string& plan, const std::string& d) {
    const std::string avf = total(plan, PlanTotal::AllowanceLeft);
    const std::string temps = total(plan, PlanTotal::MonthTotal);
    const bool allowanceMoves = allowanceTest(plan);
    rows.newMonthTotal = Enlevetps(temps, d);
    setTotal(plan, PlanTotal::MonthTotal, rows.newMonthTotal);
    if (allowanceMoves) {
        rows.newAllowanceLeft = ajoutemps(avf, d);
        setTotal(plan, PlanTotal::AllowanceLeft, rows.newAllowanceLeft);
    } else {
        setAmountDue(plan, amountDue(plan) - connectionPrice(plan, d));
    }
}

RecordEditor::Terms RecordEditor::terms(const std::string& plan) const {
    const bool shown = samePlan(plan, m_main.planName());
    Terms t{m_main.allowanceHours(), m_main.firstMinutePrice(), m_main.minutePrice(), shown};
    // Another plan goes by its own saved settings; one never saved by those the main window shows.
    if (!shown) {
        const std::vector<std::string> f = option::splitPlanRecord(m_store.optionFile().planRecord(plan));
        if (f.size() > option::kAllowanceField) {
            t.allowanceHours = f[option::kAllowanceField];
            t.firstMinutePrice = f[option::kFirstMinutePriceField];
            t.minutePrice = f[option::kMinutePriceField];
        }
    }
    return t;
}

std::string RecordEditor::allowanceLeftShown(const std::string& plan) const {
    return samePlan(plan, m_main.planName()) ? m_main.allowanceLeft() : total(plan, PlanTotal::AllowanceLeft);
}

double RecordEditor::connectionPrice(const std::string& plan, std::string_view duration) const {
    const Terms t = terms(plan);
    return vq::connectionPrice(duration, t.firstMinutePrice, t.minutePrice);
}

double RecordEditor::connectionPrice(std::string_view duration) const {
    return connectionPrice(m_main.planName(), duration);
}

bool RecordEditor::allowanceTest(const std::string& plan) const {
    return allowanceHours(terms(plan).allowanceHours) > 0 && allowanceLeftShown(plan) != kZero;
}

bool RecordEditor::allowanceTest() const {
    return allowanceTest(m_main.planName());
}

void RecordEditor::refreshMainWindow() {
    const std::string plan = m_main.planName();
    m_main.setMonthTotal(total(plan, PlanTotal::MonthTotal));
    if (allowanceTest())
        m_main.setAllowanceLeft(total(plan, PlanTotal::AllowanceLeft));
}

void RecordEditor::overageCheck(const RecordsRows& rows, const std::string& plan, double prixRead) {
    // A plan without allowance has nothing to run out: its time is billed as it is added.
    const long long hours = allowanceHours(terms(plan).allowanceHours);
    if (hours <= 0)
        return;
    const bool shown = samePlan(plan, m_main.planName());
    const std::string monthTotal = shown ? m_main.monthTotal() : rows.newMonthTotal;
    if (durationHours(monthTotal) < hours || allowanceLeftShown(plan) == kZero)
        return;
    const std::string excess = Enlevetps(rows.newMonthTotal, hoursDuration(hours));
    const std::string amount = formatDecimal(prixRead + connectionPrice(plan, excess));
    if (shown) {
        m_main.setAllowanceLeft(kZero);
        m_main.setAmountDue(amount);
    }
    setTotal(plan, PlanTotal::AmountDue, amount);
    setTotal(plan, PlanTotal::AllowanceLeft, kZero);
}

bool RecordEditor::fieldsAcceptable(const std::string& date, const std::string& plan) {
    const std::optional<Date> d = parseDateText(date);
    if (!d || dateText(*d) != date) {
        m_dialogs.show(kIncompleteRecordMessage, kAppTitle, DialogButtons::Ok, DialogIcon::None);
        return false;
    }
    if (utf8::characterCount(plan) > kMaxPlanNameChars) {
        m_dialogs.show(kPlanNameTooLongMessage, kAppTitle, DialogButtons::Ok, DialogIcon::Exclamation);
        return false;
    }
    return true;
}

bool RecordEditor::lineLongEnough(const std::string& line) {
    if (utf8::characterCount(line) >= kMinRecordLineLength && RecordStore::keepsWhole(line))
        return true;
    m_dialogs.show(kIncompleteRecordMessage, kAppTitle, DialogButtons::Ok, DialogIcon::None);
    return false;
}

std::string RecordEditor::total(const std::string& plan, PlanTotal which) const {
    const IniValue wanted = planTotalValue(plan, which, {});
    // This operation's values, then those the store could not write yet, then the file.
    for (const IniValues* values : {&m_pending, &m_store.unwritten()}) {
        for (auto it = values->rbegin(); it != values->rend(); ++it) {
            if (it->section == wanted.section && it->key == wanted.key)
                return it->value;
        }
    }
    return m_store.optionFile().planTotal(plan, which);
}

void RecordEditor::setTotal(const std::string& plan, PlanTotal which, const std::string& value) {
    m_pending.push_back(planTotalValue(plan, which, value));
}

double RecordEditor::amountDue(const std::string& plan) const {
    return numberOrZero(total(plan, PlanTotal::AmountDue));
}

void RecordEditor::moveVolume(const std::string& plan, const Volume& volume, bool in) {
    if (!OptionFile::totalsStorable(plan))
        return;
    const IniValue wanted = OptionFile::planVolumeValue(plan, {});
    Volume month = m_store.optionFile().planVolume(plan);
    for (const IniValues* values : {&m_store.unwritten(), static_cast<const IniValues*>(&m_pending)}) {
        for (const IniValue& v : *values) {
            if (v.section == wanted.section && v.key == wanted.key)
                month = parseVolume(v.value).value_or(Volume{});
        }
    }
    if (in) {
        month += volume;
    } else {
        month.received -= std::min(month.received, volume.received);
        month.sent -= std::min(month.sent, volume.sent);
    }
    m_pending.push_back(OptionFile::planVolumeValue(plan, month));
    if (samePlan(plan, m_main.planName()))
        m_main.setMonthVolume(month);
}

void RecordEditor::setAmountDue(const std::string& plan, double amount) {
    const std::string text = formatDecimal(amount);
    setTotal(plan, PlanTotal::AmountDue, text);
    if (samePlan(plan, m_main.planName()))
        m_main.setAmountDue(text);
}

}  // namespace vq
