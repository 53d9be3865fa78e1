/*
 * Billing arithmetic for one connection: its price from its whole minutes, the hours a plan's text
 * grants, and the part of a length the allowance left uncovered.
 */
#include "core/price.h"

#include <algorithm>
#include <optional>

#include "core/duration.h"
#include "core/numbers.h"

namespace vq {

double connectionPrice(std::string_view duration, std::string_view firstMinutePrice,
                       std::string_view minutePrice) {
    const double perMinute = numberOrZero(minutePrice);
    // For example, 2 h 05 at 0,10 a minute with 0,50 for the first minute gives 0,50 + 0,10 × 125
    // = 13.
    return numberOrZero(firstMinutePrice) + perMinute * 60 * durationHours(duration) +
           perMinute * durationMinutes(duration);
}

long long allowanceHours(std::string_view temps) {
    // Ten thousand years of hours: beyond that a number says nothing about a month.
    constexpr long long kMaxHours = 100'000'000;
    const std::optional<long long> hours = parseWhole(temps);
    return hours && *hours > 0 ? std::min(*hours, kMaxHours) : 0;
}

std::string billedLength(const std::string& length, const std::string& allowanceAtOpen) {
    const std::optional<std::int64_t> whole = durationSeconds(length);
    const std::optional<std::int64_t> covered = durationSeconds(allowanceAtOpen);
    if (!whole || !covered)
        return length;
    // Clamped at zero: an allowance longer than the connection bills nothing.
    return durationFromSeconds(std::max<std::int64_t>(0, *whole - *covered));
}

}  // namespace vq
