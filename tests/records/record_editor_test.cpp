#include "records/record_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ini_store.h"
#include "support/engine_fixture.h"

namespace vq {
namespace {

class RecordEditorTest : public test::EngineTest {
protected:
    RecordEditor editor{records, engine, dialogs};
    RecordsRows rows;

    void SetUp() override {
        savePlan("Maison", "20", "0,12", "0,02");
        savePlan("Soir", "10", "0,10", "0,01");
        savePlan("Libre", "00", "0,15", "0,03");
        start();
    }
    // The month total and allowance left the main window shows, through the editor's port.
    std::string portTotals() { return engine.monthTotal() + " " + engine.allowanceLeft(); }
    // A plan as the settings panel saves it: allowance hours and prices, nothing due yet.
    void savePlan(const std::string& plan, const std::string& hours, const std::string& firstMinute,
                  const std::string& perMinute) {
        ecrireini("Forfaits", plan,
                  "/1/" + firstMinute + "/" + perMinute + "/0/0/" + hours + "/00:00:00/00:00:00", option);
    }
    // Shows a plan on the main window with its totals as stored now, as its Connect button does.
    void show(const std::string& plan) {
        engine.setPlanName(plan);
        engine.loadPlan();
    }
    void setTotals(const std::string& plan, const std::string& temps, const std::string& avf,
                   const std::string& prix) {
        ecrireini("Dernc " + plan, "temps", temps, option);
        ecrireini("Dernc " + plan, "avf", avf, option);
        ecrireini("Dernc " + plan, "prix", prix, option);
    }
    std::string fileKey(int k) { return lireini("Enregistrement", std::to_string(k), option); }

    bool addRecord(const std::string& duration, const std::string& plan) {
        editor.openAddRow(rows, clock);
        rows.addDuration = duration;
        rows.addPlan = plan;
        return editor.add(rows);
    }
    // A stored record, already counted in its plan's totals.
    void storeRecord(const std::string& duration, const std::string& plan,
                     std::optional<Volume> volume = std::nullopt) {
        ASSERT_TRUE(records.append(makeRecordLine(duration, "10:00:00", "01/12/2026", plan), {}, volume));
    }
    void openEditRowOn(int position) {
        editor.select(rows, position);
        editor.openEditRow(rows);
    }
};

TEST_F(RecordEditorTest, AddsRecordsAcrossTheEndOfTheAllowance) {
    setTotals("Maison", "19:30:00", "00:30:00", "0");
    show("Maison");

    editor.openAddRow(rows, clock);
    EXPECT_TRUE(rows.addRowEnabled);
    EXPECT_TRUE(rows.addConfirmEnabled);
    EXPECT_EQ(rows.addDuration, "00:00:00");
    EXPECT_EQ(rows.addStartTime, "12:00:00");
    EXPECT_EQ(rows.addDate, "08/12/2026");
    EXPECT_EQ(rows.addPlan, "Maison");

    rows.addDuration = "01:00:00";
    ASSERT_TRUE(editor.add(rows));
    EXPECT_EQ(totals("Maison"), "20:30:00 00:00:00");
    EXPECT_EQ(portTotals(), "20:30:00 00:00:00");
    // 0 + 0,12 + 0,02 x 30 for the half hour beyond the allowance.
    EXPECT_EQ(opt("Dernc Maison", "prix"), "0,72");
    EXPECT_EQ(state.amountDue, "0,72");
    EXPECT_EQ(records.lines(), test::Lines{test::recordLine("01:00:00", "12:00:00", "08/12/2026", "Maison")});
    EXPECT_EQ(fileKey(1), records.lines()[0]);
    // The add row is emptied and closed.
    EXPECT_FALSE(rows.addRowEnabled);
    EXPECT_FALSE(rows.addConfirmEnabled);
    EXPECT_EQ(rows.addDuration + rows.addStartTime + rows.addDate + rows.addPlan, "");

    // With the allowance used up every added duration is billed whole.
    ASSERT_TRUE(addRecord("00:10:00", "Maison"));
    EXPECT_EQ(opt("Dernc Maison", "prix"), "1,04");
    EXPECT_EQ(state.amountDue, "1,04");
    EXPECT_EQ(totals("Maison"), "20:40:00 00:00:00");
    EXPECT_EQ(portTotals(), "20:40:00 00:00:00");
    EXPECT_EQ(fileKey(2), records.lines()[1]);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(RecordEditorTest, AddsWithinTheAllowanceAndToAnotherPlan) {
    setTotals("Maison", "15:00:00", "05:00:00", "0");
    setTotals("Soir", "01:00:00", "09:00:00", "0,5");
    show("Soir");
    ASSERT_TRUE(addRecord("00:10:00", "Maison"));
    EXPECT_EQ(totals("Maison"), "15:10:00 04:50:00");
    EXPECT_EQ(opt("Dernc Maison", "prix"), "0");
    // The main window stays on the plan in use, which the next connection counts on.
    EXPECT_EQ(engine.planName(), "Soir");
    EXPECT_EQ(portTotals(), "01:00:00 09:00:00");
    EXPECT_EQ(opt("Dernc Soir", "temps"), "01:00:00");

    // A plan nobody saved gets its totals under its own name.
    ASSERT_TRUE(addRecord("00:20:00", "Nouveau"));
    EXPECT_EQ(opt("Dernc Nouveau", "temps"), "00:20:00");
    EXPECT_EQ(engine.planName(), "Soir");
    EXPECT_EQ(records.count(), 2);
}

TEST_F(RecordEditorTest, AddBillsTheExcessOverThreeDigitHours) {
    savePlan("Gros", "100", "0,12", "0,02");
    setTotals("Gros", "99:00:00", "01:00:00", "0");
    show("Gros");
    ASSERT_TRUE(addRecord("21:30:00", "Gros"));
    EXPECT_EQ(engine.monthTotal(), "120:30:00");
    EXPECT_EQ(totals("Gros"), "120:30:00 00:00:00");
    EXPECT_EQ(engine.allowanceLeft(), "00:00:00");
    // Excess 20:30:00: first minute + 20 x 60 + 30 minutes.
    EXPECT_EQ(opt("Dernc Gros", "prix"), "24,72");
}

TEST_F(RecordEditorTest, OverrunThatLooksLikeNoAllowanceLeftIsStillBilled) {
    // 05:00:00 - 65:00:00 must not read as an allowance exactly used up.
    setTotals("Maison", "15:00:00", "05:00:00", "0");
    show("Maison");
    ASSERT_TRUE(addRecord("65:00:00", "Maison"));
    EXPECT_EQ(totals("Maison"), "80:00:00 00:00:00");
    EXPECT_EQ(opt("Dernc Maison", "prix"), "72,12");  // 0,12 + 0,02 x 3600

    // An allowance used up exactly bills nothing.
    setTotals("Soir", "09:00:00", "01:00:00", "0");
    ASSERT_TRUE(addRecord("01:00:00", "Soir"));
    EXPECT_EQ(opt("Dernc Soir", "avf"), "00:00:00");
    EXPECT_EQ(opt("Dernc Soir", "prix"), "0");
}

TEST_F(RecordEditorTest, AddRefusesABadDurationOrAShortLine) {
    setTotals("Maison", "10:00:00", "10:00:00", "0");
    show("Soir");
    editor.openAddRow(rows, clock);
    rows.addDuration = "1:00:00";
    EXPECT_FALSE(editor.add(rows));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Error");
    // Nothing else happened: the row stays open, the main window keeps its plan.
    EXPECT_TRUE(rows.addConfirmEnabled);
    EXPECT_EQ(engine.planName(), "Soir");

    // A six-character start time and a two-letter plan name with an accent: 59 characters, 60 bytes.
    rows.addDuration = "00:10:00";
    rows.addStartTime = "10h00m";
    rows.addPlan = "Ré";
    EXPECT_FALSE(editor.add(rows));
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text, "Veuillez complèter correctement les champs");
    EXPECT_EQ(dialogs.shown[1].title, "Varlotte Qyr");
    EXPECT_EQ(dialogs.shown[1].buttons, DialogButtons::Ok);
    // The confirm button is spent, the row stays open, the plan in use stays, nothing is written.
    EXPECT_FALSE(rows.addConfirmEnabled);
    EXPECT_TRUE(rows.addRowEnabled);
    EXPECT_EQ(engine.planName(), "Soir");
    EXPECT_EQ(opt("Dernc Ré", "temps"), "");
    EXPECT_EQ(records.count(), 0);
    EXPECT_FALSE(editor.add(rows));  // a disabled button does nothing
    EXPECT_EQ(dialogs.shown.size(), 2u);

    // An empty plan with a ten-character date is 59 characters too.
    editor.openAddRow(rows, clock);
    rows.addDuration = "00:10:00";
    rows.addPlan = "";
    EXPECT_FALSE(editor.add(rows));
    EXPECT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(records.count(), 0);

    // One character more is enough.
    editor.openAddRow(rows, clock);
    rows.addDuration = "00:10:00";
    rows.addPlan = "é";
    EXPECT_TRUE(editor.add(rows));
    EXPECT_EQ(records.count(), 1);

    // A date that is not a real dd/MM/yyyy one is refused before anything is counted, as a bad
    // duration is; so is a plan name too long for its records to read back whole.
    setTotals("Maison", "10:00:00", "10:00:00", "0");
    for (const char* date : {"31/02/2026", "bonjour", "1/12/2026", "08/12/2026 10:00"}) {
        editor.openAddRow(rows, clock);
        rows.addDuration = "00:10:00";
        rows.addPlan = "Maison";
        rows.addDate = date;
        EXPECT_FALSE(editor.add(rows)) << date;
        EXPECT_EQ(dialogs.shown.back().text, "Veuillez complèter correctement les champs") << date;
        EXPECT_TRUE(rows.addConfirmEnabled) << date;
    }
    editor.openAddRow(rows, clock);
    rows.addDuration = "00:10:00";
    rows.addPlan = std::string(195, 'p');
    EXPECT_FALSE(editor.add(rows));
    EXPECT_EQ(dialogs.shown.back().text, kPlanNameTooLongMessage);
    EXPECT_EQ(opt("Dernc Maison", "temps"), "10:00:00");
    EXPECT_EQ(opt("Dernc " + std::string(195, 'p'), "temps"), "");
    EXPECT_EQ(records.count(), 1);
    // The longest name allowed, even with a three-digit duration, still reads back whole.
    const std::string longest(kMaxPlanNameChars, 'p');
    EXPECT_TRUE(RecordStore::keepsWhole(makeRecordLine("100:00:00", "10:00:00", "01/12/2026", longest)));
    EXPECT_FALSE(
        RecordStore::keepsWhole(makeRecordLine("100:00:00", "10:00:00", "01/12/2026", longest + "p")));
    rows.addPlan = longest;
    EXPECT_TRUE(editor.add(rows));
    records.load();
    ASSERT_EQ(records.count(), 2);
    EXPECT_EQ(splitRecordLine(records.lines()[1]).back(), longest);
}

TEST_F(RecordEditorTest, AFullStoreTakesNoRecordAndKeepsTheTotals) {
    std::string text =
        "[Dernc Maison]\ntemps=05:00:00\navf=15:00:00\nprix=0\n[nbdent]\nn°=32767\n[Enregistrement]\n";
    for (int k = 1; k <= 32767; ++k)
        text += std::to_string(k) + "=" + makeRecordLine("00:01:00", "10:00:00", "01/12/2026", "Soir") + "\n";
    test::writeFile(option, text);
    records.load();
    show("Maison");
    editor.refreshMainWindow();
    editor.openAddRow(rows, clock);
    rows.addDuration = "01:00:00";
    EXPECT_FALSE(editor.add(rows));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, kFullStoreMessage);
    EXPECT_EQ(records.count(), 32767);
    EXPECT_EQ(totals("Maison"), "05:00:00 15:00:00");
    EXPECT_EQ(portTotals(), "05:00:00 15:00:00");
}

TEST_F(RecordEditorTest, PricesThatAreNotNumbersCountAsZero) {
    savePlan("Vide", "00", "abc", "");
    setTotals("Vide", "01:00:00", "00:00:00", "xyz");
    show("Vide");
    ASSERT_TRUE(addRecord("00:10:00", "Vide"));
    EXPECT_EQ(opt("Dernc Vide", "prix"), "0");
    EXPECT_EQ(state.amountDue, "0");
    EXPECT_EQ(opt("Dernc Vide", "temps"), "01:10:00");

    // A point is read as a decimal separator too.
    savePlan("Vide", "00", "0.5", "1");
    show("Vide");
    ASSERT_TRUE(addRecord("01:02:00", "Vide"));
    EXPECT_EQ(opt("Dernc Vide", "prix"), "62,5");  // 0,5 + 1 x 62
}

TEST_F(RecordEditorTest, ModifiesWithinOnePlan) {
    setTotals("Maison", "05:00:00", "15:00:00", "0");
    storeRecord("01:00:00", "Maison");
    show("Soir");

    openEditRowOn(0);
    EXPECT_TRUE(rows.editRowEnabled);
    EXPECT_TRUE(rows.editConfirmEnabled);
    EXPECT_EQ(rows.formerPlan, "Maison");
    EXPECT_EQ(rows.formerDuration, "01:00:00");
    rows.editDuration = "00:30:00";
    rows.editStartTime = "09:15:00";
    ASSERT_TRUE(editor.modify(rows));

    EXPECT_EQ(totals("Maison"), "04:30:00 15:30:00");
    EXPECT_EQ(opt("Dernc Maison", "prix"), "0");
    EXPECT_EQ(engine.planName(), "Soir");
    const std::string line = test::recordLine("00:30:00", "09:15:00", "01/12/2026", "Maison");
    EXPECT_EQ(records.lines(), std::vector<std::string>{line});
    EXPECT_EQ(fileKey(1), line);
    EXPECT_FALSE(rows.editRowEnabled);
    EXPECT_FALSE(rows.editConfirmEnabled);
}

TEST_F(RecordEditorTest, ModifiesAcrossPlans) {
    setTotals("Maison", "05:00:00", "15:00:00", "0");
    setTotals("Soir", "02:00:00", "08:00:00", "0");
    ecrireini("Volume Maison", "mois", "1000/100", option);
    storeRecord("00:20:00", "Soir");
    storeRecord("01:00:00", "Maison", Volume{300, 30});

    openEditRowOn(1);
    rows.editPlan = "Soir";
    ASSERT_TRUE(editor.modify(rows));
    // The record keeps its volume, which moves to its new plan's month.
    EXPECT_EQ(records.volumeAt(1), (Volume{300, 30}));
    EXPECT_EQ(lireini("Volume Maison", "mois", option), "700/70");
    EXPECT_EQ(lireini("Volume Soir", "mois", option), "300/30");
    EXPECT_EQ(totals("Maison"), "04:00:00 16:00:00");
    EXPECT_EQ(totals("Soir"), "03:00:00 07:00:00");
    EXPECT_EQ(engine.planName(), "");
    EXPECT_EQ(records.lines()[1], test::recordLine("01:00:00", "10:00:00", "01/12/2026", "Soir"));

    // Into a plan whose allowance is used up, out of one whose allowance is used up: amounts move.
    setTotals("Maison", "21:00:00", "00:00:00", "2");
    setTotals("Soir", "12:00:00", "00:00:00", "1");
    show("Soir");
    openEditRowOn(1);
    rows.editPlan = "Maison";
    rows.editDuration = "00:10:00";
    ASSERT_TRUE(editor.modify(rows));
    EXPECT_EQ(opt("Dernc Soir", "prix"), "0,3");     // 1 - (0,10 + 0,01 x 60)
    EXPECT_EQ(opt("Dernc Maison", "prix"), "2,32");  // 2 + 0,12 + 0,02 x 10
    EXPECT_EQ(state.amountDue, "0,3");               // the plan in use, Soir
    EXPECT_EQ(opt("Dernc Soir", "temps"), "11:00:00");
    EXPECT_EQ(totals("Maison"), "21:10:00 00:00:00");
}

TEST_F(RecordEditorTest, ModifyOnlyTakesBackTheRecordItReplaces) {
    setTotals("Maison", "05:00:00", "15:00:00", "0");
    setTotals("Soir", "02:00:00", "08:00:00", "0");
    storeRecord("01:00:00", "Maison");
    storeRecord("00:20:00", "Soir");
    ASSERT_TRUE(records.append("malformed line"));

    // No selection: the edit row does not open.
    editor.openEditRow(rows);
    EXPECT_FALSE(rows.editRowEnabled);
    EXPECT_FALSE(editor.modify(rows));

    // Selecting another record while the row is open makes the row stand for that record.
    openEditRowOn(0);
    editor.select(rows, 1);
    EXPECT_EQ(rows.formerPlan, "Soir");
    EXPECT_EQ(rows.formerDuration, "00:20:00");
    EXPECT_EQ(rows.editDuration, "00:20:00");

    // A malformed line leaves the row as it was, and the row cannot replace it.
    editor.select(rows, 2);
    EXPECT_EQ(rows.selected, 2);
    EXPECT_EQ(rows.editPlan, "Soir");
    EXPECT_EQ(rows.formerPlan, "Soir");
    EXPECT_FALSE(editor.modify(rows));
    EXPECT_EQ(records.lines()[2], "malformed line");

    editor.select(rows, 1);
    rows.editDuration = "00:50:00";
    ASSERT_TRUE(editor.modify(rows));
    EXPECT_EQ(totals("Soir"), "02:30:00 07:30:00");
    EXPECT_EQ(opt("Dernc Maison", "temps"), "05:00:00");
    EXPECT_EQ(records.lines()[0], test::recordLine("01:00:00", "10:00:00", "01/12/2026", "Maison"));

    // A refused duration keeps the row open and changes nothing.
    openEditRowOn(0);
    rows.editDuration = "00:61:00";
    EXPECT_FALSE(editor.modify(rows));
    EXPECT_TRUE(rows.editConfirmEnabled);
    EXPECT_EQ(opt("Dernc Maison", "temps"), "05:00:00");
    // A short line writes nothing and leaves the plan in use.
    show("Soir");
    rows.editDuration = "00:10:00";
    rows.editPlan = "";
    rows.editStartTime = "10:00";
    EXPECT_FALSE(editor.modify(rows));
    EXPECT_EQ(dialogs.shown.back().text, kIncompleteRecordMessage);
    EXPECT_EQ(engine.planName(), "Soir");
    EXPECT_EQ(opt("Dernc Maison", "temps"), "05:00:00");
    EXPECT_TRUE(rows.editConfirmEnabled);
}

TEST_F(RecordEditorTest, RemovesFromTheRecordsOwnPlan) {
    setTotals("Maison", "05:00:00", "15:00:00", "0");
    setTotals("Soir", "12:00:00", "00:00:00", "3");
    ecrireini("Volume Maison", "mois", "500/50", option);
    storeRecord("01:00:00", "Maison", Volume{100, 10});
    storeRecord("00:30:00", "Maison");
    storeRecord("00:40:00", "Maison");

    // Nothing selected: nothing changes.
    show("Maison");
    EXPECT_FALSE(editor.remove(rows));
    EXPECT_EQ(records.count(), 3);

    editor.select(rows, 0);
    ASSERT_TRUE(editor.remove(rows));
    EXPECT_EQ(totals("Maison"), "04:00:00 16:00:00");
    EXPECT_EQ(portTotals(), "04:00:00 16:00:00");
    EXPECT_EQ(lireini("Volume Maison", "mois", option), "400/40");
    EXPECT_EQ(state.monthVolume, (Volume{400, 40}));
    EXPECT_EQ(records.count(), 2);
    EXPECT_EQ(fileKey(0), records.lines()[0]);
    // Nothing is selected afterwards, so a second click removes nothing.
    EXPECT_EQ(rows.selected, -1);
    EXPECT_EQ(rows.editDuration, "");
    EXPECT_FALSE(editor.remove(rows));
    EXPECT_EQ(records.count(), 2);
    editor.select(rows, 0);

    // Another plan is in use, its allowance used up: the record's own plan, which has allowance
    // left, gets its time back, and nothing is billed or refunded at the other plan's rates.
    show("Soir");
    state.amountDue = "3";
    rows.editDuration = "09:00:00";  // typed into the row, not what the record holds
    ASSERT_TRUE(editor.remove(rows));
    EXPECT_EQ(opt("Dernc Maison", "prix"), "0");
    EXPECT_EQ(totals("Maison"), "03:30:00 16:30:00");
    EXPECT_EQ(opt("Dernc Soir", "prix"), "3");
    EXPECT_EQ(state.amountDue, "3");
    EXPECT_EQ(engine.planName(), "Soir");
    EXPECT_EQ(engine.monthTotal(), "12:00:00");

    // Removing the last record leaves no selection.
    editor.select(rows, 0);
    ASSERT_TRUE(editor.remove(rows));
    EXPECT_EQ(records.count(), 0);
    EXPECT_EQ(rows.selected, -1);
    EXPECT_FALSE(editor.remove(rows));
}

TEST_F(RecordEditorTest, RemovingAMalformedLineTouchesNoTotals) {
    setTotals("Maison", "05:00:00", "15:00:00", "0");
    ASSERT_TRUE(records.append("garbage"));
    show("Maison");
    editor.select(rows, 0);
    ASSERT_TRUE(editor.remove(rows));
    EXPECT_EQ(records.count(), 0);
    EXPECT_EQ(totals("Maison"), "05:00:00 15:00:00");
}

TEST_F(RecordEditorTest, SelectingFillsTheEditRowFromTheLine) {
    storeRecord("00:42:17", "Soir     |     suite");
    editor.select(rows, 0);
    EXPECT_EQ(rows.editDuration, "00:42:17");
    EXPECT_EQ(rows.editStartTime, "10:00:00");
    EXPECT_EQ(rows.editDate, "01/12/2026");
    EXPECT_EQ(rows.editPlan, "Soir");
    // Closed, the row does not capture former figures.
    EXPECT_EQ(rows.formerPlan, "");
    editor.select(rows, 5);
    EXPECT_EQ(rows.selected, -1);
    EXPECT_EQ(rows.editPlan, "Soir");
}

}  // namespace
}  // namespace vq
