/*
 * Places a day in its billing month and extrapolates the month's time, amount due and data volume
 * to its end. planConnections turns record lines into connections, and monthChart and volumeChart
 * spread them over the month's days, cut at midnight. monthChart measures its pace on counted
 * seconds, testing each second of a weekday with countable and keeping whole-day counts in a
 * CountedDays that a caller may keep between redraws. volumeChart scales by clock time instead.
 */
#include "plans/month_projection.h"

#include <algorithm>
#include <optional>

#include "core/duration.h"
#include "records/record_store.h"

namespace vq {
namespace {

constexpr std::int64_t kDay = 86400;

// A start day beyond the month's length falls on its last day: start day 31 in February 2023 gives
// the 28th.
Date monthStart(int year, int month, int startDay) {
    return Date{year, month, std::min(startDay, daysInMonth(year, month))};
}

// The day comes from startDay again, not from d, so a month clamped to April 30 is followed by May
// 31.
Date monthAfter(Date d, int startDay) {
    return d.month == 12 ? monthStart(d.year + 1, 1, startDay) : monthStart(d.year, d.month + 1, startDay);
}

Date monthBefore(Date d, int startDay) {
    return d.month == 1 ? monthStart(d.year - 1, 12, startDay) : monthStart(d.year, d.month - 1, startDay);
}

}  // namespace

BillingMonth billingMonth(Date today, int startDay) {
    if (startDay < 1 || startDay > 31)
        startDay = 1;
    Date start = monthStart(today.year, today.month, startDay);
    // With start day 15, today March 10 gives February 15 to March 15 (excluded), and today March
    // 15 gives March 15 to April 15.
    if (today < start)
        start = monthBefore(start, startDay);
    return {start, monthAfter(start, startDay)};
}

Projection projectMonth(const MonthSoFar& soFar, const BillingMonth& month, Date today, TimeOfDay now) {
    const std::int64_t length = daysBetween(month.start, month.end) * kDay;
    const std::int64_t elapsed =
        daysBetween(month.start, today) * kDay + now.hour * 3600 + now.minute * 60 + now.second;
    return projectPace(soFar, elapsed, length);
}

std::uint64_t projectVolume(std::uint64_t usedBytes, const BillingMonth& month, Date today, TimeOfDay now) {
    const std::int64_t length = daysBetween(month.start, month.end) * kDay;
    const std::int64_t elapsed = std::clamp<std::int64_t>(
        daysBetween(month.start, today) * kDay + now.hour * 3600 + now.minute * 60 + now.second, 0, length);
    // At the month's very start nothing has elapsed, so the bytes so far are returned as they are
    // instead of dividing by zero.
    if (elapsed <= 0)
        return usedBytes;
    // In floating point: bytes times seconds overflows 64 bits from about 7 To a month.
    return static_cast<std::uint64_t>(static_cast<long double>(usedBytes) * static_cast<long double>(length) /
                                      static_cast<long double>(elapsed));
}

Projection projectPace(const MonthSoFar& soFar, std::int64_t elapsedSeconds, std::int64_t monthSeconds) {
    // Elapsed time is clamped into the month, so at or past the month's end the projection equals
    // the time used.
    const std::int64_t elapsed =
        std::clamp<std::int64_t>(elapsedSeconds, 0, std::max<std::int64_t>(monthSeconds, 0));
    Projection p;
    const std::int64_t used = std::max<std::int64_t>(soFar.usedSeconds, 0);
    // For example, 3600 s used after 10 days of a 30-day month projects to 10800 s; with nothing
    // elapsed the time used stands.
    p.usedSeconds = elapsed > 0 ? used * monthSeconds / elapsed : used;
    const std::int64_t overrunNow = std::max<std::int64_t>(used - soFar.allowanceSeconds, 0);
    p.overrunSeconds = std::max<std::int64_t>(p.usedSeconds - soFar.allowanceSeconds, 0);
    // Only the overrun still to come is priced, because the amount so far already holds the
    // present one. With a 7200 s allowance, 3600 s used and 10800 s projected, this is 60 minutes;
    // a partial minute is dropped.
    const std::int64_t minutesToCome = (p.overrunSeconds - overrunNow) / 60;
    p.amountDue = soFar.amountDue + soFar.minutePrice * static_cast<double>(minutesToCome);
    return p;
}

std::vector<CountedConnection> planConnections(const std::vector<std::string>& lines, std::string_view plan) {
    std::vector<CountedConnection> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> fields = splitRecordLine(lines[i]);
        // The fields are 0 length, 1 start time, 2 date and 3 plan name. position is the index in
        // lines, with skipped lines included.
        if (fields.size() < 4 || !samePlan(fields[3], plan))
            continue;
        const std::optional<std::int64_t> seconds = durationSeconds(fields[0]);
        const std::optional<TimeOfDay> start = parseTimeText(fields[1]);
        const std::optional<Date> date = parseDateText(fields[2]);
        if (seconds && start && date)
            out.push_back({*date, *start, *seconds, static_cast<int>(i)});
    }
    return out;
}

namespace {

// Counts the seconds of a day, from midnight up to `upTo`, that the free period leaves counted.
std::int64_t countedSeconds(const FreePeriod& free, int weekday, std::int64_t upTo) {
    // countable compares texts, so each second of the day is written into this buffer as
    // "HH:mm:ss" and tested, up to 86400 calls a day.
    char t[] = "00:00:00";
    std::int64_t second = 0, n = 0;
    for (int h = 0; h < 24; ++h) {
        t[0] = static_cast<char>('0' + h / 10);
        t[1] = static_cast<char>('0' + h % 10);
        for (int m = 0; m < 60; ++m) {
            t[3] = static_cast<char>('0' + m / 10);
            t[4] = static_cast<char>('0' + m % 10);
            for (int sec = 0; sec < 60; ++sec, ++second) {
                // upTo is in seconds since midnight: kDay covers the whole day and 0 counts
                // nothing.
                if (second >= upTo)
                    return n;
                t[6] = static_cast<char>('0' + sec / 10);
                t[7] = static_cast<char>('0' + sec % 10);
                if (countable(free, weekday, std::string_view(t, 8)))
                    ++n;
            }
        }
    }
    return n;
}

}  // namespace

std::int64_t CountedDays::wholeDay(const FreePeriod& free, int weekday) {
    // Any change of the free period drops all eight cached counts (-1 means not yet counted), and
    // the views are copied into owned strings.
    if (free.start != m_start || free.end != m_end || free.payingDay != m_payingDay ||
        free.jourpayant != m_jourpayant) {
        m_start = free.start;
        m_end = free.end;
        m_payingDay = free.payingDay;
        m_jourpayant = free.jourpayant;
        std::fill(std::begin(m_seconds), std::end(m_seconds), -1);
    }
    // Weekday numbers outside 0 to 7 share the end slots.
    std::int64_t& n = m_seconds[std::clamp(weekday, 0, 7)];
    if (n < 0)
        n = countedSeconds(free, weekday, kDay);
    return n;
}

MonthChart monthChart(const std::vector<CountedConnection>& connections, const MonthTerms& terms, Date today,
                      TimeOfDay now, CountedDays* counted) {
    MonthChart c;
    c.month = billingMonth(today, terms.startDay);
    const long days = daysBetween(c.month.start, c.month.end);
    c.daySeconds.assign(static_cast<std::size_t>(days), 0);
    // Today is clamped into the month; a billing month spans at least 28 days, so days - 1 is a
    // valid index.
    c.todayIndex = static_cast<int>(std::clamp<long>(daysBetween(c.month.start, today), 0, days - 1));
    c.allowanceSeconds = terms.allowanceSeconds;
    c.amountDue = terms.amountDue;

    for (const CountedConnection& k : connections) {
        // A connection begun before the month has a negative day. Its parts there are dropped, but
        // the loop runs on, so what crosses into the month counts. For example, 7200 s from 23:00
        // gives 3600 s to its day and 3600 s to the next.
        long day = daysBetween(c.month.start, k.date);
        std::int64_t at = k.start.hour * 3600 + k.start.minute * 60 + k.start.second;
        std::int64_t left = std::max<std::int64_t>(k.seconds, 0);
        while (left > 0 && day < days) {
            const std::int64_t part = std::min(left, kDay - at);
            if (day >= 0)
                c.daySeconds[static_cast<std::size_t>(day)] += part;
            left -= part;
            at = 0;
            ++day;
        }
    }
    std::int64_t total = 0;
    for (std::size_t i = 0; i < c.daySeconds.size(); ++i) {
        total += c.daySeconds[i];
        // cumulative stops at today, while usedSeconds sums every day of the month.
        if (static_cast<int>(i) <= c.todayIndex)
            c.cumulative.push_back(total);
    }
    c.usedSeconds = total;

    // The pace is measured on counted time: the month's seconds that the free period leaves, gone by
    // now and in all. A day's count depends on its weekday only.
    CountedDays own;
    CountedDays& byWeekday = counted ? *counted : own;
    std::int64_t elapsed = 0, length = 0;
    for (long i = 0; i < days; ++i) {
        const int weekday = weekdayNumber(addDays(c.month.start, i));
        const std::int64_t whole = byWeekday.wholeDay(terms.freePeriod, weekday);
        length += whole;
        // Days before today count whole, today counts up to now, and later days count only in the
        // month's length.
        if (i < c.todayIndex)
            elapsed += whole;
        else if (i == c.todayIndex)
            elapsed +=
                countedSeconds(terms.freePeriod, weekday, now.hour * 3600 + now.minute * 60 + now.second);
    }
    c.projection =
        projectPace({total, terms.allowanceSeconds, terms.amountDue, terms.minutePrice}, elapsed, length);
    return c;
}

VolumeChart volumeChart(const std::vector<MeasuredConnection>& connections, int startDay,
                        std::uint64_t allowanceBytes, Date today, TimeOfDay now) {
    VolumeChart c;
    c.month = billingMonth(today, startDay);
    const long days = daysBetween(c.month.start, c.month.end);
    c.dayBytes.assign(static_cast<std::size_t>(days), 0);
    c.todayIndex = static_cast<int>(std::clamp<long>(daysBetween(c.month.start, today), 0, days - 1));
    c.allowanceBytes = allowanceBytes;
    for (const MeasuredConnection& m : connections) {
        const CountedConnection& k = m.connection;
        long day = daysBetween(c.month.start, k.date);
        std::int64_t at = k.start.hour * 3600 + k.start.minute * 60 + k.start.second;
        const std::int64_t length = std::max<std::int64_t>(k.seconds, 0);
        // For example, 1000 bytes over 7200 s from 23:00 gives 500 to the first day, and the
        // second day takes the 500 left. A zero-length connection puts all its bytes on its start
        // day without dividing.
        const auto total = static_cast<double>(m.volume.total());
        // Each day's share in proportion to its time; the last day takes what rounding left.
        std::uint64_t left = m.volume.total();
        std::int64_t secondsLeft = length;
        while (day < days) {
            const std::int64_t part = std::min(secondsLeft, kDay - at);
            const std::uint64_t bytes =
                part >= secondsLeft
                    ? left
                    : std::min(left, static_cast<std::uint64_t>(total * static_cast<double>(part) /
                                                                static_cast<double>(length)));
            // The bytes of days before the month are still taken from left, so the days inside the
            // month get only their own share.
            if (day >= 0)
                c.dayBytes[static_cast<std::size_t>(day)] += bytes;
            left -= bytes;
            secondsLeft -= part;
            at = 0;
            ++day;
            if (secondsLeft <= 0)
                break;
        }
    }
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < c.dayBytes.size(); ++i) {
        sum += c.dayBytes[i];
        if (static_cast<int>(i) <= c.todayIndex)
            c.cumulative.push_back(sum);
    }
    c.usedBytes = sum;
    c.projectedBytes = projectVolume(sum, c.month, today, now);
    // With no data allowance, no overrun is reported.
    c.overrunBytes =
        allowanceBytes > 0 && c.projectedBytes > allowanceBytes ? c.projectedBytes - allowanceBytes : 0;
    return c;
}

}  // namespace vq
