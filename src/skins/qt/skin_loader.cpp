#include "skins/qt/skin_loader.h"

#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPalette>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "skins/qt/face.h"
#include "skins/qt/picture_button.h"
#include "skins/qt/window_chrome.h"
#include "skins/skin_folder.h"
#include "skins/skin_layout.h"

// The built-in pictures live in a static library: their resource must be registered by hand.
static void registerBuiltinLook() {
    Q_INIT_RESOURCE(builtin);
}

namespace vq {

namespace {

// Window systems keep coordinates in 16 bits: a position beyond that is refused by the control.
constexpr double kMaxPixel = 32767;

// A picture larger than this on either side is no window face (a window that size fits no screen,
// and its pixels alone would take hundreds of megabytes): it is refused like a missing one.
constexpr int kMaxPictureSide = 8192;

// The format that a picture's first bytes name; empty for one that none of them starts.
QByteArray pictureFormat(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray head = file.read(4);
    if (head.startsWith("BM")) {
        return "bmp";
    }
    if (head.startsWith("GIF8")) {
        return "gif";
    }
    if (head.startsWith("\x89PNG")) {
        return "png";
    }
    if (head.startsWith("\xFF\xD8\xFF")) {
        return "jpeg";
    }
    return {};
}

// A picture read by the reader of its own format only: left to guess, Qt loads every image plugin of
// the machine (and their libraries) to ask each one whether it can read the file. Its size is known
// before its pixels are decoded.
QPixmap loadPicture(const QString& path) {
    const QByteArray format = pictureFormat(path);
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(format.isEmpty());
    const QSize size = reader.size();
    if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide) {
        return {};
    }
    const QImage picture = reader.read();
    if (picture.isNull() || picture.width() > kMaxPictureSide || picture.height() > kMaxPictureSide) {
        return {};
    }
    return QPixmap::fromImage(picture);
}

// The built-in picture `name` ("image4.gif"); a face is stored under either extension.
QPixmap builtinPicture(const std::string& name) {
    registerBuiltinLook();
    const QString base = QStringLiteral(":/builtin/") + QString::fromStdString(name);
    if (QFile::exists(base)) {
        return loadPicture(base);
    }
    QString other = base;
    other.replace(QStringLiteral(".gif"), QStringLiteral(".bmp"));
    return QFile::exists(other) ? loadPicture(other) : QPixmap();
}

std::string builtinText(const char* name) {
    registerBuiltinLook();
    QFile file(QStringLiteral(":/builtin/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll().toStdString();
}

class SkinFiles {
public:
    explicit SkinFiles(const SkinPlaces& places)
        : m_folders(skinFolders(places.options, places.dataFolder, places.programFolder)) {}

    // The skin's picture `name`, null when it is missing or does not decode.
    QPixmap picture(const std::string& name) const {
        const auto path = findSkinFile(m_folders, name);
        return path ? loadPicture(QString::fromStdString(*path)) : QPixmap();
    }
    LayoutSource layout(const std::string& name) const {
        const auto path = findSkinFile(m_folders, name);
        return path ? layoutFile(*path) : layoutText({});
    }

private:
    std::vector<std::string> m_folders;
};

// A picture step: the holder takes the picture only when it loaded.
void take(QPixmap& holder, const QPixmap& picture) {
    if (!picture.isNull()) {
        holder = picture;
    }
}

std::optional<int> toPixels(float twips, double perPixel) {
    const double pixels = std::round(static_cast<double>(twips) / perPixel);
    if (!(std::fabs(pixels) <= kMaxPixel)) {
        return std::nullopt;
    }
    return static_cast<int>(pixels);
}

QWidget* control(QWidget* window, const std::string& name) {
    return window ? window->findChild<QWidget*>(QString::fromStdString(name)) : nullptr;
}

void applyLayout(QWidget* window, const std::vector<LayoutStep>& steps) {
    if (window == nullptr) {
        return;
    }
    const double perPixel = twipsPerPixel(window);
    for (const LayoutStep& step : steps) {
        QWidget* w = control(window, step.control);
        if (w == nullptr) {
            continue;
        }
        switch (step.property) {
            case LayoutProperty::Left:
                if (auto x = toPixels(step.twips, perPixel)) {
                    w->move(*x, w->y());
                }
                break;
            case LayoutProperty::Top:
                if (auto y = toPixels(step.twips, perPixel)) {
                    w->move(w->x(), *y);
                }
                break;
            case LayoutProperty::TextColor: {
                QPalette palette = w->palette();
                palette.setColor(QPalette::WindowText, QColor::fromRgb(step.rgb));
                w->setPalette(palette);
                break;
            }
            case LayoutProperty::ListUnderHeader:
                if (QWidget* header = control(window, step.header)) {
                    if (auto below = toPixels(step.twips, perPixel)) {
                        w->move(header->x(), header->y() + *below);
                    }
                }
                break;
        }
    }
    tabInReadingOrder(window);
}

void setButtonPicture(QWidget* window, const char* name, const QPixmap& picture) {
    if (window == nullptr || picture.isNull()) {
        return;
    }
    if (auto* button = window->findChild<PictureButton*>(QLatin1String(name))) {
        button->setPicture(picture);
    }
}

// Whether `steps` move `control`.
bool placedBy(const std::vector<LayoutStep>& steps, std::string_view control) {
    return std::any_of(steps.begin(), steps.end(), [control](const LayoutStep& s) {
        return s.control == control && s.property != LayoutProperty::TextColor;
    });
}

// The pixels of a face where a control may go: inside its outline and clear of the other visible
// controls, with a summed table so that any rectangle is tested at once.
class FreeArea {
public:
    FreeArea(QWidget* window, const QPixmap& face, const std::vector<const QWidget*>& ignored)
        : m_width(face.isNull() ? window->width() : face.width()),
          m_height(face.isNull() ? window->height() : face.height()) {
        QRegion inside = face.isNull() ? QRegion() : faceRegion(face.toImage());
        if (inside.isEmpty())
            inside = QRegion(0, 0, m_width, m_height);
        std::vector<std::uint8_t> blocked(static_cast<std::size_t>(m_width) * m_height, 1);
        const auto mark = [&](const QRect& r, std::uint8_t value) {
            const QRect clipped = r.intersected(QRect(0, 0, m_width, m_height));
            for (int y = clipped.top(); y <= clipped.bottom(); ++y)
                std::fill_n(blocked.begin() + static_cast<std::ptrdiff_t>(y) * m_width + clipped.left(),
                            clipped.width(), value);
        };
        for (const QRect& r : inside)
            mark(r, 0);
        for (const QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->isVisibleTo(window) && std::find(ignored.begin(), ignored.end(), w) == ignored.end())
                mark(w->geometry(), 1);
        }
        m_sums.assign(static_cast<std::size_t>(m_width + 1) * (m_height + 1), 0);
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                at(x + 1, y + 1) = blocked[static_cast<std::size_t>(y) * m_width + x] + at(x, y + 1) +
                                   at(x + 1, y) - at(x, y);
            }
        }
    }
    bool free(const QRect& r) const {
        if (r.left() < 0 || r.top() < 0 || r.right() >= m_width || r.bottom() >= m_height)
            return false;
        return at(r.right() + 1, r.bottom() + 1) - at(r.left(), r.bottom() + 1) - at(r.right() + 1, r.top()) +
                   at(r.left(), r.top()) ==
               0;
    }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    int& at(int x, int y) { return m_sums[static_cast<std::size_t>(y) * (m_width + 1) + x]; }
    int at(int x, int y) const { return m_sums[static_cast<std::size_t>(y) * (m_width + 1) + x]; }
    int m_width;
    int m_height;
    std::vector<int> m_sums;
};

// A skin made before the data allowance existed names no place for its box ("Text8") and caption
// ("Label1_15") and no colour for the caption: they keep the built-in place when it is free on the skin's
// options face, else they take the first free spot below the compact view (then anywhere), the caption on the
// box's left. A skin that places the box alone gets the caption beside it.
void placeDataAllowance(QWidget* window, const std::vector<LayoutStep>& skinSteps, const MainFaces& faces) {
    auto* box = window ? window->findChild<QWidget*>(QStringLiteral("Text8")) : nullptr;
    auto* caption = window ? window->findChild<QWidget*>(QStringLiteral("Label1_15")) : nullptr;
    if (box == nullptr || caption == nullptr)
        return;
    // Uncoloured, the caption reads like the allowance's own ("Forfait"), which the skin made readable
    // on its panel.
    const bool colored = std::any_of(skinSteps.begin(), skinSteps.end(), [](const LayoutStep& s) {
        return s.control == "Label1_15" && s.property == LayoutProperty::TextColor;
    });
    if (QWidget* sibling = window->findChild<QWidget*>(QStringLiteral("Label1_1")); sibling && !colored) {
        QPalette palette = caption->palette();
        palette.setColor(QPalette::WindowText, sibling->palette().color(QPalette::WindowText));
        caption->setPalette(palette);
    }
    if (placedBy(skinSteps, "Label1_15"))
        return;
    constexpr int kGap = 4;
    const auto captionBeside = [&] {
        caption->move(std::max(0, box->x() - caption->width() - kGap),
                      box->y() + (box->height() - caption->height()) / 2);
    };
    if (placedBy(skinSteps, "Text8")) {
        captionBeside();
        return;
    }
    // Pictures larger than a screen are no face to search (and a summed table of them is large).
    if (faces.options.width() * faces.options.height() > 4'000'000)
        return;
    const FreeArea area(window, faces.options, {box, caption});
    const int w = caption->width() + kGap + box->width();
    const int h = std::max(box->height(), caption->height());
    const auto freeAt = [&](int x, int y, int margin) {
        return area.free(QRect(x - margin, y - margin, w + 2 * margin, h + 2 * margin));
    };
    const QRect both = box->geometry().united(caption->geometry());
    if (freeAt(both.x(), both.y(), 0))
        return;
    const int below = faces.compact.isNull() ? 0 : faces.compact.height();
    for (int from : {below, 0}) {
        for (int y = from + kGap; y + h <= area.height(); y += 2) {
            for (int x = kGap; x + w <= area.width(); x += 2) {
                if (freeAt(x, y, kGap)) {
                    box->move(x + caption->width() + kGap, y + (h - box->height()) / 2);
                    captionBeside();
                    return;
                }
            }
        }
    }
}

// Waits for the window's first show and then gives it its face.
class FaceOnFirstShow final : public QObject {
public:
    FaceOnFirstShow(QWidget* window, SkinPlaces places)
        : QObject(window), m_window(window), m_places(std::move(places)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Show) {
            m_window->removeEventFilter(this);
            applyRecordsFace(m_window, m_places);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* m_window;
    SkinPlaces m_places;
};

}  // namespace

void applyRecordsFaceOnFirstShow(QWidget* recordsWindow, const SkinPlaces& places) {
    new FaceOnFirstShow(recordsWindow, places);
}

double twipsPerPixel(const QWidget* window) {
    const QScreen* screen = window ? window->screen() : nullptr;
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

MainFaces lireskin(QWidget* mainWindow, const std::function<QWidget*()>& recordsWindow,
                   const SkinPlaces& places, const std::function<void(const MainFaces&)>& showFaces) {
    const SkinFiles skin(places);
    QWidget* records = nullptr;
    auto windowFor = [&](SkinWindow which) -> QWidget* {
        if (which == SkinWindow::Main) {
            return mainWindow;
        }
        if (records == nullptr && recordsWindow) {
            records = recordsWindow();
        }
        return records;
    };

    // The built-in look first; the skin then overrides it item by item.
    MainFaces faces;
    faces.options = builtinPicture("image2.gif");
    faces.compact = builtinPicture("image1.gif");
    take(faces.options, skin.picture("image2.gif"));
    take(faces.compact, skin.picture("image1.gif"));
    take(faces.options, skin.picture("image2.bmp"));
    take(faces.compact, skin.picture("image1.bmp"));

    for (const PictureStep& step : buttonPictureSteps()) {
        QPixmap picture = builtinPicture(step.file);
        take(picture, skin.picture(step.file));
        if (step.window == SkinWindow::Main && std::string_view(step.control) == "Command15") {
            faces.compactButton = picture;
        } else if (step.window == SkinWindow::Main && std::string_view(step.control) == "command14") {
            faces.optionsButton = picture;
        }
        setButtonPicture(windowFor(step.window), step.control, picture);
    }
    // The Options button starts on the compact view's picture: the very same one.
    setButtonPicture(mainWindow, "Command3", faces.compactButton);

    if (!showFaces && mainWindow != nullptr && !faces.options.isNull()) {
        mainWindow->resize(faces.options.deviceIndependentSize().toSize());
    }

    applyLayout(mainWindow, readMainLayout(layoutText(builtinText("fichier1.ini"))));
    const std::vector<LayoutStep> skinSteps = readMainLayout(skin.layout("fichier1.ini"));
    applyLayout(mainWindow, skinSteps);
    placeDataAllowance(mainWindow, skinSteps, faces);
    if (mainWindow != nullptr)
        tabInReadingOrder(mainWindow);
    QWidget* recordsTarget = windowFor(SkinWindow::Records);
    applyLayout(recordsTarget, readRecordsLayout(layoutText(builtinText("fichier2.ini"))));
    applyLayout(recordsTarget, readRecordsLayout(skin.layout("fichier2.ini")));

    if (showFaces) {
        showFaces(faces);
    } else {
        applyFace(mainWindow, faces.compact);
    }
    return faces;
}

void applyRecordsFace(QWidget* recordsWindow, const SkinPlaces& places) {
    if (recordsWindow == nullptr) {
        return;
    }
    const SkinFiles skin(places);
    QPixmap face = builtinPicture("image3.gif");
    take(face, skin.picture("image3.gif"));
    take(face, skin.picture("image3.bmp"));
    if (!face.isNull()) {
        recordsWindow->resize(face.deviceIndependentSize().toSize());
    }
    applyFace(recordsWindow, face);
}

}  // namespace vq
