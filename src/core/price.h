#pragma once
// The price of one connection, as the counting tick and the record editing both bill it.

#include <string_view>

namespace vq {

// The first-minute price once, then every whole minute of `duration` (seconds are not billed) at the
// price per minute. Hours and minutes are read as durationHours and durationMinutes read them; a
// price that is not a number counts as 0.
double connectionPrice(std::string_view duration, std::string_view firstMinutePrice,
                       std::string_view minutePrice);

// A plan's allowance in whole hours from its `Temps` text: 0, no allowance, for anything that is not
// a whole number of hours from 1 up ("2h", "2,5", "" or "00"). Every rule that asks whether a plan
// has an allowance, and how large, goes by this one.
long long allowanceHours(std::string_view temps);

// The part of a connection of length `length` that the allowance did not cover, for a connection
// that opened with `allowanceAtOpen` left ("" when it opened with none left, or on a plan without
// allowance: the whole length is billed). Both are duration texts.
std::string billedLength(const std::string& length, const std::string& allowanceAtOpen);

}  // namespace vq
