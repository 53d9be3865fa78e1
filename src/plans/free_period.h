#pragma once
// The free period: when a plan's clock time is not counted.

#include <string_view>

namespace vq {

// A plan's free period as the counter applies it: the settings panel's bounds (`heuredep`,
// `heurefin`), its day box and the day box's weekday number.
struct FreePeriod {
    std::string_view start = "00:00:00";
    std::string_view end = "00:00:00";
    std::string_view payingDay;
    int jourpayant = 0;
};
// Whether the clock time `t` ("HH:mm:ss") of a day of weekday number `weekday` is counted: outside the
// free period, bounds compared as texts and included in it, or on the paying day unless the day box
// says "La Semaine".
bool countable(const FreePeriod& free, int weekday, std::string_view t);

}  // namespace vq
