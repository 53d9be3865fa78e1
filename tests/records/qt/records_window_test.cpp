/*
 * Drives a RecordsWindow through its real Qt widgets, finding each control by object name,
 * clicking or typing into it, and checking both the screen and the shared store, engine and fake
 * dialogs. The add row (Text4, Text6, Text5, Text10) is opened by Command2 and confirmed by
 * Command3. The edit row (Text3, Text2, Text9, Text99) mirrors the selected record, is opened by
 * Command4 and confirmed by Command5. Command1 removes the selection and Command6 leaves. Each
 * test fills the store first, then calls open(), so the window starts from what the store holds.
 */
#include "records/qt/records_window.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "core/ini_store.h"
#include "skins/qt/picture_button.h"
#include "support/engine_fixture.h"

namespace vq {
namespace {

class RecordsWindowTest : public test::EngineTest {
protected:
    // Built on the fixture's own store, engine and dialogs, so the window's actions and the
    // assertions see the same state.
    RecordEditor editor{records, engine, dialogs};
    // Raised by the callback handed to the window; each way of leaving it must raise this by
    // exactly one.
    int mainShown = 0;
    // Created only in open(), after the test has prepared the store.
    std::unique_ptr<RecordsWindow> window;

    // Plans go into the option file before start(), and the clock is set after it, so the add row
    // later proposes 21:05:09 as its start time.
    void SetUp() override {
        // Two plans as the settings panel saves them (allowance hours, prices), "Maison" shown.
        ecrireini("Forfaits", "Maison", "/1/0,12/0,02/0/0/20/00:00:00/00:00:00", option);
        ecrireini("Forfaits", "Soir", "/1/0,10/0,01/0/0/10/00:00:00/00:00:00", option);
        ecrireini("Typeconex", "Forfait", "Maison", option);
        start();
        clock.time = {21, 5, 9};
    }
    // The store is loaded before the window is built, so the list starts with the stored lines.
    void open() {
        records.load();
        window = std::make_unique<RecordsWindow>(records, editor, clock, dialogs, [this] { ++mainShown; });
        window->show();
    }

    // Each helper looks its control up by name every time; an unknown name gives a null pointer.
    QLineEdit* box(const char* name) { return window->findChild<QLineEdit*>(name); }
    PictureButton* button(const char* name) { return window->findChild<PictureButton*>(name); }
    QListWidget* list() { return window->findChild<QListWidget*>("DataGrid1"); }
    QString text(const char* name) { return box(name)->text(); }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    // Clicks the centre of the row's rectangle in the viewport, so selection takes the same mouse
    // path a user does.
    void clickRecord(int row) {
        QListWidget* l = list();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
    }
    void type(const char* name, const QString& t) {
        box(name)->clear();
        // The test library types ASCII keys only; other letters go in as an input method would.
        for (QChar c : t) {
            if (c.unicode() < 128)
                QTest::keyClick(box(name), c.toLatin1());
            else
                box(name)->insert(c);
        }
    }
    // If every box of a row is enabled, all and any are both true; a half-enabled row fails the
    // expectation and returns false.
    bool rowEnabled(std::initializer_list<const char*> names) {
        bool all = true, any = false;
        for (const char* n : names) {
            all = all && box(n)->isEnabled();
            any = any || box(n)->isEnabled();
        }
        EXPECT_EQ(all, any) << "a row is enabled as a whole";
        return all;
    }
    bool addRowEnabled() { return rowEnabled({"Text4", "Text6", "Text5", "Text10"}); }
    bool editRowEnabled() { return rowEnabled({"Text3", "Text2", "Text9", "Text99"}); }
    // Fixed start 10:00:00 and date 01/12/2026, so these records differ only by duration and plan.
    std::string line(const char* duration, const char* plan) {
        return test::recordLine(duration, "10:00:00", "01/12/2026", plan);
    }
};

// Checks names, captions, empty boxes and accessible names, with both rows closed and their
// confirm buttons disabled.
TEST_F(RecordsWindowTest, StartsWithItsControlsAndBothRowsClosed) {
    open();
    EXPECT_EQ(window->objectName(), "Form2");
    EXPECT_EQ(window->windowTitle(), "Modification");
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(list()->count(), 0);
    // The header and the lines share one font, so the header lines up over the columns.
    EXPECT_EQ(list()->font(), window->findChild<QLabel*>("Label2")->font());

    EXPECT_EQ(window->findChild<QLabel*>("Label2")->text(),
              "   Temps               Départ                 Date                   Connexion ");
    const char* captions[][2] = {{"Label1_0", "Temps passé :"},
                                 {"Label1_1", "Connexion:"},
                                 {"Label1_2", "Heure de départ:"},
                                 {"Label1_3", "Date :"}};
    for (auto& [name, caption] : captions) {
        ASSERT_NE(window->findChild<QLabel*>(name), nullptr) << name;
        EXPECT_EQ(window->findChild<QLabel*>(name)->text(), QString::fromUtf8(caption));
    }
    for (const char* name : {"Text4", "Text6", "Text5", "Text10", "Text3", "Text2", "Text9", "Text99"}) {
        ASSERT_NE(box(name), nullptr) << name;
        EXPECT_TRUE(box(name)->text().isEmpty()) << name;
    }
    EXPECT_FALSE(addRowEnabled());
    EXPECT_FALSE(editRowEnabled());
    EXPECT_FALSE(button("Command3")->isEnabled());
    EXPECT_FALSE(button("Command5")->isEnabled());
    for (const char* name : {"Command2", "Command4", "Command1", "Command6"})
        EXPECT_TRUE(button(name)->isEnabled()) << name;
    EXPECT_EQ(button("Command6")->toolTip(), "Sortir");
    // What a screen reader reads: the boxes by their column's caption, the buttons by their tooltip
    // or, without one, their caption.
    const auto read = [](QWidget* w) {
        return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
    };
    EXPECT_EQ(read(box("Text5")), "Date :");
    EXPECT_EQ(read(box("Text2")), "Heure de départ:");
    EXPECT_EQ(read(button("Command6")), "Sortir");
    EXPECT_EQ(read(button("Command2")), "Ajouter");

    // With nothing selected, opening the edit row or removing does nothing.
    click("Command4");
    EXPECT_FALSE(editRowEnabled());
    EXPECT_FALSE(button("Command5")->isEnabled());
    click("Command1");
    EXPECT_EQ(records.count(), 0);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(RecordsWindowTest, AddsARecordThroughTheAddRow) {
    // The add row proposes the engine's plan, so Maison is loaded before the window opens.
    engine.loadPlan();
    open();

    click("Command2");
    EXPECT_TRUE(addRowEnabled());
    EXPECT_TRUE(button("Command3")->isEnabled());
    EXPECT_EQ(text("Text4"), "00:00:00");
    EXPECT_EQ(text("Text6"), "21:05:09");
    // The date is the fixture clock's date, which SetUp leaves unchanged.
    EXPECT_EQ(text("Text5"), "08/12/2026");
    EXPECT_EQ(text("Text10"), "Maison");

    // Opening it again replaces what was typed with fresh proposals.
    type("Text4", "12:34:56");
    type("Text10", "Autre");
    // Moving the clock shows that reopening the row proposes the current time again.
    clock.time = {21, 6, 0};
    click("Command2");
    EXPECT_EQ(text("Text4"), "00:00:00");
    EXPECT_EQ(text("Text6"), "21:06:00");
    EXPECT_EQ(text("Text10"), "Maison");

    type("Text4", "01:00:00");
    // Only the duration is typed; the proposed time, date and plan complete the line.
    click("Command3");
    ASSERT_EQ(list()->count(), 1);
    EXPECT_EQ(list()->item(0)->text().toStdString(),
              test::recordLine("01:00:00", "21:06:00", "08/12/2026", "Maison"));
    EXPECT_EQ(records.lines()[0], list()->item(0)->text().toStdString());
    // Added by hand, the record's volume is unknown; a counted one shows its own beside its line.
    EXPECT_EQ(window->volumeText(0), "inconnu");
    // The store is changed directly while the window is open; 350 000 000 + 400 000 bytes shows as
    // 350,4 Mo.
    records.append(line("02:00:00", "Maison"), {}, Volume{350'000'000, 400'000});
    EXPECT_EQ(list()->item(1)->text().toStdString(), line("02:00:00", "Maison"));
    EXPECT_EQ(window->volumeText(1), "350,4 Mo");
    // After a successful add the row closes and every box is emptied.
    EXPECT_FALSE(addRowEnabled());
    EXPECT_FALSE(button("Command3")->isEnabled());
    for (const char* name : {"Text4", "Text6", "Text5", "Text10"})
        EXPECT_TRUE(box(name)->text().isEmpty()) << name;
}

TEST_F(RecordsWindowTest, RefusesABadDurationAndAShortLine) {
    open();
    click("Command2");
    // A one-digit hour fails the hh:mm:ss check, leaving the row open and its confirm button
    // enabled.
    type("Text4", "7:20:12");
    click("Command3");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(
        dialogs.shown[0].text,
        "Veuillez remplir correctement les champs de la forme : hh:mm:ss (ex: 23:20:12 pour 23 heures 20 "
        "minutes et 12 secondes)");
    EXPECT_EQ(dialogs.shown[0].title, "Error");
    EXPECT_TRUE(addRowEnabled());
    EXPECT_TRUE(button("Command3")->isEnabled());

    // 59 characters: a six-character start time and a two-letter plan.
    type("Text4", "00:10:00");
    type("Text6", "10h00m");
    type("Text10", "Ré");
    click("Command3");
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text, "Veuillez complèter correctement les champs");
    EXPECT_EQ(dialogs.shown[1].title, "Varlotte Qyr");
    EXPECT_TRUE(addRowEnabled());
    // Unlike a bad duration, a short line disables the confirm button but keeps the row open with
    // the text as typed.
    EXPECT_FALSE(button("Command3")->isEnabled());
    EXPECT_EQ(text("Text10"), "Ré");
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(records.count(), 0);
}

TEST_F(RecordsWindowTest, EditsTheSelectedRecord) {
    records.load();
    records.append(line("01:00:00", "Maison"));
    records.append(line("00:20:00", "Soir"));
    // A line that is not a record is still listed, as the count of three shows.
    records.append("not a record");
    open();
    ASSERT_EQ(list()->count(), 3);

    clickRecord(1);
    EXPECT_EQ(text("Text3"), "00:20:00");
    EXPECT_EQ(text("Text2"), "10:00:00");
    EXPECT_EQ(text("Text9"), "01/12/2026");
    EXPECT_EQ(text("Text99"), "Soir");
    // Selecting fills the edit row without opening it; only Command4 opens it.
    EXPECT_FALSE(editRowEnabled());

    // A line that is not a record leaves the row as it was, and the row cannot open on it.
    clickRecord(2);
    EXPECT_EQ(text("Text99"), "Soir");
    click("Command4");
    EXPECT_FALSE(editRowEnabled());

    clickRecord(0);
    click("Command4");
    EXPECT_TRUE(editRowEnabled());
    EXPECT_TRUE(button("Command5")->isEnabled());
    // Moving to another record with the keyboard while the row is open makes it that record's row.
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(list()->currentRow(), 1);
    EXPECT_EQ(text("Text99"), "Soir");
    type("Text3", "00:50:00");
    type("Text99", "Maison");
    click("Command5");
    EXPECT_EQ(list()->item(1)->text().toStdString(), line("00:50:00", "Maison"));
    EXPECT_FALSE(editRowEnabled());
    EXPECT_FALSE(button("Command5")->isEnabled());
    EXPECT_EQ(engine.planName(), "Maison");
    EXPECT_EQ(list()->item(0)->text().toStdString(), line("01:00:00", "Maison"));
}

TEST_F(RecordsWindowTest, RemovesTheSelectedRecordAndFollowsOtherChanges) {
    records.load();
    records.append(line("01:00:00", "Maison"));
    records.append(line("00:30:00", "Soir"));
    records.append(line("00:40:00", "Maison"));
    open();

    // A double click is two clicks: the first removes the record, the second finds nothing selected.
    clickRecord(0);
    click("Command1");
    click("Command1");
    ASSERT_EQ(list()->count(), 2);
    EXPECT_EQ(list()->item(0)->text().toStdString(), line("00:30:00", "Soir"));
    // Removing clears the selection and empties the edit row.
    EXPECT_EQ(list()->currentRow(), -1);
    for (const char* name : {"Text3", "Text2", "Text9", "Text99"})
        EXPECT_EQ(text(name), "") << name;
    // Selects the 00:40:00 Maison record, row 1 after the removal.
    clickRecord(1);

    // The counter appends a record while the window is open; the month reset clears a plan.
    records.append(line("00:05:00", "Soir"));
    ASSERT_EQ(list()->count(), 3);
    EXPECT_EQ(list()->item(2)->text().toStdString(), line("00:05:00", "Soir"));
    // Removing the Soir records moves the selected 00:40:00 Maison record from row 1 to row 0, and
    // the edit row still shows it.
    records.retirer("Soir");
    ASSERT_EQ(list()->count(), 1);
    EXPECT_EQ(list()->item(0)->text().toStdString(), line("00:40:00", "Maison"));
    EXPECT_EQ(text("Text3"), "00:40:00");
    EXPECT_EQ(text("Text99"), "Maison");
}

TEST_F(RecordsWindowTest, ExitHidesAndKeepsEverything) {
    records.load();
    records.append(line("01:00:00", "Maison"));
    open();
    clickRecord(0);
    click("Command2");
    type("Text4", "00:07:00");

    // Leaving hides the window without clearing the selection or the boxes, and asks for the main
    // window once.
    click("Command6");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(mainShown, 1);
    window->show();
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_EQ(text("Text4"), "00:07:00");
    EXPECT_EQ(text("Text3"), "01:00:00");

    // Closing it is leaving it the same way, and so is Escape.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(mainShown, 2);
    EXPECT_EQ(list()->count(), 1);
    window->show();
    window->activateWindow();
    // Escape reaches the window only once it is active, hence the wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(mainShown, 3);
}

TEST_F(RecordsWindowTest, ExportsFromTheListsMenuAndItsShortcuts) {
    records.load();
    records.append(line("01:00:00", "Maison"));
    records.append(line("00:30:00", "Soir"));
    // A November record, so it falls in a different month from the other two.
    records.append(makeRecordLine("00:20:00", "08:00:00", "30/11/2026", "Maison"));
    open();
    window->activateWindow();
    // The keyboard shortcuts need the window to be active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QStringList entries;
    for (QAction* a : list()->actions())
        entries << a->text();
    // The list's actions double as its context menu; an entry with empty text sits between the
    // export entries and the sort entry.
    EXPECT_EQ(list()->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(entries, QStringList({"Exporter en CSV…", "Exporter ce forfait et ce mois en CSV…", "",
                                    "Classer par date (la plus récente en bas)"}));

    // The path the fake save dialog hands back for the next export.
    dialogs.saveAs = dir.file("toutes.csv");
    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
    // Records appended without a volume leave both byte columns empty; 01:00:00 gives 3600
    // seconds.
    EXPECT_EQ(test::readFile(dialogs.saveAs),
              "Durée (s),Durée,Début,Forfait,Reçu (octets),Envoyé (octets)\r\n"
              "3600,01:00:00,2026-12-01T10:00:00,Maison,,\r\n1800,00:30:00,2026-12-01T10:00:00,Soir,,\r\n"
              "1200,00:20:00,2026-11-30T08:00:00,Maison,,\r\n");

    // The selected record's plan and month.
    dialogs.saveAs = dir.file("maison.csv");
    clickRecord(2);
    // Ctrl+Shift+E takes the selected record's plan and month, Maison and 2026-11, which also
    // shape the proposed file name.
    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialogs.proposedNames,
              (std::vector<std::string>{"connexions.csv", "connexions-Maison-2026-11.csv"}));
    EXPECT_EQ(test::readFile(dialogs.saveAs),
              "Durée (s),Durée,Début,Forfait,Reçu (octets),Envoyé (octets)\r\n"
              "1200,00:20:00,2026-11-30T08:00:00,Maison,,\r\n");

    // The folder does not exist, so the write fails and the failure is reported in a dialog.
    dialogs.saveAs = dir.file("absent/maison.csv");
    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Impossible d'écrire le fichier « " + dialogs.saveAs + " ».");

    // The data files are never the export's target, whatever the case of the name given.
    window->setDataFiles({option, dir.file("tempo.ini")});
    const std::string before = test::readFile(option);
    dialogs.saveAs = dir.file("OPTION.ini");
    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text, "« " + dialogs.saveAs +
                                         " » est un fichier de données du compteur : l'export ne le "
                                         "remplace pas. Choisissez un autre fichier.");
    // The refusal happens before any write: the option file is unchanged and nothing is created at
    // the chosen path.
    EXPECT_EQ(test::readFile(option), before);
    EXPECT_FALSE(std::filesystem::exists(dialogs.saveAs));
    // In date order the selected record moves to its row, newest last; the store keeps its order and
    // an edit made on the new row changes that very record.
    const std::vector<std::string> stored = records.lines();
    // Sorting by date puts the November record first and keeps the selection on it; the two
    // 01/12/2026 10:00:00 records stay in stored order.
    list()->actions()[3]->trigger();
    ASSERT_EQ(list()->count(), 3);
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_EQ(list()->item(0)->text().toStdString(), stored[2]);
    EXPECT_EQ(list()->item(2)->text().toStdString(), stored[1]);
    EXPECT_EQ(records.lines(), stored);
    click("Command4");
    type("Text3", "00:25:00");
    click("Command5");
    // Display row 0 maps back to store position 2, so the edit changes that stored record in
    // place.
    EXPECT_EQ(records.lines()[2], makeRecordLine("00:25:00", "08:00:00", "30/11/2026", "Maison"));
    EXPECT_EQ(list()->item(0)->text().toStdString(), records.lines()[2]);
    // In date order, row 2 holds the 00:30:00 Soir record, stored second.
    clickRecord(2);
    EXPECT_EQ(text("Text3"), "00:30:00");
    list()->actions()[3]->trigger();  // back to the stored order, on the same record
    // Back in stored order, the selected Soir record is row 1 again.
    EXPECT_EQ(list()->currentRow(), 1);
    EXPECT_EQ(list()->item(2)->text().toStdString(), records.lines()[2]);
}

// Setting a face resizes the window to the picture; an empty picture leaves the size as it was.
TEST_F(RecordsWindowTest, TakesTheSizeOfItsFace) {
    open();
    QPixmap face(300, 200);
    face.fill(Qt::darkGreen);
    window->setFace(face);
    EXPECT_EQ(window->size(), QSize(300, 200));
    window->setFace(QPixmap());
    EXPECT_EQ(window->size(), QSize(300, 200));
}

}  // namespace
}  // namespace vq
