#pragma once
// Opens the program's web site in the desktop's browser ("Aide", the address in the about box), and
// says so in a message box when it cannot: on a desktop where no browser is set, the opener starts
// and then fails, which only its exit status tells.

#include <QObject>

#include "core/dialogs.h"

namespace vq {

class WebSiteOpener final : public QObject {
    Q_OBJECT
public:
    explicit WebSiteOpener(Dialogs& dialogs, QObject* parent = nullptr);
    // Returns at once; the box comes when the opener reports its failure.
    void open();

private:
    void failed();

    Dialogs& m_dialogs;
};

}  // namespace vq
