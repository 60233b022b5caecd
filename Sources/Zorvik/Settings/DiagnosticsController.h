#pragma once

#include "DiagnosticSummary.h"
#include "SerialQueue.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QFileDialog;

namespace zorvik {

class DiagnosticLog;

/// The two actions of the diagnostics section: export the diagnostic log with
/// a summary of the installation to a JSON file the user picks, and open the
/// log folder. One export at a time; the state (busy, notice, failed) is
/// announced through `onChange`. Main thread only; the file is written on
/// its own queue.
class DiagnosticsController final : public QObject {
    Q_OBJECT
public:
    using DestinationCompletion = std::function<void(std::optional<QString> path)>;

    explicit DiagnosticsController(DiagnosticLog& log, QObject* parent = nullptr);
    ~DiagnosticsController() override;

    /// Asked for the destination in place of the file dialog (tests).
    std::function<void(DestinationCompletion)> destinationPicker;
    /// Opens a folder in the file manager; answers whether it could (default: the desktop's handler).
    std::function<bool(const QString& folder)> openFolder;
    /// Called after every change of `isBusy`, `notice` or `didFail`.
    std::function<void()> onChange;

    bool isBusy() const { return m_isBusy; }
    const std::optional<QString>& notice() const { return m_notice; }
    bool didFail() const { return m_didFail; }

    /// Starts one export unless one is running; returns at once.
    void exportDiagnostics(const DiagnosticSummary& summary);
    void openLogs();

    /// "Zorvik-diagnostics-" + local date and time as yyyyMMdd-HHmmss (Latin digits) + ".json".
    static QString proposedFileName(const QDateTime& now = QDateTime::currentDateTime());
    /// Where the save dialog starts: the user's Documents folder when it
    /// exists, else the home folder (never the process's working folder).
    static QString startFolder();
    /// The open save dialog of Qt's own (no portal runs), while one is open.
    QFileDialog* savePanel() const;

private:
    void chosen(const std::optional<QString>& path, const DiagnosticSummary& summary);
    void write(const QString& path, const DiagnosticSummary& summary);
    void changed();

    DiagnosticLog& m_log;
    QPointer<QFileDialog> m_savePanel;
    bool m_isBusy = false;
    std::optional<QString> m_notice;
    bool m_didFail = false;
    SerialQueue m_queue { QStringLiteral("app.zorvik.diagnostics-export") };
};

} // namespace zorvik
