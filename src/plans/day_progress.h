#pragma once
// The day box's weekday number and the allowance progress bar, refreshed by every tick.

#include <array>
#include <string_view>

#include "core/translator.h"

namespace vq {

// The day box's list, in its order: the values the plan record keeps, whatever language shows them.
inline constexpr std::array<const char*, 8> kDayBoxList{
    QT_TRANSLATE_NOOP("Varlotte", "Lundi"),    QT_TRANSLATE_NOOP("Varlotte", "Mardi"),
    QT_TRANSLATE_NOOP("Varlotte", "Mercredi"), QT_TRANSLATE_NOOP("Varlotte", "Jeudi"),
    QT_TRANSLATE_NOOP("Varlotte", "Vendredi"), QT_TRANSLATE_NOOP("Varlotte", "Samedi"),
    QT_TRANSLATE_NOOP("Varlotte", "Dimanche"), QT_TRANSLATE_NOOP("Varlotte", "La Semaine")};
// Whether the day box can show `text`: one of its list's entries, or nothing.
bool isDayBoxText(std::string_view text);

// Sets `jourpayant` to the weekday number of the day box text (Sunday = 1 ... Saturday = 7, 0 for an
// empty box); "La Semaine" and unknown texts leave it unchanged.
void recojour(std::string_view dayBox, int& jourpayant);

// Sets the bar from the allowance in hours (`Temps`) and the month total (`LCD1`): no allowance shows
// a full bar of 20; else the maximum is the allowance and the value the total's first two digits. A
// value the bar cannot take (above the maximum, unreadable) leaves the previous one.
void progressbar(std::string_view temps, std::string_view lcd1, float& maximum, float& value);

}  // namespace vq
