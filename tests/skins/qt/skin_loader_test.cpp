#include "skins/qt/skin_loader.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QScreen>
#include <QTest>

#include "skins/qt/face.h"
#include "skins/qt/picture_button.h"
#include "skins/qt/window_chrome.h"
#include "support/fakes.h"

namespace vq {
namespace {

using test::TempDir;
using test::writeFile;

// A w x h picture: magenta background with a filled rectangle inside.
QImage shape(int w, int h, QRect inside, QColor colour = QColor(20, 40, 90)) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(255, 0, 255));
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            img.setPixelColor(x, y, colour);
        }
    }
    return img;
}

TEST(Face, RegionIsTheNonBackgroundPixels) {
    QImage img = shape(6, 4, QRect(1, 1, 3, 2));
    img.setPixelColor(5, 0, QColor(1, 2, 3));
    QRegion expected = QRegion(1, 1, 3, 2) + QRegion(5, 0, 1, 1);
    EXPECT_EQ(faceRegion(img), expected);
    EXPECT_TRUE(faceRegion(shape(5, 5, QRect())).isEmpty());
    EXPECT_TRUE(faceRegion(QImage()).isEmpty());

    // A shape with curved edges and a hole: the same pixels as joining one rectangle per pixel.
    QImage ring = shape(40, 30, QRect());
    QRegion pixels;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const double dx = (x - 19.5) / 18, dy = (y - 14.5) / 13, d = dx * dx + dy * dy;
            if (d <= 1 && d > 0.2) {
                ring.setPixelColor(x, y, QColor(x * 6, y * 8, 0));
                pixels += QRect(x, y, 1, 1);
            }
        }
    }
    EXPECT_TRUE(faceRegion(ring).xored(pixels).isEmpty());

    QWidget window;
    applyFace(&window, QPixmap::fromImage(img));
    EXPECT_EQ(window.mask(), expected);
    EXPECT_EQ(appliedFace(&window).size(), QSize(6, 4));
    applyFace(&window, QPixmap::fromImage(shape(5, 5, QRect())));  // one colour: unshaped
    EXPECT_TRUE(window.mask().isEmpty());

    // A dithered face has more runs than the display takes in one request: each row keeps the span
    // from its first shaped pixel to its last.
    QImage dithered = shape(300, 300, QRect());
    QRegion spans;
    for (int y = 0; y < 300; ++y) {
        for (int x = (y + 1) % 2; x < 300; x += 2) {
            dithered.setPixelColor(x, y, QColor(0, 0, 0));
        }
        spans += QRect((y + 1) % 2, y, 299, 1);
    }
    EXPECT_EQ(faceRegion(dithered), spans);
    EXPECT_EQ(faceRegion(dithered).rectCount(), 300);
}

struct Windows {
    QWidget main;
    QWidget records;
    PictureButton* command3 = new PictureButton("Command3", "Options", &main);
    PictureButton* command15 = new PictureButton("Command15", {}, &main);
    PictureButton* command14 = new PictureButton("command14", {}, &main);
    PictureButton* command12 = new PictureButton("Command12", "Changer de skin", &main);
    PictureButton* quit = new PictureButton("Command1", "Quitter", &main);
    QProgressBar* bar = new QProgressBar(&main);
    QLabel* lcd1 = new QLabel(&main);
    QLabel* label4 = new QLabel("Temps de connexion", &main);
    QLineEdit* temps = new QLineEdit(&main);
    QLineEdit* temps2 = new QLineEdit(&main);
    QLineEdit* volume = new QLineEdit(&main);
    QLabel* volumeCaption = new QLabel("Volume (Go)", &main);
    QLabel* header = new QLabel(&records);
    QListWidget* list = new QListWidget(&records);
    PictureButton* exit = new PictureButton("Command6", "Sortir", &records);
    int recordsAsked = 0;

    Windows() {
        lcd1->setObjectName("LCD1");
        bar->setObjectName("ProgressBar1");
        label4->setObjectName("Label4");
        temps->setObjectName("Temps");
        temps2->setObjectName("Temps2");
        volume->setObjectName("Text8");
        volumeCaption->setObjectName("Label1_15");
        volume->resize(50, 22);  // as the main window makes them
        volumeCaption->adjustSize();
        header->setObjectName("Label2");
        list->setObjectName("DataGrid1");
    }
    MainFaces load(const std::string& folder) {
        TempDir data;
        const OptionFile options(data.file("option.ini"));
        writeFile(data.file("option.ini"), "[Typeconex]\nDossier=" + folder + "\n");
        return lireskin(
            &main,
            [this]() -> QWidget* {
                ++recordsAsked;
                return &records;
            },
            SkinPlaces{options, data.path(), data.path()});
    }
};

// Also run on a scaled screen (QT_SCALE_FACTOR=2, device pixel ratio 2) by the test command.
TEST(Face, ShapeFollowsThePicturesLogicalSize) {
    QWidget window;
    if (qEnvironmentVariableIntValue("QT_SCALE_FACTOR") == 2) {
        EXPECT_EQ(window.devicePixelRatioF(), 2.0);
    }
    // A picture for a scaled screen: twice the pixels of its logical size (6 x 4).
    QImage sharp = shape(12, 8, QRect(2, 2, 6, 4));
    for (const QPoint p : {QPoint(10, 0), QPoint(11, 0), QPoint(10, 1), QPoint(11, 1)}) {
        sharp.setPixelColor(p, QColor(1, 2, 3));
    }
    sharp.setDevicePixelRatio(2);
    const QRegion expected = QRegion(1, 1, 3, 2) + QRegion(5, 0, 1, 1);
    EXPECT_EQ(faceRegion(sharp), expected);
    applyFace(&window, QPixmap::fromImage(sharp));
    EXPECT_EQ(window.mask(), expected);
}

TEST(WindowChrome, TabGoesThroughTheControlsInReadingOrder) {
    QWidget window;
    const auto place = [&window](QWidget* w, const char* name, QRect at) {
        w->setParent(&window);
        w->setObjectName(name);
        w->setGeometry(at);
    };
    // Made in another order than they are read; "a" and "b" share a row though "a" sits lower.
    place(new QLineEdit, "c", QRect(10, 50, 50, 20));
    place(new PictureButton("d", "Quitter"), "d", QRect(120, 48, 24, 24));
    place(new QLabel("caption"), "label", QRect(0, 0, 10, 10));
    place(new QLineEdit, "b", QRect(100, 10, 50, 20));
    place(new QLineEdit, "a", QRect(10, 14, 50, 20));
    tabInReadingOrder(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.findChild<QWidget*>("a")->setFocus();
    QStringList order{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(order, (QStringList{"a", "b", "c", "d", "a"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "d");
}

TEST(SkinLoader, BuiltInLookIsCompleteWithoutAnySkinFile) {
    TempDir empty;
    Windows w;
    const MainFaces faces = w.load(empty.path());
    ASSERT_FALSE(faces.compact.isNull());
    ASSERT_FALSE(faces.options.isNull());
    EXPECT_EQ(w.main.size(), faces.options.size());
    EXPECT_FALSE(w.main.mask().isEmpty());
    // The Options button shows the very picture its compact-view holder holds.
    EXPECT_EQ(w.command3->picture().cacheKey(), w.command15->picture().cacheKey());
    EXPECT_NE(w.command15->picture().cacheKey(), w.command14->picture().cacheKey());
    EXPECT_FALSE(w.exit->picture().isNull());
    // The quit button wears the power symbol: its stroke down from the top, no cross at the corners.
    const QImage quit = w.quit->picture().toImage();
    EXPECT_GT(qGray(quit.pixel(13, 8)), 200);
    EXPECT_LT(qGray(quit.pixel(8, 8)), 150);
    EXPECT_EQ(w.recordsAsked, 1);  // created once, on first use
    EXPECT_EQ(w.volume->pos(), QPoint(318, 264));
    EXPECT_EQ(w.volumeCaption->pos(), QPoint(236, 267));

    // The records window without a face of its own takes the built-in one.
    const OptionFile options(empty.file("option.ini"));
    applyRecordsFace(&w.records, SkinPlaces{options, empty.path(), empty.path()});
    EXPECT_FALSE(appliedFace(&w.records).isNull());
    EXPECT_EQ(w.records.size(), appliedFace(&w.records).size());
}

TEST(SkinLoader, SkinOverridesTheBuiltInLookItemByItem) {
    TempDir skin;
    shape(40, 30, QRect(2, 2, 30, 20)).save(QString::fromStdString(skin.file("IMAGE1.BMP")), "BMP");
    shape(10, 10, QRect(1, 1, 5, 5))
        .save(QString::fromStdString(skin.file("image2.gif")), "PNG");  // not a GIF
    shape(60, 50, QRect(0, 10, 60, 5)).save(QString::fromStdString(skin.file("image2.bmp")), "BMP");
    shape(24, 12, QRect(1, 1, 20, 9)).save(QString::fromStdString(skin.file("image19.gif")), "BMP");
    writeFile(skin.file("image4.gif"), "not a picture");
    QImage tooWide(8193, 2, QImage::Format_RGB32);
    tooWide.fill(QColor(0, 128, 0));
    tooWide.save(QString::fromStdString(skin.file("image10.gif")), "PNG");
    writeFile(skin.file("fichier1.ini"),
              "[TOP]\nlcd1=600\ntemps=300\n[Left]\nLabel4=\n[Couleur]\nlabel4=255\nProgressBar1=65280\n");
    writeFile(skin.file("fichier2.ini"), "[Top]\nDataGrid1=600\n[Left]\nDataGrid1=150\n");

    Windows builtIn;
    builtIn.load(skin.path() + "/../" + "no-such-folder");
    Windows w;
    const MainFaces faces = w.load(skin.path() + "/");

    EXPECT_EQ(faces.compact.size(), QSize(40, 30));
    EXPECT_EQ(faces.options.size(), QSize(60, 50));  // the BMP after the GIF
    EXPECT_EQ(w.main.size(), QSize(60, 50));
    EXPECT_EQ(w.main.mask(), QRegion(2, 2, 30, 20));  // cut from the compact face
    // A picture that does not decode leaves the built-in one; one that does replaces it.
    EXPECT_EQ(w.command12->picture().size(), builtIn.command12->picture().size());
    EXPECT_EQ(w.command15->picture().size(), builtIn.command15->picture().size());  // too large
    EXPECT_EQ(w.exit->size(), QSize(24, 12));

    // The offscreen screen has 96 dots per inch: 15 twips to a pixel.
    ASSERT_EQ(w.main.screen()->logicalDotsPerInch(), 96.0);
    EXPECT_EQ(w.lcd1->pos(), QPoint(builtIn.lcd1->x(), 40));  // 600 twips
    EXPECT_EQ(w.temps2->y(), 20);                             // 300 twips
    EXPECT_EQ(w.temps->pos(), builtIn.temps->pos());
    EXPECT_EQ(w.label4->pos(), builtIn.label4->pos());
    EXPECT_EQ(w.label4->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(w.bar->palette().color(QPalette::WindowText), QColor(0, 255, 0));  // its overrun colour

    EXPECT_EQ(w.header->pos(), QPoint(10, 40));  // 150 and 600 twips
    EXPECT_EQ(w.list->pos(), QPoint(10, 57));    // 255 twips under the header
}

TEST(SkinLoader, ASkinThatNamesNoPlaceForTheDataAllowanceGetsAFreeOne) {
    TempDir skin;
    shape(400, 150, QRect(0, 0, 400, 150)).save(QString::fromStdString(skin.file("image1.bmp")), "BMP");
    shape(400, 300, QRect(0, 0, 400, 300)).save(QString::fromStdString(skin.file("image2.bmp")), "BMP");
    // The counter sits where the built-in look has the field.
    writeFile(skin.file("fichier1.ini"), "[Top]\nlcd1=3960\n[Left]\nlcd1=4770\n");
    Windows w;
    w.load(skin.path());
    // The first free spot below the compact view.
    EXPECT_EQ(w.volumeCaption->x(), 4);
    EXPECT_EQ(w.volume->y(), 154);
    EXPECT_EQ(w.volume->x(), 8 + w.volumeCaption->width());

    // Placed by the skin, the box takes its caption along.
    writeFile(skin.file("fichier1.ini"), "[Top]\ntext8=3000\n[Left]\ntext8=3000\n");
    Windows placed;
    placed.load(skin.path());
    EXPECT_EQ(placed.volume->pos(), QPoint(200, 200));
    EXPECT_EQ(placed.volumeCaption->x(), 196 - placed.volumeCaption->width());
}

}  // namespace
}  // namespace vq
