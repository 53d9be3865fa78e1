#pragma once
// The skin chooser ("Form3"): browse to a folder, see whether it (or the folder clicked in its list)
// holds a complete skin, and on "Ok"
// store it and start the program anew with it; "Sortir", like closing it from the window manager, goes
// back to the main window.

#include <QWidget>
#include <functional>
#include <string>

#include "skins/skin_folder.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace vq {

class SkinChooser final : public QWidget {
    Q_OBJECT
public:
    struct Deps {
        const OptionFile& options;  // where the chosen folder is stored
        std::string programFolder;
        std::string runningProgram;
        Dialogs& dialogs;
        Launcher& launcher;
        std::function<void()> endNow;      // ends the process at once after a restart
        std::function<void()> backToMain;  // shows the main window again once the chooser closes
    };
    // The lists open on `startFolder` (the current folder when empty), with its folder `picked`
    // chosen and tested when given.
    explicit SkinChooser(Deps deps, const QString& startFolder = {}, const QString& picked = {},
                         QWidget* parent = nullptr);

    // The folder the lists show; setting it is what opening a folder in the list does.
    QString folder() const { return m_folder; }
    void openFolder(const QString& path);

    void accept();  // "Ok"
    void leave();   // "Sortir"

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillDrives();
    void driveChosen(int index);
    void pick(const QString& path);
    void entryPicked(QListWidgetItem* item);
    void entryActivated(QListWidgetItem* item);
    // Shows the verdict in the user's language; the chooser acts on its own word.
    void showVerdict(const std::string& verdict);

    Deps m_deps;
    QString m_folder;
    QComboBox* m_drives;
    QListWidget* m_folders;
    QLineEdit* m_path;
    QLineEdit* m_verdict;
    QPushButton* m_ok;
    QPushButton* m_quit;
    int m_driveIndex = -1;
    std::string m_verdictWord;  // kSkinValid or kSkinInvalid
};

}  // namespace vq
