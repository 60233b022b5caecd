#include "TestWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace zorvik::test {

TestWindow::TestWindow(Toolkit toolkit, QStringList arguments, const QProcessEnvironment& environment)
    : m_toolkit(toolkit)
    , m_arguments(std::move(arguments))
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    if (!environment.isEmpty()) {
        QProcessEnvironment merged = QProcessEnvironment::systemEnvironment();
        merged.insert(environment);
        m_process.setProcessEnvironment(merged);
    }
}

TestWindow::~TestWindow()
{
    quit();
}

void TestWindow::quit()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.write("quit\n");
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool TestWindow::start(int timeoutMs)
{
    const QString name = m_toolkit == Toolkit::qt ? QStringLiteral("zorvik-test-window-qt")
                                                  : QStringLiteral("zorvik-test-window-gtk");
    m_process.start(QStringLiteral(ZORVIK_BIN_DIR "/") + name, m_arguments);
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = name + QStringLiteral(" did not start: ") + m_process.errorString();
        return false;
    }
    QString line;
    if (!readLine(&line, timeoutMs))
        return false;
    if (line != QLatin1String("ready")) {
        m_error = name + QStringLiteral(" said \"") + line + QStringLiteral("\" instead of ready");
        return false;
    }
    return true;
}

bool TestWindow::command(const QString& line, int timeoutMs)
{
    m_process.write(line.toUtf8() + '\n');
    QString answer;
    if (!readLine(&answer, timeoutMs))
        return false;
    if (answer != QLatin1String("ok")) {
        m_error = QStringLiteral("\"") + line + QStringLiteral("\" answered \"") + answer + QLatin1Char('"');
        return false;
    }
    return true;
}

bool TestWindow::readLine(QString* line, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const qsizetype end = m_pending.indexOf('\n');
        if (end >= 0) {
            *line = QString::fromUtf8(m_pending.left(end));
            m_pending.remove(0, end + 1);
            return true;
        }
        if (m_process.state() == QProcess::NotRunning) {
            m_error = QStringLiteral("the test window exited: ") + QString::fromUtf8(m_process.readAllStandardError());
            return false;
        }
        if (timer.hasExpired(timeoutMs)) {
            m_error = QStringLiteral("no answer from the test window within %1 ms: ").arg(timeoutMs)
                + QString::fromUtf8(m_process.readAllStandardError());
            return false;
        }
        m_process.waitForReadyRead(20);
        m_pending += m_process.readAllStandardOutput();
        QCoreApplication::processEvents();
    }
}

} // namespace zorvik::test
