/*
 * Tests the core text helpers as plain functions. They cover decimals and whole numbers read with
 * either separator and written without binary noise, connection prices, data volumes and
 * allowances, UTF-8 counting, cutting, checking and building, locale independence, and
 * day/month/year dates with their calendar arithmetic. Each test calls the functions directly and
 * shares no state with the others. The one exception is the C library locale, which one test
 * changes and then sets back to "C".
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string_view>

#include "core/dates.h"
#include "core/numbers.h"
#include "core/price.h"
#include "core/utf8.h"
#include "core/volume.h"

namespace vq {
namespace {

// A single comma or point is the decimal mark, and blanks around the number are dropped. A bare
// fraction such as ",5" is accepted.
TEST(Numbers, ReadsEitherSeparatorAndNothingElse) {
    EXPECT_DOUBLE_EQ(*parseDecimal("3,5"), 3.5);
    EXPECT_DOUBLE_EQ(*parseDecimal("3.5"), 3.5);
    EXPECT_DOUBLE_EQ(*parseDecimal(" -0,02\t"), -0.02);
    // The blanks the INI store drops around a value too.
    EXPECT_DOUBLE_EQ(parseDecimal("\v0,5\f\r\x1A").value_or(-1), 0.5);
    EXPECT_DOUBLE_EQ(*parseDecimal("20"), 20.0);
    EXPECT_DOUBLE_EQ(*parseDecimal(",5"), 0.5);
    // Rejected: empty or blank text, a lone mark or sign, two marks, exponents, hexadecimal, inner
    // blanks, and inf or nan.
    for (const char* bad : {"", " ", ",", "-", "abc", "3,5,1", "3.5.1", "1e5", "3 5", "0x10", "inf", "nan"})
        EXPECT_FALSE(parseDecimal(bad).has_value()) << bad;

    // Whole numbers take an optional + or - sign. They reject any decimal mark and any value too
    // large for the result type.
    EXPECT_EQ(*parseWhole(" 42 "), 42);
    EXPECT_EQ(*parseWhole("-7"), -7);
    EXPECT_EQ(*parseWhole("+3"), 3);
    EXPECT_EQ(*parseWhole("9999"), 9999);
    for (const char* bad : {"", "-", "4.0", "4,0", "x", "1 2", "9999999999999999999999"})
        EXPECT_FALSE(parseWhole(bad).has_value()) << bad;
}

TEST(Numbers, WritesWithoutFixedDecimalsOrBinaryNoise) {
    // In binary, 0.12 + 0.02 * 30 is not exactly 0.72, so the writer must round away the noise
    // rather than print every digit.
    EXPECT_EQ(formatDecimal(0.12 + 0.02 * 30, ','), "0,72");
    EXPECT_EQ(formatDecimal(0.1 + 0.2, ','), "0,3");
    EXPECT_EQ(formatDecimal(1.5, '.'), "1.5");
    EXPECT_EQ(formatDecimal(20, ','), "20");
    // A negative zero is written without its sign.
    EXPECT_EQ(formatDecimal(-0.0, ','), "0");
    EXPECT_EQ(formatDecimal(1234.56, ','), "1234,56");
    // What is written reads back as the same number.
    for (double v : {0.72, 12.345, 1e-3, 98765.4321})
        EXPECT_DOUBLE_EQ(*parseDecimal(formatDecimal(v, ',')), v);
}

// The first minute once, every whole minute of the length at the minute price, seconds free; a price
// that is not a number counts as 0.
TEST(Numbers, ConnectionPrice) {
    // The 30 minutes are each billed at 0,02, plus the first minute at 0,12: 0,12 + 0,60 = 0,72.
    EXPECT_EQ(formatDecimal(connectionPrice("00:30:00", "0,12", "0,02"), ','), "0,72");
    // 01:05:59 is 65 whole minutes, and its 59 seconds are free: 0,12 + 65 × 0,02 = 1,42.
    EXPECT_EQ(formatDecimal(connectionPrice("01:05:59", "0,12", "0,02"), ','), "1,42");
    // Hours past 99 are read too: 120 h 30 min is 7230 minutes, 7230 × 0,02 = 144,6, plus 0,12
    // gives 144,72. The minute price here uses a point.
    EXPECT_EQ(formatDecimal(connectionPrice("120:30:00", "0,12", "0.02"), ','), "144,72");
    // The unreadable first-minute price counts as 0, leaving 10 × 0,02 = 0,2. An empty minute
    // price leaves only the 0,12.
    EXPECT_EQ(formatDecimal(connectionPrice("00:10:00", "abc", "0,02"), ','), "0,2");
    EXPECT_EQ(formatDecimal(connectionPrice("00:10:00", "0,12", ""), ','), "0,12");
    EXPECT_EQ(numberOrZero("x1"), 0.0);
    EXPECT_EQ(numberTextOrZero("3,5"), "3,5");
    // A trailing currency sign makes the whole text unreadable, so "0" is returned rather than the
    // digits before it.
    EXPECT_EQ(numberTextOrZero("3,5€"), "0");
}

// Counting and cutting never split a character; checking refuses what is not UTF-8.
TEST(Numbers, VolumesAsStoredAndAsShown) {
    // A volume is two unsigned counts split by "/", with blanks around them dropped.
    EXPECT_EQ(parseVolume(" 123/45 "), (Volume{123, 45}));
    // The largest 64-bit unsigned value is accepted; one more is rejected below as overflow.
    EXPECT_EQ(parseVolume("18446744073709551615/0"), (Volume{18446744073709551615ULL, 0}));
    for (const char* bad : {"", "12", "12/", "/3", "-1/2", "1,5/2", "1/2/3", "18446744073709551616/0"})
        EXPECT_EQ(parseVolume(bad), std::nullopt) << bad;

    // An allowance is counted in units of 10^9 bytes: 50 gives 50 000 000 000, and 2,5 gives 2 500
    // 000 000.
    EXPECT_EQ(allowanceBytes("50"), 50'000'000'000ULL);
    EXPECT_EQ(allowanceBytes(" 2,5 "), 2'500'000'000ULL);
    EXPECT_EQ(allowanceBytes("0.001"), 1'000'000ULL);
    // Zero, negative, unreadable and exponent forms all give 0. An allowance of 0 means there is
    // no data allowance.
    for (const char* none : {"", "0", "-3", "abc", "1e300"})
        EXPECT_EQ(allowanceBytes(none), 0U) << none;

    // From 10^9 bytes up, the value is shown in Go with at most two decimals: 12 345 678 901
    // rounds to 12,35. A whole number shows no decimals.
    EXPECT_EQ(bytesText(12'345'678'901ULL, ','), "12,35 Go");
    EXPECT_EQ(bytesText(1'000'000'000ULL, '.'), "1 Go");
    // Below 10^9 bytes the unit stays Mo even when rounding reaches 1000: 999,999999 rounds to
    // 1000.
    EXPECT_EQ(bytesText(999'999'999ULL, ','), "1000 Mo");
    EXPECT_EQ(bytesText(350'400'000ULL, ','), "350,4 Mo");
    EXPECT_EQ(bytesText(0, ','), "0 Mo");
}

TEST(Utf8, CountsCutsAndChecks) {
    const std::string text = "Été à 5€";  // É, t, é, blank, à, blank, 5, €: 8 characters in 13 bytes
    EXPECT_EQ(utf8::characterCount(text), 8u);
    EXPECT_EQ(utf8::firstCharacters(text, 3), "Été");
    EXPECT_EQ(utf8::firstCharacters(text, 20), text);
    EXPECT_EQ(utf8::firstBytes(text, 2), "É");
    EXPECT_EQ(utf8::firstBytes(text, 4), "Ét");  // "é" would need a fifth byte
    // "Été à 5" fills 10 bytes. The 3-byte "€" would need bytes 11 to 13, so a 12-byte limit stops
    // before it.
    EXPECT_EQ(utf8::firstBytes(text, 12), "Été à 5");
    EXPECT_EQ(utf8::firstBytes(text, 13), text);
    EXPECT_TRUE(utf8::isValid(text));
    // The rejected inputs include a sequence cut short and a continuation byte with no lead byte
    // before it.
    for (std::string_view bad : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\x80"})
        EXPECT_FALSE(utf8::isValid(bad)) << bad.size();
    std::string built;
    // The code points need one, two, three and four bytes in turn, so every UTF-8 length is built.
    for (char32_t cp : {U'A', U'é', U'€', U'😀'})
        utf8::append(built, cp);
    EXPECT_EQ(built, "Aé€😀");
}

// Qt sets the C library's locale from the user's; on a French system its decimal mark is ",".
TEST(Numbers, TheCLibrarysLocaleChangesNothing) {
    // Tries the usual Linux and Windows names of a French locale and keeps the first one the C
    // library accepts.
    const char* french = nullptr;
    for (const char* name : {"fr_FR.UTF-8", "fr_FR.utf8", "French_France.1252"}) {
        if (std::setlocale(LC_ALL, name)) {
            french = name;
            break;
        }
    }
#ifdef _WIN32
    if (!french)
        GTEST_SKIP() << "no French locale here";
#else
    ASSERT_NE(french, nullptr) << "the fr_FR.UTF-8 locale is missing (scripts/setup.sh makes it)";
#endif
    // Under a French C locale both marks must still be read, and the written mark must come only
    // from the argument.
    EXPECT_DOUBLE_EQ(parseDecimal("0,5").value_or(-1), 0.5);
    EXPECT_DOUBLE_EQ(parseDecimal("1.25").value_or(-1), 1.25);
    EXPECT_EQ(formatDecimal(1.75, ','), "1,75");
    EXPECT_EQ(formatDecimal(1.75, '.'), "1.75");
    EXPECT_EQ(formatDecimal(0.12 + 0.02 * 30, ','), "0,72");
    // Sets the C locale back so later tests run under "C". A failed assertion above returns before
    // this line.
    std::setlocale(LC_ALL, "C");
}

// The separator numbers are written with: the locale's own, and "," under C or POSIX (the program
// speaks French).
TEST(Numbers, WrittenSeparatorFollowsTheUsersLocale) {
    EXPECT_EQ(userDecimalSeparator(), ',');  // the tests' main pins French
#ifndef _WIN32
    EXPECT_EQ(decimalSeparatorOf(std::locale("fr_FR.UTF-8")), ',');
    EXPECT_EQ(decimalSeparatorOf(std::locale("en_US.UTF-8")), '.');
    // C.UTF-8 falls under the C/POSIX rule, so it gives "," rather than ".".
    EXPECT_EQ(decimalSeparatorOf(std::locale("C.UTF-8")), ',');
#endif
    EXPECT_EQ(decimalSeparatorOf(std::locale::classic()), ',');
}

TEST(Dates, TextsArePadded) {
    // Dates are written day first, and every field is padded to two digits.
    EXPECT_EQ(dateText(Date{2026, 12, 8}), "08/12/2026");
    EXPECT_EQ(timeText(TimeOfDay{7, 5, 9}), "07:05:09");
    EXPECT_EQ(dateTimeText(Date{2027, 1, 3}, TimeOfDay{23, 59, 59}), "03/01/2027 23:59:59");
}

TEST(Dates, ParsesDayMonthYearAndRejectsImpossibleDates) {
    // Day and month may have one or two digits, but the year must have four. Text after the date,
    // such as a time, is ignored.
    EXPECT_EQ(parseDateText("08/12/2026"), (Date{2026, 12, 8}));
    EXPECT_EQ(parseDateText("8/2/2024"), (Date{2024, 2, 8}));
    EXPECT_EQ(parseDateText("29/02/2024 13:00:00"), (Date{2024, 2, 29}));
    for (const char* bad : {"", "29/02/2026", "31/04/2026", "00/01/2026", "01/13/2026", "2026-12-08",
                            "08/12/26", "aa/bb/cccc", "08/12"})
        EXPECT_FALSE(parseDateText(bad).has_value()) << bad;
}

TEST(Dates, CalendarArithmeticAndWeekdays) {
    // Each row is year, month and expected length. 1900 is not a leap year because it is divisible
    // by 100 and not by 400, while 2000 is.
    const int months[][3] = {{2024, 2, 29}, {2026, 2, 28}, {2000, 2, 29}, {1900, 2, 28}, {2026, 4, 30}};
    for (const auto& [year, month, days] : months)
        EXPECT_EQ(daysInMonth(year, month), days) << month << "/" << year;

    EXPECT_EQ(addDays(Date{2024, 2, 28}, 1), (Date{2024, 2, 29}));
    EXPECT_EQ(addDays(Date{2026, 2, 28}, 1), (Date{2026, 3, 1}));
    EXPECT_EQ(addDays(Date{2026, 12, 31}, 1), (Date{2027, 1, 1}));
    EXPECT_EQ(addDays(Date{2027, 1, 1}, -1), (Date{2026, 12, 31}));
    // From 8 December to 1 March: 23 days left in December, 31 in January, 28 in February and 1
    // more makes 83. Reversed dates give a negative count.
    EXPECT_EQ(daysBetween(Date{2026, 12, 8}, Date{2027, 3, 1}), 83);
    EXPECT_EQ(daysBetween(Date{2027, 3, 1}, Date{2026, 12, 8}), -83);
    // 8 December 2026 is 20795 days after 1 January 1970.
    EXPECT_EQ(daysSinceEpoch(Date{2026, 12, 8}), 20795);

    // Sunday = 1 ... Saturday = 7.
    EXPECT_EQ(weekdayNumber(Date{1970, 1, 1}), 5);   // Thursday
    EXPECT_EQ(weekdayNumber(Date{2026, 12, 8}), 3);  // Tuesday
    EXPECT_EQ(weekdayNumber(Date{2027, 1, 3}), 1);   // Sunday
    // 31 December 1999 was a Friday, which is 6 when Sunday is 1.
    EXPECT_EQ(weekdayNumber(Date{1999, 12, 31}), 6);
    EXPECT_EQ(weekdayNumber(Date{1969, 12, 31}), 4);  // before the epoch too

    // Days and dates convert both ways over four centuries, one weekday after the other.
    int weekday = weekdayNumber(dateFromDays(-60000));
    // 150001 consecutive days, about 410 years on both sides of 1970. Each day must be valid, map
    // back to the same count, and fall on the weekday after the previous one.
    for (long z = -60000; z <= 90000; ++z) {
        Date d = dateFromDays(z);
        ASSERT_TRUE(isValidDate(d)) << z;
        ASSERT_EQ(daysSinceEpoch(d), z);
        ASSERT_EQ(weekdayNumber(d), weekday);
        // Advances the weekday and wraps 7 (Saturday) back to 1 (Sunday).
        weekday = weekday % 7 + 1;
    }
}

}  // namespace
}  // namespace vq
