#include "DiagnosticsController.h"

#include "Platform/Linux/PortalFileChooser.h"

#include "DiagnosticFailure.h"
#include "DiagnosticLog.h"
#include "Dispatch.h"
#include "L10n.h"
#include "Theme.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>

namespace zorvik {

DiagnosticsController::DiagnosticsController(DiagnosticLog& log, QObject* parent) : QObject(parent), m_log(log)
{
    openFolder = [](const QString& folder) { return QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
}

DiagnosticsController::~DiagnosticsController()
{
    if (m_savePanel)
        delete m_savePanel.data();
    m_queue.drain();
}

QString DiagnosticsController::proposedFileName(const QDateTime& now)
{
    return QStringLiteral("Zorvik-diagnostics-") + QLocale::c().toString(now, QStringLiteral("yyyyMMdd-HHmmss"))
        + QStringLiteral(".json");
}

QString DiagnosticsController::startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QFileDialog* DiagnosticsController::savePanel() const { return m_savePanel; }

void DiagnosticsController::changed()
{
    if (onChange)
        onChange();
}

void DiagnosticsController::exportDiagnostics(const DiagnosticSummary& summary)
{
    if (m_isBusy)
        return;
    m_isBusy = true;
    m_notice.reset();
    m_didFail = false;
    changed();

    QPointer<DiagnosticsController> self(this);
    auto completion = [self, summary](std::optional<QString> path) {
        if (self)
            self->chosen(path, summary);
    };
    if (destinationPicker) {
        destinationPicker(completion);
        return;
    }
    const QString folder = startFolder();
    // The desktop's own file chooser where a portal offers one.
    if (PortalFileChooser::saveFile(L10n::tr("Export diagnostics"), proposedFileName(), folder, completion))
        return;
    // Else Qt's own dialog, in the app's look (never a toolkit dialog of another look),
    // over the window the export was asked from: as the panel's own dialog, clicks
    // into it leave the panel open behind it.
    auto* dialog = new QFileDialog(QApplication::activeWindow(), L10n::tr("Export diagnostics"), folder);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    Theme::applyDarkAppearance(*dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(L10n::tr("JSON files (*.json)"));
    dialog->setDefaultSuffix(QStringLiteral("json"));
    dialog->selectFile(proposedFileName());
    m_savePanel = dialog;
    // One answer only: a selection or a rejection.
    auto answered = std::make_shared<bool>(false);
    connect(dialog, &QFileDialog::fileSelected, this, [completion, answered](const QString& file) {
        if (std::exchange(*answered, true))
            return;
        completion(file.isEmpty() ? std::nullopt : std::optional<QString>(file));
    });
    connect(dialog, &QDialog::rejected, this, [completion, answered] {
        if (!std::exchange(*answered, true))
            completion(std::nullopt);
    });
    dialog->open();
    dialog->raise();
    dialog->activateWindow();
}

void DiagnosticsController::chosen(const std::optional<QString>& path, const DiagnosticSummary& summary)
{
    m_savePanel = nullptr;
    if (!path) {
        m_isBusy = false;
        changed();
        return;
    }
    write(*path, summary);
}

void DiagnosticsController::write(const QString& path, const DiagnosticSummary& summary)
{
    const QUuid id = QUuid::createUuid();
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    m_log.record(DiagnosticOperation::diagnosticsExport, DiagnosticOutcome::started, id);
    QPointer<DiagnosticsController> self(this);
    DiagnosticLog* log = &m_log;
    m_queue.async([self, log, path, summary, id, elapsed] {
        std::exception_ptr failure;
        try {
            log->exportTo(path, summary);
        } catch (...) {
            failure = std::current_exception();
        }
        const qint64 milliseconds = elapsed->elapsed();
        Dispatch::toOwner(self, [self, failure, id, milliseconds] {
            if (!self)
                return;
            if (!failure) {
                self->m_log.record(DiagnosticOperation::diagnosticsExport, DiagnosticOutcome::succeeded, id,
                                   milliseconds);
                self->m_notice = L10n::tr("Diagnostics exported.");
                self->m_didFail = false;
            } else {
                self->m_log.record(DiagnosticOperation::diagnosticsExport, DiagnosticOutcome::failed, id, milliseconds,
                                   std::nullopt, std::nullopt, DiagnosticFailure::classify(failure));
                self->m_notice = L10n::tr("Couldn't export diagnostics. Choose another location and try again.");
                self->m_didFail = true;
            }
            self->m_isBusy = false;
            self->changed();
        });
    });
}

void DiagnosticsController::openLogs()
{
    if (openFolder && openFolder(m_log.directory()))
        return;
    m_notice = L10n::tr("Couldn't open the logs folder.");
    m_didFail = true;
    changed();
}

} // namespace zorvik
