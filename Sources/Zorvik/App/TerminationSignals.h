#pragma once

#include <QObject>

class QSocketNotifier;

namespace zorvik {

/// SIGTERM, SIGINT and SIGHUP turned into a Qt signal on the main thread: the
/// handler only writes the signal number into a pipe, whose reading end a
/// socket notifier watches. One instance per process.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    /// Installs the handlers; false when the pipe could not be made.
    bool install();

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
    bool m_installed = false;
};

} // namespace zorvik
