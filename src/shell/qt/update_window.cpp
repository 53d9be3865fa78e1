/*
 * Offers an available update and runs its download through a helper process. The update button
 * starts the helper with the updater's arguments and deadline. Each line the helper prints either
 * changes the status label or marks the file as verified. When the helper ends, the updater turns
 * its success and that mark into an outcome. Only a verified outcome leads to an install attempt,
 * which ends the program if it succeeds. m_downloading keeps a second download from starting and
 * keeps the offer unchanged until the result is in.
 */
#include "shell/qt/update_window.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/qt/translations.h"

namespace vq {

UpdateWindow::UpdateWindow(Deps deps, QWidget* parent)
    : QWidget(parent, Qt::Dialog), m_deps(std::move(deps)) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(tr("Mise à jour"));

    m_heading = new QLabel(tr("Une mise à jour est disponible :"), this);
    m_heading->setObjectName(QStringLiteral("Label1"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("Label2"));
    m_state = new QLabel(tr("En attente..."), this);
    m_state->setObjectName(QStringLiteral("etat"));
    m_waiting = new QLabel(this);
    m_waiting->setObjectName(QStringLiteral("Label3"));
    m_waiting->setWordWrap(true);
    m_update = new QPushButton(tr("Mettre à jour"), this);
    m_update->setObjectName(QStringLiteral("Command1"));
    m_decline = new QPushButton(tr("Ne plus me demander"), this);
    m_decline->setObjectName(QStringLiteral("Command2"));

    auto* heading = new QHBoxLayout;
    heading->addWidget(m_heading);
    heading->addWidget(m_version);
    heading->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_update);
    buttons->addWidget(m_decline);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(m_state);
    layout->addWidget(m_waiting);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    connect(m_update, &QPushButton::clicked, this, &UpdateWindow::startUpdate);
    connect(m_decline, &QPushButton::clicked, this, &UpdateWindow::declineForever);
    // State lines change the status label and a verified line sets m_verified; lines of any other
    // kind are ignored.
    connect(&m_helper, &HelperProcess::lineRead, this, [this](const std::string& line) {
        const HelperLine read = readHelperLine(line);
        if (read.kind == HelperLine::Kind::State) {
            showState(read.state);
        } else if (read.kind == HelperLine::Kind::Verified) {
            m_verified = true;
        }
    });
    // A helper that exits successfully but never printed a verified line counts as failed, since
    // downloadEnded gets false.
    connect(&m_helper, &HelperProcess::finished, this, [this](bool succeeded) {
        downloadFinished(m_deps.updater.downloadEnded(succeeded && m_verified));
    });
}

UpdateWindow::~UpdateWindow() {
    if (m_downloading) {
        // A download cut short by the end of the program leaves nothing behind.
        m_helper.stop();
        m_deps.updater.downloadEnded(false);
    }
}

void UpdateWindow::setOffer(const VersionFile& offer) {
    if (m_downloading) {
        return;  // the version being downloaded stays the one offered
    }
    m_offer = offer;
    m_version->setText(QString::fromStdString(offer.versionText));
}

void UpdateWindow::startUpdate() {
    // An installed copy downloads nothing.
    if (m_downloading || !m_deps.updater.updatesAllowed()) {
        return;
    }
    // m_verified is cleared so a verified line from an earlier download cannot carry over. Both
    // buttons stay disabled until downloadFinished enables them again.
    m_downloading = true;
    m_verified = false;
    m_update->setEnabled(false);
    m_decline->setEnabled(false);
    m_waiting->clear();
    m_helper.start(m_deps.updater.helper(), m_deps.updater.downloadArguments(m_offer),
                   m_deps.updater.downloadDeadlineMs());
}

void UpdateWindow::showState(TransferState state) {
    const std::string text = transferStateText(state);
    // A state with no text leaves the previous label in place.
    if (!text.empty()) {
        m_state->setText(translatedText(text.c_str()));
    }
    if (state == TransferState::Receiving) {
        m_waiting->setText(tr("Veuillez patientez, la mise à jour est en train de s'effectuer..."));
    }
}

void UpdateWindow::downloadFinished(DownloadOutcome outcome) {
    // installed stays false both when the outcome is not Verified and when install fails. Either
    // way the error dialog is shown and the labels go back to waiting.
    bool installed = false;
    if (outcome == DownloadOutcome::Verified) {
        m_deps.dialogs.show("Transfert : OK", "", DialogButtons::Ok, DialogIcon::None);
        installed = m_deps.updater.install(m_offer.versionText, m_deps.state, m_deps.starter,
                                           QCoreApplication::applicationPid());
    }
    if (!installed) {
        // Nothing was stored and nothing started: the program goes on as before.
        m_deps.dialogs.show("Erreur", "", DialogButtons::Ok, DialogIcon::None);
        m_waiting->clear();
        m_state->setText(tr("En attente..."));
    }
    m_downloading = false;
    m_update->setEnabled(true);
    m_decline->setEnabled(true);
    // The signal is emitted before endProgram, so directly connected receivers learn the outcome
    // while the program still runs.
    emit updateFinished(installed);
    if (installed && m_deps.endProgram) {
        m_deps.endProgram();
    }
}

void UpdateWindow::declineForever() {
    // The refusal is stored through the updater with the state. The window is only hidden, not
    // destroyed.
    m_deps.updater.declineForever(m_deps.state);
    hide();
}

}  // namespace vq
