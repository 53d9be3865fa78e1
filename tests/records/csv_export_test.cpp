/*
 * Checks recordsCsv, which turns stored record lines into CSV with a header row and CRLF line
 * ends. It also checks selectionOf and parseYearMonth, which build its plan-and-month filter.
 * Lines that are not records are dropped, and each duration is written both in seconds and as
 * typed. The date and time become one ISO-style value, and fields holding a comma or quote are
 * quoted with their quotes doubled.
 */
#include "records/csv_export.h"

#include <gtest/gtest.h>

namespace vq {
namespace {

// The last record has a duration, time and date that cannot be read, so it shows what is kept as
// plain text.
const std::vector<std::string> kLines = {
    "01:02:03     |     20:13:05     |     08/12/2026     |     Soir, \"été\"",
    "pas un enregistrement",
    "100:00:00     |     09:00:00     |     30/11/2026     |     Maison",
    "1:2:3     |     9h     |     hier     |      Soir, \"été\"",
};

// By list position: a measured volume, a measured nothing, and records without volume (added by hand).
std::optional<Volume> volumeAt(int position) {
    // A received count above 2^32 comes out whole in the CSV.
    if (position == 0)
        return Volume{12345678901, 89};
    if (position == 2)
        return Volume{};
    return std::nullopt;
}

TEST(CsvExport, QuotesWhatNeedsItAndKeepsWhatCannotBeRead) {
    // 01:02:03 gives 3600 + 120 + 3 = 3723 seconds; the unreadable record leaves the seconds
    // column empty and joins its raw date and time as "hier 9h".
    EXPECT_EQ(recordsCsv(kLines, {}, volumeAt),
              "Durée (s),Durée,Début,Forfait,Reçu (octets),Envoyé (octets)\r\n"
              "3723,01:02:03,2026-12-08T20:13:05,\"Soir, \"\"été\"\"\",12345678901,89\r\n"
              "360000,100:00:00,2026-11-30T09:00:00,Maison,0,0\r\n"
              ",1:2:3,hier 9h,\"Soir, \"\"été\"\"\",,\r\n");
}

TEST(CsvExport, SelectsAPlanAndACalendarMonth) {
    EXPECT_EQ(recordsCsv(kLines, {"Maison", std::nullopt}, volumeAt),
              "Durée (s),Durée,Début,Forfait,Reçu (octets),Envoyé (octets)\r\n"
              "360000,100:00:00,2026-11-30T09:00:00,Maison,0,0\r\n");
    // The blanks around a plan name are not part of it; a date that cannot be read is in no month.
    const std::string soirDecember =
        "Durée (s),Durée,Début,Forfait,Reçu (octets),Envoyé (octets)\r\n"
        "3723,01:02:03,2026-12-08T20:13:05,\"Soir, \"\"été\"\"\",,\r\n";
    EXPECT_EQ(recordsCsv(kLines, {"Soir, \"été\" ", YearMonth{2026, 12}}), soirDecember);
    EXPECT_EQ(recordsCsv(kLines, {"", YearMonth{2026, 10}}),
              "Durée (s),Durée,Début,Forfait,Reçu (octets),Envoyé (octets)\r\n");

    ASSERT_TRUE(selectionOf(kLines[0]));
    // The first record yields plan Soir, "été" and December 2026, so its selection gives the same
    // output as the explicit filter.
    EXPECT_EQ(recordsCsv(kLines, *selectionOf(kLines[0])), soirDecember);
    EXPECT_FALSE(selectionOf(kLines[1]));
    EXPECT_FALSE(selectionOf(kLines[3]));

    EXPECT_EQ(parseYearMonth("2026-01"), (YearMonth{2026, 1}));
    for (const char* bad : {"2026-13", "2026-00", "2026-1", "26-01-01", "2026/01", "abcd-01", ""})
        EXPECT_FALSE(parseYearMonth(bad)) << bad;
}

}  // namespace
}  // namespace vq
