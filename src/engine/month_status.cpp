/*
 * Builds one plan's month status from the option file, or from the crash-state file when that file
 * shows a connection still being counted under the plan in use. readMonthStatus reads the plan's
 * stored totals first. It replaces them with the crash figures only when both of their durations
 * parse. It then splits the plan record into its terms and derives from them the seconds, the
 * amount due, the billing month, the projections and the data left. currentPlan only reads the
 * plan-in-use setting.
 */
#include "engine/month_status.h"
#include "core/price.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/duration.h"
#include "core/numbers.h"
#include "engine/tempo_file.h"
#include "records/option_file.h"

namespace vq {
namespace {

std::int64_t secondsOrZero(const std::string& duration) {
    // A missing or unparsable duration counts as zero seconds, so a blank stored total reads as
    // nothing used.
    return durationSeconds(duration).value_or(0);
}

}  // namespace

std::string currentPlan(const OptionFile& options) {
    return options.setting(Setting::PlanInUse);
}

std::optional<MonthStatus> readMonthStatus(const OptionFile& options, const std::string& dataFolder,
                                           const std::string& plan, const Clock& clock) {
    const std::string tempoPath = tempo::filePath(dataFolder);
    const std::string record = options.planRecord(plan);
    std::string used = options.planTotal(plan, PlanTotal::MonthTotal);
    std::string left = options.planTotal(plan, PlanTotal::AllowanceLeft);
    std::string amount = options.planTotal(plan, PlanTotal::AmountDue);
    // A plan is known when it has a record, a month total or an allowance left; a stored amount
    // due alone does not count. An empty plan name is never known.
    if (plan.empty() || (record.empty() && used.empty() && left.empty()))
        return std::nullopt;
    Volume volume = options.planVolume(plan);

    MonthStatus s;
    s.plan = plan;
    // The crash-state writer stores the plan's name before the figures, flag Counting while it counts
    // (EndedForUpdate when an update ends the program mid-connection: the next start stores it).
    if (tempo::leftOpen(tempo::readFlag(tempoPath)) && currentPlan(options) == plan) {
        // The crash figures replace the stored totals only when both durations parse, so a
        // half-written state file leaves the option file's figures in place. Only the plan in use
        // is ever taken from that file.
        CrashFigures f = tempo::readFigures(tempoPath);
        if (isDurationText(f.monthTotal) && isDurationText(f.allowanceLeft)) {
            s.counting = true;
            used = std::move(f.monthTotal);
            left = std::move(f.allowanceLeft);
            amount = std::move(f.amountDue);
            if (f.monthVolume)
                volume = *f.monthVolume;
        }
    }
    const std::vector<std::string> terms = option::splitPlanRecord(record);
    // Fields past the end of a short record read as empty strings, so a missing start day parses
    // to nothing.
    const auto term = [&terms](std::size_t i) { return i < terms.size() ? terms[i] : std::string(); };
    const std::optional<long long> startDay = parseWhole(term(option::kMonthStartDayField));
    const long long hours = allowanceHours(term(option::kAllowanceField));

    s.usedSeconds = secondsOrZero(used);
    s.allowanceLeftSeconds = secondsOrZero(left);
    // The hours are widened before multiplying: for example, 20 hours gives 72000 seconds.
    s.allowanceSeconds = static_cast<std::int64_t>(hours) * 3600;
    s.amountDue = numberOrZero(amount);
    const Date today = clock.today();
    s.month =
        billingMonth(today, startDay && *startDay >= 1 && *startDay <= 31 ? static_cast<int>(*startDay) : 1);
    s.projection = projectMonth(
        {s.usedSeconds, s.allowanceSeconds, s.amountDue, numberOrZero(term(option::kMinutePriceField))},
        s.month, today, clock.now());
    s.volume = volume;
    s.volumeAllowanceBytes = allowanceBytes(options.dataAllowance(plan));
    // The subtraction is guarded so that a month over its allowance, or with no allowance (0),
    // leaves 0 rather than wrapping around.
    s.volumeLeftBytes = s.volumeAllowanceBytes > volume.total() ? s.volumeAllowanceBytes - volume.total() : 0;
    s.projectedVolumeBytes = projectVolume(volume.total(), s.month, today, clock.now());
    return s;
}

}  // namespace vq
