/*
 * Tests the about box on its own, apart from the tray. The first test checks its fixed size,
 * colours, fonts and the text and place of each label, finding every child by object name. The
 * second drives the box from the keyboard alone and counts calls to the two callbacks its
 * constructor takes.
 */
#include "shell/qt/about_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace vq {
namespace {

TEST(AboutBoxTest, LayoutColoursAndTexts) {
    AboutBox box({});
    EXPECT_EQ(box.objectName(), "Créateur");
    EXPECT_EQ(box.windowTitle(), "Concepteur");
    EXPECT_EQ(box.size(), QSize(249, 113));
    EXPECT_EQ(box.palette().color(QPalette::Window), QColor(255, 128, 0));
    EXPECT_TRUE(box.autoFillBackground());

    auto* shape = box.findChild<QWidget*>("Shape1");
    ASSERT_NE(shape, nullptr);
    // The coloured shape fills the whole box, so no edge of the window shows through.
    EXPECT_EQ(shape->geometry(), box.rect());

    auto* q = box.findChild<QPushButton*>("Command1");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->text(), "Q");
    EXPECT_EQ(q->geometry(), QRect(8, 8, 17, 17));

    struct Expected {
        const char* name;
        QString text;
        QPoint at;
        double points;
    };
    const Expected labels[] = {
        {"Label3", "Varlotte Qyr", {56, 8}, 12},
        {"Label4", "v 3.23", {192, 16}, 8.25},
        {"Label2", "Créé par Ondine Marsac", {40, 40}, 8.25},
        {"Label6", "ondine@varlotte-qyr.fr", {40, 56}, 8.25},
        {"Label1", "Aide, skins et info sur :", {24, 72}, 8.25},
        {"Label5", "www.varlotte-qyr.fr", {72, 88}, 8.25},
    };
    // Shown before the label loop, so each label's geometry is the one it has on screen.
    box.show();
    for (const Expected& e : labels) {
        // Names the label in every failure raised inside this iteration.
        SCOPED_TRACE(e.name);
        auto* label = box.findChild<QLabel*>(e.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), e.text);
        EXPECT_EQ(label->pos(), e.at);
        EXPECT_DOUBLE_EQ(label->font().pointSizeF(), e.points);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 255, 0));
        // Whatever font the machine substitutes, the text stays inside the box.
        EXPECT_TRUE(box.rect().contains(label->geometry())) << label->geometry().right();
    }
}

TEST(AboutBoxTest, KeyboardReachesTheButtonAndTheSite) {
    int shown = 0, opened = 0;
    // Heap-allocated and watched through a QPointer because the box deletes itself once closed;
    // the first callback counts closings by the button, the second counts openings of the site.
    QPointer<AboutBox> box = new AboutBox([&] { ++shown; }, [&] { ++opened; });
    box->show();
    box->activateWindow();
    // Key clicks only reach focus widgets of the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(box));
    auto* q = box->findChild<QPushButton*>("Command1");
    auto* site = box->findChild<QLabel*>("Label5");
    // The button shows only "Q", so screen readers get a spoken name instead.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(q)->text(QAccessible::Name), "Fermer");
    q->setFocus();
    QTest::keyClick(q, Qt::Key_Tab);
    ASSERT_TRUE(site->hasFocus());
    QTest::keyClick(site, Qt::Key_Return);
    QTest::keyClick(site, Qt::Key_Space);
    // Return and Space each open the site once.
    EXPECT_EQ(opened, 2);
    QTest::keyClick(site, Qt::Key_Backtab);
    ASSERT_TRUE(q->hasFocus());
    QTest::keyClick(q, Qt::Key_Space);
    EXPECT_EQ(shown, 1);
    // Runs the pending deleteLater, so the null check below proves the box destroyed itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
}

}  // namespace
}  // namespace vq
