/*
 * Checks the arithmetic and validation of "hh:mm:ss" durations. Addition is tested with carries
 * between fields, subtraction with borrows and wrap-around, and two thousand random pairs compare
 * both against a plain seconds formatter. Hour and minute fields are read from two- and
 * three-digit hours. verifhor's typed-input rule is tested through a fake dialog sink that records
 * each error box.
 */
#include "core/duration.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "support/fakes.h"

namespace vq {
namespace {

// "hh:mm:ss" of a number of seconds, as the test writes it.
std::string duration(long total) {
    char buf[32];
    // %02ld sets only a minimum width, so 3725 gives "01:02:05" and 360000 gives "100:00:00", the
    // three-digit form the functions under test must produce.
    std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    return buf;
}

TEST(Duration, AddsFieldByFieldWithCarries) {
    const struct {
        const char *a, *b, *sum;
    } cases[] = {
        {"00:00:00", "00:00:00", "00:00:00"},   {"01:59:30", "00:00:45", "02:00:15"},
        {"99:59:59", "00:00:01", "100:00:00"},  {"100:00:00", "00:30:00", "100:30:00"},
        {"12:34:56", "123:45:04", "136:20:00"}, {"23:59:59", "00:00:01", "24:00:00"},
        {"00:00:59", "00:00:01", "00:01:00"},   {"00:00:29", "00:00:30", "00:00:59"},
        {"00:59:00", "00:01:00", "01:00:00"},   {"07:05:09", "00:00:00", "07:05:09"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ajoutemps(c.a, c.b), c.sum) << c.a << " + " << c.b;
        // Running each case in both orders also checks that addition does not depend on operand
        // order.
        EXPECT_EQ(ajoutemps(c.b, c.a), c.sum) << c.b << " + " << c.a;
    }
    // A three-digit result is read back correctly as an operand.
    EXPECT_EQ(ajoutemps(ajoutemps("99:59:59", "00:00:01"), "00:59:59"), "100:59:59");
    // The empty totals of a plan never saved add nothing.
    EXPECT_EQ(ajoutemps("", "01:02:03"), "01:02:03");
}

TEST(Duration, SubtractsWithBorrows) {
    const struct {
        const char *a, *b, *difference;
    } cases[] = {
        {"10:00:00", "00:00:01", "09:59:59"},  {"00:40:00", "00:39:59", "00:00:01"},
        {"100:00:00", "00:00:01", "99:59:59"}, {"14:05:10", "13:59:50", "00:05:20"},
        {"05:00:00", "05:00:00", "00:00:00"},  {"136:20:00", "123:45:04", "12:34:56"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Enlevetps(c.a, c.b), c.difference) << c.a << " - " << c.b;
    // A negative difference means nothing, but never reads as "nothing left": the hours wrap like
    // the minutes.
    EXPECT_EQ(Enlevetps("00:30:00", "01:00:00"), "59:30:00");
    EXPECT_EQ(Enlevetps("00:00:00", "00:00:01"), "59:59:59");
}

TEST(Duration, SubtractingUndoesAdding) {
    // The fixed seed makes every run draw the same pairs. Each operand is below 451 hours, so a
    // sum can reach 901:59:58 and exercise three-digit hours.
    std::mt19937 random(42);
    std::uniform_int_distribution<long> length(0, 451L * 3600 - 1);
    for (int i = 0; i < 2000; ++i) {
        const long a = length(random), b = length(random);
        const std::string sum = ajoutemps(duration(a), duration(b));
        ASSERT_EQ(sum, duration(a + b)) << duration(a) << " + " << duration(b);
        // Taking away either operand must give back the other exactly, so a carry and its matching
        // borrow must agree.
        ASSERT_EQ(Enlevetps(sum, duration(b)), duration(a)) << sum << " - " << duration(b);
        ASSERT_EQ(Enlevetps(sum, duration(a)), duration(b)) << sum << " - " << duration(a);
    }
}

TEST(Duration, FieldsOfTwoAndThreeDigitHours) {
    EXPECT_EQ(durationHours("07:05:09"), 7);
    EXPECT_EQ(durationMinutes("07:05:09"), 5);
    EXPECT_EQ(durationHours("136:20:00"), 136);
    EXPECT_EQ(durationMinutes("136:20:00"), 20);
    // An empty string or letters in a field read as 0 rather than failing.
    EXPECT_EQ(durationHours(""), 0);
    EXPECT_EQ(durationMinutes("ab:cd:ef"), 0);
}

TEST(Duration, VerifhorAcceptsTypedDurationsAndComplainsAboutOthers) {
    test::FakeDialogs dialogs;
    for (const char* good : {"23:20:12", "99:59:59", "00:00:00"}) {
        EXPECT_EQ(verifhor(good, dialogs), 1) << good;
        EXPECT_TRUE(isTypedDurationValid(good));
    }
    EXPECT_TRUE(dialogs.shown.empty());

    // Three-digit hours are refused here, although the arithmetic produces them.
    const char* bad[] = {"7:20:12",  "23-20-12", "23:60:00", "23:20:60", "100:00:00",
                         "ab:cd:ef", "",         "-1:20:12", " 1:20:12", "23:20:1x"};
    for (const char* x : bad) {
        // Clearing before each input shows that every rejection raises exactly one dialog.
        dialogs.shown.clear();
        EXPECT_EQ(verifhor(x, dialogs), 0) << x;
        ASSERT_EQ(dialogs.shown.size(), 1u) << x;
        EXPECT_EQ(
            dialogs.shown[0].text,
            "Veuillez remplir correctement les champs de la forme : hh:mm:ss (ex: 23:20:12 pour 23 heures "
            "20 minutes et 12 secondes)");
        EXPECT_EQ(dialogs.shown[0].title, "Error");
        EXPECT_EQ(dialogs.shown[0].icon, DialogIcon::Stop);
        EXPECT_EQ(dialogs.shown[0].buttons, DialogButtons::Ok);
    }
}

}  // namespace
}  // namespace vq
