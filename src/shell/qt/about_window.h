#pragma once
// The about box "Concepteur": the program's name, version and author, its web site and the author's
// address, which a click opens. Its "Q" button destroys it and brings the main window back; so does closing
// it from the window manager.

#include <QWidget>
#include <functional>

namespace vq {

class AboutBox final : public QWidget {
    Q_OBJECT
public:
    // `showMainWindow` runs when the box closes, by its button or by the window manager;
    // `openWebSite` when the web site's address is clicked.
    explicit AboutBox(std::function<void()> showMainWindow, std::function<void()> openWebSite = {},
                      QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_showMainWindow;
    std::function<void()> m_openWebSite;
    QWidget* m_site = nullptr;
};

}  // namespace vq
