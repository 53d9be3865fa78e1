/*
 * Drives SkinChooser through its real Qt widgets, found by object name: clicks and double clicks
 * on the folder list, keys on the drive list, and button presses, while FakeDialogs and
 * FakeLauncher record what the chooser shows and starts. The folders built as complete skins hold
 * fichier1.ini, fichier2.ini and three images; reaching one turns the verdict to "Valable: oui",
 * and OK then stores it as Dossier in option.ini and starts Varlotte from the data folder.
 * chooserStart is checked separately for the folder the chooser opens in and the entry it
 * preselects.
 */
#include "skins/qt/skin_chooser.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "core/ini_store.h"
#include "support/fakes.h"

namespace vq {
namespace {

using test::FakeDialogs;
using test::TempDir;
using test::writeFile;

// A double click on the folder list's entry that reads `text`.
void doubleClick(QListWidget* folders, const QString& text) {
    const QList<QListWidgetItem*> found = folders->findItems(text, Qt::MatchExactly);
    // Exactly one entry must match; on failure the ASSERT returns from this helper, not from the
    // test.
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    // Scrolling first keeps the item's rectangle inside the viewport, where the click has to land.
    folders->scrollToItem(found[0]);
    const QPoint at = folders->visualItemRect(found[0]).center();
    // A single click comes first, as a user's double click begins with one.
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, at);
}

// Goes from the folder `from` to `to` as a user does: up the folder list to the root, another drive
// and back to "/" with the keyboard on the drive list, then down the folder list, one double click
// per folder.
void walk(SkinChooser* chooser, const std::string& from, const std::string& to) {
    auto* drives = chooser->findChild<QComboBox*>("Drive1");
    auto* folders = chooser->findChild<QListWidget*>("Dir1");
    // relative_path drops the root, so its part count is the number of ".." steps up to "/"; for
    // "/tmp/a/b" that is three.
    const std::filesystem::path above = std::filesystem::path(from).relative_path();
    for (auto level = std::distance(above.begin(), above.end()); level > 0; --level)
        doubleClick(folders, "..");
    ASSERT_EQ(folders->item(0)->text(), "▾ /");
    drives->setFocus();
    // Down then Home moves the drive list to another entry and back to the first, which must be
    // "/".
    QTest::keyClick(drives, Qt::Key_Down);
    QTest::keyClick(drives, Qt::Key_Home);
    EXPECT_EQ(drives->currentText(), "/");
    for (const auto& part : std::filesystem::path(to).relative_path())
        doubleClick(folders, "  " + QString::fromStdString(part.string()));
    // The first entry's tooltip holds the full path of the folder now shown.
    EXPECT_EQ(folders->item(0)->toolTip().toStdString(), to);
}

TEST(SkinChooser, OkAcceptsOnlyACompleteFolderThenRestarts) {
    TempDir data, skin;
    const OptionFile options(data.file("option.ini"));
    for (const char* f : {"fichier1.ini", "fichier2.ini", "image1.bmp", "image2.gif", "image3.GIF"}) {
        writeFile(skin.file(f), "x");
    }
    FakeDialogs dialogs;
    test::FakeLauncher launcher;
    int ended = 0, backToMain = 0;
    auto* chooser = new SkinChooser(SkinChooser::Deps{options, data.path(), "", dialogs, launcher,
                                                      [&] { ++ended; }, [&] { ++backToMain; }},
                                    QString::fromStdString(data.path()));
    // The QPointer becomes null once the chooser is deleted, which shows whether Command2
    // scheduled its deletion.
    QPointer<SkinChooser> guard(chooser);
    auto* verdict = chooser->findChild<QLineEdit*>("Text2");
    auto* ok = chooser->findChild<QPushButton*>("Command1");
    ASSERT_TRUE(verdict && ok);
    EXPECT_EQ(chooser->objectName(), "Form3");
    EXPECT_NE(chooser->findChild<QComboBox*>("Drive1")->findText("/"), -1);

    // Right after opening nothing is valid yet, whatever folder is shown.
    chooser->openFolder(QString::fromStdString(skin.path()));
    chooser->openFolder(QString::fromStdString(data.path()));
    // Folders opened from code leave the verdict at "non", even a complete one; only the walk by
    // mouse and keyboard below makes it valid.
    EXPECT_EQ(verdict->text(), "Valable: non");
    ok->click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Nom de dossier invalide");
    EXPECT_TRUE(launcher.programs().empty());

    chooser->show();
    walk(chooser, data.path(), skin.path());
    EXPECT_EQ(verdict->text(), "Valable: oui");
    ok->click();
    EXPECT_EQ(lireini("Typeconex", "Dossier", data.file("option.ini")), skin.path());
    // OK stores the folder, starts the program named Varlotte in the data folder and calls the end
    // callback once.
    EXPECT_EQ(launcher.programs(), (std::vector<std::string>{data.file("Varlotte")}));
    EXPECT_EQ(ended, 1);

    chooser->findChild<QPushButton*>("Command2")->click();
    EXPECT_EQ(backToMain, 1);
    // A deferred deletion runs only when posted events are processed, so this flush must come
    // before the null check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());

    // Escape leaves it as its "Sortir" does.
    guard = new SkinChooser(SkinChooser::Deps{options, data.path(), "", dialogs, launcher, [&] { ++ended; },
                                              [&] { ++backToMain; }},
                            QString::fromStdString(data.path()));
    guard->show();
    guard->activateWindow();
    // Focus and Tab moves need an active window; the checks below rely on it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(guard));
    // The keyboard: Tab goes from the drives down to "Sortir" and round, Shift+Tab back; Enter presses
    // the focused button; a screen reader names the fields (a drive list is named by its drive here).
    guard->findChild<QComboBox*>("Drive1")->setFocus();
    QStringList reached;
    // Four Tabs visit the four widgets and wrap back to Drive1.
    for (int i = 0; i < 4; ++i) {
        reached << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    reached << QApplication::focusWidget()->objectName();
    EXPECT_EQ(reached, QStringList({"Drive1", "Dir1", "Command1", "Command2", "Drive1"}));
    // Two Backtabs from Drive1 pass Command2 and stop on Command1, which Return then presses.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), "Command1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text, "Nom de dossier invalide");
    for (auto [name, spoken] : {std::pair{"Dir1", "Dossiers"}, {"Text2", "Skin valable"}})
        EXPECT_EQ(
            QAccessible::queryAccessibleInterface(guard->findChild<QWidget*>(name))->text(QAccessible::Name),
            spoken);
    QTest::keyClick(guard, Qt::Key_Escape);
    EXPECT_EQ(backToMain, 2);
}

TEST(SkinChooser, OpensWhereTheSkinsAreAndTellsAFolderFromOneClick) {
    TempDir data, home;
    const OptionFile options(data.file("option.ini"));
    std::filesystem::create_directories(home.file("skins/classique"));
    std::filesystem::create_directories(home.file("skins/vide"));
    for (const char* f : {"fichier1.ini", "fichier2.ini", "image1.bmp", "image2.bmp", "image3.bmp"})
        writeFile(home.file(std::string("skins/classique/") + f), "x");
    writeFile(home.file("skins/vide/fichier1.ini"), "x");
    // The data folder is searched first; since only the second place holds skins, the start folder
    // comes from there.
    const std::vector<std::string> homes{data.file("skins"), home.file("skins")};
    // No skin chosen yet: the first folder that holds a complete skin, nothing picked.
    auto start = chooserStart(options, data.path(), data.path(), homes);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->folder, home.file("skins"));
    EXPECT_EQ(start->picked, "");
    // With only the data folder to search, no complete skin is found and the result is empty.
    EXPECT_FALSE(chooserStart(options, data.path(), data.path(), {data.file("skins")}));
    // The skin in use: its own folder, picked.
    writeFile(data.file("option.ini"), "[Typeconex]\nDossier=" + home.file("skins/classique") + "/\n");
    start = chooserStart(options, data.path(), data.path(), homes);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->folder, home.file("skins"));
    EXPECT_EQ(start->picked, home.file("skins/classique"));

    FakeDialogs dialogs;
    test::FakeLauncher launcher;
    SkinChooser chooser(SkinChooser::Deps{options, data.path(), "", dialogs, launcher, {}, {}},
                        QString::fromStdString(start->folder), QString::fromStdString(start->picked));
    EXPECT_GE(chooser.width(), 300);
    auto* verdict = chooser.findChild<QLineEdit*>("Text2");
    auto* list = chooser.findChild<QListWidget*>("Dir1");
    EXPECT_EQ(verdict->text(), "Valable: oui");
    chooser.show();
    auto entry = [&](const char* name) {
        // MatchEndsWith ignores whatever marks the list puts in front of a folder name.
        const QList<QListWidgetItem*> found = list->findItems(QString::fromUtf8(name), Qt::MatchEndsWith);
        EXPECT_EQ(found.size(), 1) << name;
        return list->visualItemRect(found.value(0)).center();
    };
    // One click shows the entry's path in Text1 and judges it; vide holds a single ini file, so it
    // is not valid.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry("vide"));
    EXPECT_EQ(verdict->text(), "Valable: non");
    EXPECT_EQ(chooser.findChild<QLineEdit*>("Text1")->text().toStdString(), home.file("skins/vide"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry("classique"));
    EXPECT_EQ(verdict->text(), "Valable: oui");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry("vide"));  // a double click's first click
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, entry("vide"));
    // Only the double click opens the folder; the single clicks before it merely judged it.
    EXPECT_EQ(chooser.folder().toStdString(), home.file("skins/vide"));
}

}  // namespace
}  // namespace vq
