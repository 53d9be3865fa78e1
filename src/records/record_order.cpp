/*
 * Sorts record positions for display by building one (readable, date, time) key per line and
 * stable-sorting the indices 0 to n-1 by those keys, so the stored list keeps its own order.
 */
#include "records/record_order.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <tuple>

#include "core/dates.h"
#include "core/ini_text.h"
#include "records/record_store.h"

namespace vq {

std::vector<std::size_t> dateOrder(const std::vector<std::string>& lines) {
    // (readable, date, time) of each line: unreadable dates sort before every readable one.
    using Key = std::tuple<bool, Date, TimeOfDay>;
    std::vector<Key> keys;
    keys.reserve(lines.size());
    for (const std::string& line : lines) {
        const std::vector<std::string> fields = splitRecordLine(line);
        // Field 2 is the date and field 1 the start time; a line with too few pieces gets an
        // unreadable date or a default time.
        const std::optional<Date> date =
            fields.size() > 2 ? parseDateText(ini::trimBlanks(fields[2])) : std::nullopt;
        const std::optional<TimeOfDay> time =
            fields.size() > 1 ? parseTimeText(ini::trimBlanks(fields[1])) : std::nullopt;
        keys.emplace_back(date.has_value(), date.value_or(Date{}), time.value_or(TimeOfDay{}));
    }
    std::vector<std::size_t> order(lines.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stable sort, so lines with equal keys, such as two unreadable dates with the same time, stay
    // in their stored order.
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    return order;
}

}  // namespace vq
