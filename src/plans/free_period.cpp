/*
 * A time is billed outside the free period, or at any time on the paying weekday unless "La
 * Semaine".
 */
#include "plans/free_period.h"

namespace vq {

bool countable(const FreePeriod& free, int weekday, std::string_view t) {
    const bool outsideFreePeriod = t > free.end || t < free.start;
    if (free.payingDay == "La Semaine")
        return outsideFreePeriod;
    return outsideFreePeriod || weekday == free.jourpayant;
}

}  // namespace vq
