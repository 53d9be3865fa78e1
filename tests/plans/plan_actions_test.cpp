/*
 * Tests the plan actions (saving a plan, deleting its records, handling month starts) and the
 * plan-setting helpers, all against a real option.ini in a temporary folder. The fixture wires
 * PlanActions to a MainState, a RecordStore on that same file, scripted dialogs and a fake clock.
 * Each test sets state fields, queues dialog answers, calls an action, then checks the INI keys,
 * the record count, the state and the dialogs shown. Month starts take two calls in order: repsup
 * only counts them, and askMonthStartQuestions asks. Write failures are injected through the INI
 * store and switched off again in the fixture's destructor.
 */
#include "plans/plan_actions.h"

#include <gtest/gtest.h>

#include "core/ini_store.h"
#include "plans/plan_settings.h"
#include "records/record_store.h"
#include "support/fakes.h"

namespace vq {
namespace {

using test::FakeClock;
using test::FakeDialogs;
using test::TempDir;

// The message of a successful save; tests compare against it to tell a save from a failure or
// refusal message.
const char* const kSaved = "Les paramètres ont été sauvé";
// The month-start question; in the calendar test, every dialog shown must be exactly this one.
const char* const kQuestion =
    "Vous commencez un nouveau mois de forfait, voulez vous supprimer toute les informations concernant le "
    "dernier mois ?";

class PlanActionsTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so dir, option, state, store, dialogs and clock all
    // exist before actions takes references to them; moving a declaration below actions would hand
    // it unbuilt objects.
    PlanActionsTest() : option(dir.file("option.ini")), store(option), actions(state, store, dialogs, clock) {
        state.cheminoption = option;
    }
    // Without this, a test that stops between switching failures on and off would make every later
    // test's writes fail.
    ~PlanActionsTest() override { setIniWriteFailureForTesting(false); }

    // Every record has the same duration, time and date and differs only by plan, so counts show
    // which plan's records were removed.
    void addRecord(const std::string& plan) {
        ASSERT_TRUE(store.append(makeRecordLine("00:10:00", "10:00:00", "01/12/2026", plan)));
    }
    // Reads through the same INI store the actions use; a key never written reads as "", which the
    // tests rely on to show that nothing was saved.
    std::string ini(const std::string& section, const std::string& key) {
        return lireini(section, key, option);
    }

    TempDir dir;
    std::string option;
    MainState state;
    // Records live in option.ini next to the settings; they are visible as Enregistrement keys.
    RecordStore store;
    FakeDialogs dialogs;
    FakeClock clock;
    PlanActions actions;
};

// Pairs of typed text and the text expected to be stored; a start day out of range or not a number
// becomes "1", while "0" and "05" are kept as typed.
TEST(PlanSettings, AllowanceAndMonthStartRepairs) {
    using Cases = std::initializer_list<std::pair<const char*, const char*>>;
    for (auto [typed, stored] : Cases{{"", "00"}, {"5", "05"}, {"0", "00"}, {"05", "005"}})
        EXPECT_EQ(normaliseAllowance(typed), stored) << typed;
    for (auto [typed, stored] : Cases{{"00", "00"}, {"12", "12"}, {"150", "150"}, {"abc", "0abc"}})
        EXPECT_EQ(normaliseAllowance(typed), stored) << typed;
    for (auto [typed, stored] :
         Cases{{"45", "1"}, {"", "1"}, {"x", "1"}, {"0", "0"}, {"31", "31"}, {"05", "05"}})
        EXPECT_EQ(repairMonthStartDay(typed), stored) << typed;
}

// The empty name, a name with a "|" and a name with a line break are refused; ordinary names with
// spaces and "/" are accepted.
TEST(PlanSettings, NamesThatCannotBePlans) {
    for (const char* accepted : {"Maison", "Box / fibre"})
        EXPECT_FALSE(planNameRefusal(accepted)) << accepted;
    for (const char* refused : {"", "a     |     b", "a\nb"})
        EXPECT_TRUE(planNameRefusal(refused)) << refused;
}

TEST_F(PlanActionsTest, SaveWritesTheRecordResetsTotalsAndRemovesOnlyThisPlansRecords) {
    addRecord("Maison");
    addRecord("Bureau");
    addRecord("Maison");
    ASSERT_TRUE(ecrireini("Dernc Bureau", "temps", "03:00:00", option));
    ASSERT_TRUE(ecrireini("Dernc Maison", "temps", "07:00:00", option));
    state.planName = "Maison";
    state.temps2 = "20";
    state.monthStartDay = "5";
    state.firstMinutePrice = "0,12";
    state.minutePrice = "0,02";
    state.payingDay = "Lundi";  // dropped: no free period
    state.freeStart = "08:00:00";
    state.monthTotal = "07:00:00";
    state.dataAllowance = "2,5";

    // The plan has records: the save asks first, and "Non" (the default) changes nothing.
    dialogs.answers = {DialogAnswer::No};
    EXPECT_FALSE(actions.savePlan());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "Enregistrer ce forfait remet son mois à zéro et supprime toutes ses connexions "
              "enregistrées. Voulez-vous continuer ?");
    EXPECT_EQ(dialogs.shown[0].buttons, DialogButtons::YesNoDefaultNo);
    EXPECT_EQ(ini("Forfaits", "Maison"), "");
    EXPECT_EQ(ini("Dernc Maison", "temps"), "07:00:00");
    EXPECT_EQ(store.count(), 3);
    EXPECT_EQ(state.monthTotal, "07:00:00");
    dialogs.shown.clear();

    EXPECT_TRUE(actions.savePlan());

    // Nine fields separated by "/": the dropped paying day (empty), start day 5, the two prices,
    // two flags, the allowance 20, and the free start and end reset to 00:00:00.
    EXPECT_EQ(ini("Forfaits", "Maison"), "/5/0,12/0,02/0/0/20/00:00:00/00:00:00");
    // Also checks the raw file, so the value sits on one line in the text and not just in what
    // lireini returns.
    EXPECT_NE(test::readFile(option).find("Maison=/5/0,12/0,02/0/0/20/00:00:00/00:00:00"), std::string::npos);
    EXPECT_EQ(ini("Dernc Maison", "temps"), "00:00:00");
    // The allowance left starts as the allowance in whole hours: "20" gives 20:00:00.
    EXPECT_EQ(ini("Dernc Maison", "avf"), "20:00:00");
    EXPECT_EQ(ini("Dernc Maison", "forfaitdep"), "2");
    EXPECT_EQ(ini("Dernc Maison", "prix"), "0");
    EXPECT_EQ(ini("Volume Maison", "go"), "2,5");
    EXPECT_EQ(ini("Volume Maison", "mois"), "0/0");
    // The other plan's totals are untouched; only this plan's month is reset.
    EXPECT_EQ(ini("Dernc Bureau", "temps"), "03:00:00");
    ASSERT_EQ(store.count(), 1);
    EXPECT_EQ(splitRecordLine(store.lines()[0])[3], "Bureau");

    EXPECT_EQ(state.monthTotal, "00:00:00");
    EXPECT_EQ(state.allowanceLeft, "20:00:00");
    EXPECT_EQ(state.temps, "20");
    EXPECT_EQ(state.payingDay, "");
    EXPECT_EQ(state.freeStart, "00:00:00");
    EXPECT_EQ(state.sansquestion, 0);
    // After "Oui", no deletion question or report, only the save's own message.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text, kSaved);
    EXPECT_EQ(dialogs.shown[1].title, "Sauver");
    EXPECT_EQ(dialogs.shown[1].buttons, DialogButtons::Ok);

    // A later use of the delete button asks again.
    dialogs.answers = {DialogAnswer::No};
    // The Oui given to the save does not carry over to the delete button.
    EXPECT_FALSE(actions.deletefun());
    EXPECT_EQ(dialogs.shown.back().title, "Supression");
}

TEST_F(PlanActionsTest, SaveRepairsTypedValuesAndKeepsAFreePeriod) {
    state.planName = "Soir";
    state.temps2 = "7";
    state.monthStartDay = "45";
    state.freePeriod = 1;
    state.payingDay = "Dimanche";
    state.freeStart = "20:00:00";
    state.freeEnd = "23:00:00";
    ASSERT_TRUE(actions.savePlan());
    // The start day 45 is repaired to "1", the allowance "7" is stored as "07", and the sixth
    // field is 1 because the free period is on.
    EXPECT_EQ(ini("Forfaits", "Soir"), "Dimanche/1/0/0/0/1/07/20:00:00/23:00:00");
    EXPECT_EQ(ini("Dernc Soir", "avf"), "07:00:00");
    EXPECT_EQ(state.temps2, "7");  // the visible box keeps what was typed

    state.temps2 = "";
    state.monthStartDay = "";
    ASSERT_TRUE(actions.savePlan());
    // With both boxes empty, the allowance is stored as "00" and the start day becomes "1".
    EXPECT_EQ(ini("Forfaits", "Soir"), "Dimanche/1/0/0/0/1/00/20:00:00/23:00:00");
    EXPECT_EQ(ini("Dernc Soir", "avf"), "00:00:00");
    EXPECT_EQ(state.allowanceLeft, "00:00:00");

    // An allowance that is not a whole number of hours (pasted past the key filter) is none.
    state.temps2 = "2h";
    ASSERT_TRUE(actions.savePlan());
    EXPECT_EQ(ini("Dernc Soir", "avf"), "00:00:00");
    EXPECT_EQ(state.allowanceLeft, "00:00:00");
}

// The question is answered Oui (the queue is empty), then every INI write fails.
TEST_F(PlanActionsTest, FailedSaveSaysSoAndKeepsEverything) {
    addRecord("Maison");
    state.planName = "Maison";
    state.temps2 = "5";
    state.monthStartDay = "45";
    state.monthTotal = "03:00:00";
    state.allowanceLeft = "02:00:00";
    setIniWriteFailureForTesting(true);

    EXPECT_FALSE(actions.savePlan());

    setIniWriteFailureForTesting(false);
    ASSERT_EQ(dialogs.shown.size(), 2u);  // the question, then the failure
    EXPECT_NE(dialogs.shown[1].text, kSaved);
    EXPECT_NE(dialogs.shown[1].text.find("pas pu être enregistré"), std::string::npos);
    EXPECT_EQ(ini("Forfaits", "Maison"), "");
    EXPECT_EQ(store.count(), 1);
    EXPECT_EQ(state.monthTotal, "03:00:00");
    EXPECT_EQ(state.allowanceLeft, "02:00:00");
    // The repaired start day is not copied back into the state when the save fails.
    EXPECT_EQ(state.monthStartDay, "45");
    EXPECT_EQ(state.sansquestion, 0);
}

// The record with an empty plan would be asked about and deleted if the empty name got past the
// check; its count staying at 1 shows it did not.
TEST_F(PlanActionsTest, UnstorableNamesAreRefusedBeforeAnythingIsWritten) {
    addRecord("");
    for (std::string name :
         {std::string(), std::string("a     |     b"), std::string("[x]\nFoo"), std::string(195, 'n')}) {
        dialogs.shown.clear();
        state.planName = name;
        EXPECT_FALSE(actions.savePlan()) << name;
        // Only the refusal message is shown: no question comes before it.
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_NE(dialogs.shown[0].text, kSaved);
    }
    EXPECT_EQ(store.count(), 1);
    // Not even the section header is written for any refused name.
    EXPECT_EQ(test::readFile(option).find("Forfaits"), std::string::npos);
}

TEST_F(PlanActionsTest, DeleteButtonAsksClearsAndReports) {
    addRecord("A");
    addRecord("B");
    ASSERT_TRUE(ecrireini("Dernc A", "temps", "05:00:00", option));
    ASSERT_TRUE(ecrireini("Dernc A", "prix", "3,5", option));
    ASSERT_TRUE(ecrireini("Dernc B", "prix", "1,2", option));
    ASSERT_TRUE(ecrireini("Volume A", "mois", "500/50", option));
    state.planName = "A";
    state.monthVolume = {500, 50};
    state.temps = "10";
    state.monthTotal = "05:00:00";
    state.amountDue = "3,5";

    dialogs.answers = {DialogAnswer::No};
    actions.deletePlanRecords();
    EXPECT_EQ(store.count(), 2);
    EXPECT_EQ(ini("Dernc A", "temps"), "05:00:00");
    EXPECT_EQ(state.monthTotal, "05:00:00");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // The text is compared exactly, double space included.
    EXPECT_EQ(dialogs.shown[0].text, "Souhaitez vous  vraiment supprimer les enregistrements ?");

    dialogs.answers = {DialogAnswer::Yes};
    actions.deletePlanRecords();
    ASSERT_EQ(store.count(), 1);
    EXPECT_EQ(splitRecordLine(store.lines()[0])[3], "B");
    EXPECT_EQ(ini("Dernc A", "temps"), "00:00:00");
    // The allowance left is reset to the plan's allowance: temps "10" gives 10:00:00.
    EXPECT_EQ(ini("Dernc A", "avf"), "10:00:00");
    EXPECT_EQ(ini("Dernc A", "prix"), "0");
    EXPECT_EQ(ini("Dernc A", "forfaitdep"), "2");
    EXPECT_EQ(ini("Dernc B", "prix"), "1,2");
    EXPECT_EQ(ini("Volume A", "mois"), "0/0");
    EXPECT_EQ(state.monthVolume, Volume{});
    EXPECT_EQ(state.monthTotal, "00:00:00");
    EXPECT_EQ(state.allowanceLeft, "10:00:00");
    EXPECT_EQ(state.amountDue, "0");
    // The question answered Non, the question answered Oui, then the report.
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[2].text, "Tout a été supprimé");
    EXPECT_EQ(dialogs.shown[2].title, "Suppression");
}

TEST_F(PlanActionsTest, FailedDeletionIsNotReportedAsDone) {
    addRecord("A");
    state.planName = "A";
    state.monthTotal = "05:00:00";
    setIniWriteFailureForTesting(true);
    EXPECT_FALSE(actions.deletefun());
    setIniWriteFailureForTesting(false);
    EXPECT_EQ(state.monthTotal, "05:00:00");
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_NE(dialogs.shown[1].text, "Tout a été supprimé");
    // The removal that failed is not made later by the next write that succeeds.
    EXPECT_EQ(store.count(), 1);
    // A successful append after the failed deletion must not write the removal of A's record along
    // with it.
    addRecord("B");
    // A fresh store reads the file itself, so the count reflects what is on disk and not what is
    // in memory.
    RecordStore reread(option);
    reread.load();
    EXPECT_EQ(reread.count(), 2);
}

TEST_F(PlanActionsTest, ALateMonthStartKeepsTheNewMonthAndNeverHoldsTheStart) {
    state.planName = "Maison";
    state.temps = "01";
    state.firstMinutePrice = "0,12";
    state.minutePrice = "0,02";
    state.monthStartDay = "14";
    const auto add = [&](const char* d, const char* t, const char* date, const char* plan,
                         std::optional<Volume> volume = std::nullopt) {
        ASSERT_TRUE(store.append(makeRecordLine(d, t, date, plan), {}, volume));
    };
    // The last start was 13/12 at 23:00 and today is 15/12, so the start on the 14th has passed;
    // only Maison's record from the 13th falls before it.
    add("02:00:00", "10:00:00", "13/12/2026", "Maison", Volume{1000, 100});  // the past month
    add("00:50:00", "08:00:00", "14/12/2026", "Maison", Volume{20, 2});
    add("00:30:00", "12:00:00", "12/12/2026", "Soir", Volume{7, 7});
    add("00:05:00", "10:00:00", "15/12/2026", "MAISON", Volume{3, 0});  // the same plan, spelt otherwise
    add("00:20:00", "09:00:00", "14/12/2026", "Maison");
    ASSERT_TRUE(ecrireini("Typeconex", "Date", "13/12/2026 23:00:00", option));
    clock.date = {2026, 12, 15};
    actions.repsup();
    // repsup only counts the month starts; the questions wait for askMonthStartQuestions.
    EXPECT_TRUE(dialogs.shown.empty());  // asked only once the counting runs
    actions.askMonthStartQuestions();
    // The month-start question, the delete question, then the deletion report, all answered by the
    // empty queue's default Oui.
    EXPECT_EQ(dialogs.titles(), (std::vector<std::string>{"Début du mois", "Supression", "Suppression"}));
    EXPECT_EQ(store.count(), 4);
    // The first record left is the 08:00 one from the 14th; the removed one was first before.
    EXPECT_EQ(ini("Enregistrement", "0"), makeRecordLine("00:50:00", "08:00:00", "14/12/2026", "Maison"));
    // The allowance runs out 10 minutes into the 09:00 connection (0,12 + 10 x 0,02); the 15th's
    // connection is billed whole (0,12 + 5 x 0,02).
    EXPECT_EQ(ini("Dernc Maison", "temps"), "01:15:00");
    EXPECT_EQ(ini("Dernc Maison", "avf"), "00:00:00");
    EXPECT_EQ(ini("Dernc Maison", "prix"), "0,54");
    EXPECT_EQ(state.monthTotal, "01:15:00");
    EXPECT_EQ(state.amountDue, "0,54");
    // The month's volume starts again from the records kept, as its time does.
    EXPECT_EQ(ini("Volume Maison", "mois"), "23/2");
    EXPECT_EQ(state.monthVolume, (Volume{23, 2}));
    EXPECT_EQ(ini("Connexions Maison", "20261213100000"), "");
    actions.askMonthStartQuestions();  // asked once
    EXPECT_EQ(dialogs.shown.size(), 3u);

    // Within the allowance, the allowance left follows the records kept.
    state.temps = "20";
    // The date is written back to before the 14th so that repsup sees the same month start again.
    ASSERT_TRUE(ecrireini("Typeconex", "Date", "13/12/2026 23:00:00", option));
    actions.repsup();
    actions.askMonthStartQuestions();
    EXPECT_EQ(ini("Dernc Maison", "avf"), "18:45:00");
    EXPECT_EQ(ini("Dernc Maison", "prix"), "0");
    EXPECT_EQ(store.count(), 4);
}

// repsup over the calendar: `last` is the previous start, `now` this one.
struct RepsupCase {
    // The Typeconex Date text stored before repsup runs; it may be empty or not a date at all.
    const char* last;
    Date today;
    TimeOfDay time;
    const char* startDay;
    // How many month-start questions must be shown.
    std::size_t questions;
};

TEST_F(PlanActionsTest, MonthStartQuestionCountsCalendarDays) {
    // A start day written as "05", a day the month lacks (31 in April), day 0, a clock set back,
    // or an unreadable date asks nothing; a date from years back is capped at
    // kMaxMonthStartQuestions.
    const RepsupCase cases[] = {
        {"04/12/2026 10:00:00", {2026, 12, 6}, {9, 0, 0}, "5", 1},
        {"03/03/2026 10:00:00", {2026, 5, 10}, {9, 0, 0}, "5", 3},  // 5 March, 5 April, 5 May
        {"06/03/2026 10:00:00", {2026, 5, 10}, {9, 0, 0}, "5", 2},
        {"03/03/2026 10:00:00", {2026, 5, 10}, {9, 0, 0}, "05", 0},
        {"04/12/2026 23:59:00", {2026, 12, 5}, {0, 1, 0}, "5", 1},
        {"05/12/2026 08:00:00", {2026, 12, 5}, {23, 0, 0}, "5", 0},  // same day
        {"10/12/2026 08:00:00", {2026, 12, 4}, {9, 0, 0}, "5", 0},   // clock set back
        {"01/04/2026", {2026, 5, 2}, {9, 0, 0}, "31", 0},            // April has 30 days
        {"01/01/2026", {2026, 12, 31}, {9, 0, 0}, "0", 0},
        {"", {2026, 12, 6}, {9, 0, 0}, "5", 0},
        {"hier", {2026, 12, 6}, {9, 0, 0}, "5", 0},
        {"01/01/1990 00:00:00", {2026, 12, 6}, {9, 0, 0}, "5", PlanActions::kMaxMonthStartQuestions},
    };
    for (const RepsupCase& c : cases) {
        ASSERT_TRUE(ecrireini("Typeconex", "Date", c.last, option));
        clock.date = c.today;
        clock.time = c.time;
        state.monthStartDay = c.startDay;
        dialogs.shown.clear();
        // Every question is answered Non, so nothing is cleared between the questions being
        // counted.
        dialogs.answers = std::deque<DialogAnswer>(100, DialogAnswer::No);
        actions.repsup();
        actions.askMonthStartQuestions();
        EXPECT_EQ(dialogs.shown.size(), c.questions) << c.last << " start day " << c.startDay;
        for (const auto& s : dialogs.shown) {
            EXPECT_EQ(s.text, kQuestion);
            EXPECT_EQ(s.title, "Début du mois");
        }
    }
}

TEST_F(PlanActionsTest, YesToEachMonthStartClearsEachTimeWithItsOwnConfirmation) {
    addRecord("Maison");
    state.planName = "Maison";
    state.temps = "20";
    state.monthStartDay = "5";
    // The date as start-up writes it; two month starts (5 April, 5 May) have passed since.
    ASSERT_TRUE(ecrireini("Typeconex", "Date", dateTimeText({2027, 3, 6}, {10, 0, 0}), option));
    clock.date = {2027, 5, 10};
    // Two rounds of a month-start question and a delete question, each answered Oui; the reports
    // are the third and sixth dialogs.
    dialogs.answers = {DialogAnswer::Yes, DialogAnswer::Yes, DialogAnswer::Yes, DialogAnswer::Yes};
    actions.repsup();
    actions.askMonthStartQuestions();
    EXPECT_EQ(dialogs.titles(), (std::vector<std::string>{"Début du mois", "Supression", "Suppression",
                                                          "Début du mois", "Supression", "Suppression"}));
    EXPECT_EQ(store.count(), 0);
    // After the second clearing, the allowance left is back at the full 20 hours.
    EXPECT_EQ(ini("Dernc Maison", "avf"), "20:00:00");
}

}  // namespace
}  // namespace vq
