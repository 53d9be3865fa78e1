/*
 * A frameless window with a drive list, a folder list and Ok/Sortir buttons lets the user browse
 * folders and see whether skinVerdict accepts the folder shown or the entry clicked. Every browse
 * step goes through openFolder, which rebuilds the list and sets the hidden path field and the
 * verdict; a single click only retests, while activating an entry opens it. The verdict word and
 * the hidden path are all that accept hands to acceptSkinFolder, ending the process when that
 * restarts the program. Closing by any route calls backToMain.
 */
#include "skins/qt/skin_chooser.h"
#include "skins/qt/window_chrome.h"

#include "core/qt/translations.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStorageInfo>

namespace vq {

namespace {

// Wide enough for a folder's name, tall enough for a dozen of them.
constexpr int kWidth = 320;
// From the top: drives at 4, the list from 32 to 270, then Ok, verdict and Sortir; Sortir ends at
// 270 + 51 + 22 = 343, 3 pixels above the bottom.
constexpr int kHeight = 346;
constexpr int kListHeight = 238;
// The text of the parent entry; entryPicked tells it apart from real folders by this text alone.
const QString kParent = QStringLiteral("..");

// Item data holding a folder's absolute path; the heading has none, so it reads as empty.
enum ItemRole { PathRole = Qt::UserRole + 1 };

}  // namespace

SkinChooser::SkinChooser(Deps deps, const QString& startFolder, const QString& picked, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_deps(std::move(deps)) {
    setObjectName(QStringLiteral("Form3"));
    closeOnEscape(this);
    setWindowTitle(tr("Skins"));
    setAttribute(Qt::WA_DeleteOnClose);  // discarded once left
    setFixedSize(kWidth, kHeight);

    m_drives = new QComboBox(this);
    m_drives->setObjectName(QStringLiteral("Drive1"));
    m_drives->setGeometry(4, 4, kWidth - 8, 24);
    m_drives->setAccessibleName(tr("Lecteur"));

    m_folders = new QListWidget(this);
    m_folders->setObjectName(QStringLiteral("Dir1"));
    m_folders->setGeometry(4, 32, kWidth - 8, kListHeight);
    m_folders->setAccessibleName(tr("Dossiers"));

    const int below = 32 + kListHeight;
    m_ok = new QPushButton(tr("Ok"), this);
    m_ok->setObjectName(QStringLiteral("Command1"));
    m_ok->setGeometry(4, below + 4, kWidth - 8, 22);

    m_verdict = new QLineEdit(this);
    m_verdict->setObjectName(QStringLiteral("Text2"));
    m_verdict->setReadOnly(true);
    m_verdict->setAlignment(Qt::AlignCenter);
    // Without focus, Tab goes straight from Ok to Sortir.
    m_verdict->setFocusPolicy(Qt::NoFocus);
    m_verdict->setGeometry(4, below + 29, kWidth - 8, 20);
    m_verdict->setAccessibleName(tr("Skin valable"));

    m_quit = new QPushButton(tr("Sortir"), this);
    m_quit->setObjectName(QStringLiteral("Command2"));
    m_quit->setGeometry(4, below + 51, kWidth - 8, 22);

    // The candidate folder as text, kept out of sight below the window's visible part.
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("Text1"));
    // At kHeight + 8 it lies below the fixed-size window, and it is hidden as well; its text is
    // what accept reads.
    m_path->setGeometry(4, kHeight + 8, kWidth - 8, 20);
    m_path->hide();
    // Tab goes from the drives down to "Sortir"; Enter presses the focused button as Space does.
    for (QPushButton* button : {m_ok, m_quit})
        button->setAutoDefault(true);

    // cleanPath drops trailing slashes and dot parts, so the comparisons in fillDrives and pick
    // see one spelling.
    QString start = QDir::cleanPath(startFolder.isEmpty() ? QDir::currentPath() : startFolder);
    if (!QDir(start).exists()) {
        start = QDir::homePath();  // the current folder was removed under the program
    }
    m_folder = start;
    // fillDrives reads m_folder, so the folder must be set before it.
    fillDrives();
    openFolder(start);
    // Nothing is tested before the user changes folder, unless a skin is picked from the start.
    m_path->clear();
    // openFolder already showed the start folder's verdict; it is replaced by the invalid word, so
    // Ok carries an empty path and that word.
    showVerdict(kSkinInvalid);
    // pick searches only the entries now listed, so `picked` is chosen only when it is a direct
    // subfolder of the start folder or its parent.
    pick(picked);

    // activated fires only on the user's choice, not on setCurrentIndex, so restoring the index in
    // driveChosen does not come back here.
    connect(m_drives, &QComboBox::activated, this, &SkinChooser::driveChosen);
    // One click on a folder tells whether it is a skin; a double click opens it.
    connect(m_folders, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) { entryPicked(item); });
    connect(m_folders, &QListWidget::itemActivated, this, &SkinChooser::entryActivated);
    connect(m_ok, &QPushButton::clicked, this, &SkinChooser::accept);
    connect(m_quit, &QPushButton::clicked, this, &SkinChooser::leave);

    // Centred on the primary screen's free area; with no screen the window keeps its default
    // position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(kWidth / 2, kHeight / 2));
    }
}

void SkinChooser::fillDrives() {
    // The root is listed even when no volume reports it; invalid volumes and repeated roots are
    // skipped.
    QStringList roots{QStringLiteral("/")};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && !roots.contains(volume.rootPath())) {
            roots.append(volume.rootPath());
        }
    }
    roots.sort();
    m_drives->clear();
    m_drives->addItems(roots);
    // The drive shown is the volume holding the current folder: the longest root it starts with.
    int best = 0;
    for (int i = 0; i < roots.size(); ++i) {
        const QString& root = roots[i];
        // A root counts only on a whole-name boundary: /mnt holds /mnt/a but not /mntx, and "/"
        // holds every absolute path since it already ends with the slash.
        const bool holds = m_folder == root || m_folder.startsWith(root.endsWith('/') ? root : root + '/');
        // Only a strictly longer root wins, so among equal lengths the first in sorted order
        // stays; index 0 is kept when no root holds the folder.
        if (holds && root.size() > roots[best].size()) {
            best = i;
        }
    }
    m_drives->setCurrentIndex(best);
    // Remembered so that a drive which is not ready can be undone.
    m_driveIndex = best;
}

void SkinChooser::driveChosen(int index) {
    const QString root = m_drives->itemText(index);
    const QStorageInfo volume(root);
    const QFileInfo info(root);
    // The drive must be ready and its root a readable folder; otherwise the message names it and
    // the combo goes back to the last good drive.
    if (!volume.isReady() || !info.isDir() || !info.isReadable()) {
        m_deps.dialogs.show(
            fillText(m_deps.dialogs.localized(QT_TRANSLATE_NOOP("Varlotte", "Le lecteur %1 n'est pas prêt.")),
                     {root.toStdString()}),
            "Erreur", DialogButtons::Ok, DialogIcon::Exclamation);
        m_drives->setCurrentIndex(m_driveIndex);
        return;
    }
    m_driveIndex = index;
    openFolder(root);
}

void SkinChooser::openFolder(const QString& path) {
    const QDir dir(path);
    // A vanished or unreadable folder leaves the list, the path and the verdict as they were.
    if (!dir.exists() || !dir.isReadable()) {
        return;
    }
    m_folder = QDir::cleanPath(path);
    // Signals are blocked while the list is rebuilt, so clearing and adding items do not run
    // entryPicked on a half-built list; the verdict is set once at the end instead.
    const QSignalBlocker quiet(m_folders);
    m_folders->clear();
    auto* here =
        new QListWidgetItem(QStringLiteral("▾ ") + (dir.isRoot() ? m_folder : dir.dirName()), m_folders);
    // Not selectable and carrying no path, so entryPicked reads it as the folder shown and
    // activating it does nothing.
    here->setFlags(Qt::ItemIsEnabled);
    here->setToolTip(m_folder);
    QFont bold = here->font();
    bold.setBold(true);
    here->setFont(bold);
    if (!dir.isRoot()) {
        auto* up = new QListWidgetItem(kParent, m_folders);
        // The parent's path is the only data the ".." entry holds; activating it goes up one
        // level.
        up->setData(PathRole, QFileInfo(m_folder).absolutePath());
    }
    const QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                    QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    for (const QFileInfo& entry : entries) {
        auto* item = new QListWidgetItem(QStringLiteral("  ") + entry.fileName(), m_folders);
        item->setData(PathRole, entry.absoluteFilePath());
        item->setToolTip(entry.absoluteFilePath());
    }
    m_path->setText(m_folder);
    // Showing a folder also tests it, so the verdict matches the path field.
    showVerdict(skinVerdict(m_folder.toStdString()));
}

void SkinChooser::pick(const QString& path) {
    if (path.isEmpty())
        return;
    const QString wanted = QDir::cleanPath(path);
    for (int i = 0; i < m_folders->count(); ++i) {
        if (QDir::cleanPath(m_folders->item(i)->data(PathRole).toString()) == wanted) {
            m_folders->setCurrentRow(i);
            entryPicked(m_folders->item(i));
            return;
        }
    }
}

void SkinChooser::entryPicked(QListWidgetItem* item) {
    // The parent entry and the heading stand for the folder shown.
    const QString target = item && item->text() != kParent ? item->data(PathRole).toString() : QString();
    const QString candidate = target.isEmpty() ? m_folder : target;
    m_path->setText(candidate);
    showVerdict(skinVerdict(candidate.toStdString()));
}

void SkinChooser::entryActivated(QListWidgetItem* item) {
    // The heading has no path, so activating it does nothing; ".." has one and goes up.
    const QString target = item ? item->data(PathRole).toString() : QString();
    if (!target.isEmpty()) {
        openFolder(target);
    }
}

void SkinChooser::showVerdict(const std::string& verdict) {
    // The untranslated word is kept, so what accept acts on does not depend on the user's
    // language.
    m_verdictWord = verdict;
    m_verdict->setText(translatedText(verdict.c_str()));
}

void SkinChooser::accept() {
    const SkinAcceptance with{m_deps.options, m_deps.programFolder, m_deps.runningProgram, m_deps.dialogs,
                              m_deps.launcher};
    const SkinAcceptResult result = acceptSkinFolder(m_verdictWord, m_path->text().toStdString(), with);
    // endNow may be empty; then nothing more happens here after a restart.
    if (result == SkinAcceptResult::Restarted && m_deps.endNow) {
        m_deps.endNow();
    }
}

void SkinChooser::leave() {
    close();
}

void SkinChooser::closeEvent(QCloseEvent* event) {
    // "Sortir" and the window manager's close both leave without change.
    event->accept();
    if (m_deps.backToMain) {
        m_deps.backToMain();
    }
}

}  // namespace vq
