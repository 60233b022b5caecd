#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace zorvik::test {

/// One of the test windows in build/bin (Windows/README.md describes them), started and steered
/// over its standard input. The destructor quits it, and kills it if it does not quit.
class TestWindow {
public:
    enum class Toolkit { qt, gtk };

    /// `environment`: variables set for the program beside the session's own
    /// (a Wayland compositor's, WaylandCompositor::clientEnvironment()).
    explicit TestWindow(Toolkit toolkit, QStringList arguments = {},
                        const QProcessEnvironment& environment = QProcessEnvironment());
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    /// Starts the program and waits until its window is mapped ("ready").
    bool start(int timeoutMs = 15000);
    /// Ends the program now ("quit") and waits for it.
    void quit();
    /// Sends one command line ("title …", "text …", "append …", "focus …") and waits for "ok".
    bool command(const QString& line, int timeoutMs = 10000);

    qint64 processId() const { return m_process.processId(); }
    /// What went wrong in the last start() or command(), with the program's error output.
    QString errorString() const { return m_error; }

private:
    /// Waits for the next output line, keeping this thread's event loop turning.
    bool readLine(QString* line, int timeoutMs);

    Toolkit m_toolkit;
    QStringList m_arguments;
    QProcess m_process;
    QByteArray m_pending;
    QString m_error;
};

} // namespace zorvik::test
