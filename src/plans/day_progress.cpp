/*
 * Per-tick helpers for the plan's day and allowance: whether a time is billed, the day box's
 * weekday number, which day box texts are valid, and the progress bar's maximum and value.
 */
#include "plans/day_progress.h"
#include "core/price.h"

#include <array>
#include <optional>

#include "core/numbers.h"

namespace vq {

bool countable(const FreePeriod& free, int weekday, std::string_view t) {
    // Times compare as text, which orders same-width "HH:MM:SS" correctly; both bounds lie inside
    // the free period.
    const bool outsideFreePeriod = t > free.end || t < free.start;
    if (free.payingDay == "La Semaine")
        return outsideFreePeriod;
    return outsideFreePeriod || weekday == free.jourpayant;
}

void recojour(std::string_view dayBox, int& jourpayant) {
    struct Row {
        std::string_view text;
        int number;
    };
    // Numbering starts with Sunday as 1, so "Lundi" gives 2, and the empty row makes an empty box
    // give 0.
    static constexpr std::array<Row, 8> kRows{{{"Lundi", 2},
                                               {"Mardi", 3},
                                               {"Mercredi", 4},
                                               {"Jeudi", 5},
                                               {"Vendredi", 6},
                                               {"Samedi", 7},
                                               {"Dimanche", 1},
                                               {"", 0}}};
    for (const Row& row : kRows) {
        if (row.text == dayBox) {
            jourpayant = row.number;
            return;
        }
    }
}

bool isDayBoxText(std::string_view text) {
    if (text.empty())
        return true;
    for (std::string_view entry : kDayBoxList) {
        if (entry == text)
            return true;
    }
    return false;
}

void progressbar(std::string_view temps, std::string_view lcd1, float& maximum, float& value) {
    // No allowance (none saved, "00", or one that is not a whole number of hours): a full bar.
    const long long hours = allowanceHours(temps);
    if (hours == 0) {
        maximum = 20;
        value = 20;
        return;
    }
    maximum = static_cast<float>(hours);
    // The old value is clamped first, so it fits a smaller new maximum even when the total cannot
    // be read.
    if (value > maximum)
        value = maximum;
    // The month total's hours (three digits from 100 hours on); beyond the allowance the bar is full.
    const std::size_t hourDigits = lcd1.size() > 3 && lcd1[3] == ':' ? 3 : 2;
    if (std::optional<double> v = parseDecimal(lcd1.substr(0, hourDigits)); v && *v >= 0)
        value = static_cast<float>(*v) > maximum ? maximum : static_cast<float>(*v);
}

}  // namespace vq
