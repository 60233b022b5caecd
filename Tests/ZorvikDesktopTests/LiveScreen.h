#pragma once

// The real Zorvik program on the session's screen, as the live-shot and
// agreement tests drive it: its windows found with xdotool and xwininfo, its
// controls through the accessibility tree, pointer and keys through xdotool,
// pictures grabbed from the screen.

#include "AppHome.h"

#include "Platform/AccessibilityJob.h"
#include "Platform/Linux/AtspiThread.h"

#include "AppLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>

namespace zorvik::test::live {

inline const QString kProgram = QStringLiteral(ZORVIK_BIN_DIR "/Zorvik");

inline bool waitFor(const std::function<bool()>& done, int milliseconds = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(30);
    }
    return true;
}

inline QString output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(5000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

/// The visible X windows of process `pid` whose name matches `name`, with their frames on the screen.
inline QList<QRect> windowsOf(qint64 pid, const QString& name = QStringLiteral(".*"))
{
    QList<QRect> result;
    const QStringList ids = output(QStringLiteral("xdotool"),
                                   { "search", "--onlyvisible", "--pid", QString::number(pid), "--name", name })
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        const QString info = output(QStringLiteral("xwininfo"), { "-id", id.trimmed() });
        const auto number = [&](const char* label) {
            const QRegularExpression pattern(QLatin1String(label) + QStringLiteral(":\\s*(-?\\d+)"));
            return pattern.match(info).captured(1).toInt();
        };
        if (info.contains(QLatin1String("IsViewable")))
            result.append(QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                                number("Height")));
    }
    return result;
}

inline void click(QPoint at)
{
    output(QStringLiteral("xdotool"), { "mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1" });
}

/// A right-click at `at`, where a context menu opens on the button's press.
inline void rightClick(QPoint at)
{
    output(QStringLiteral("xdotool"), { "mousemove", QString::number(at.x()), QString::number(at.y()), "click", "3" });
}

/// The pointer at the screen's left edge, where no tray and no window of the app is.
inline void parkPointer() { output(QStringLiteral("xdotool"), { "mousemove", "20", "540" }); }

inline void typeText(const QString& text) { output(QStringLiteral("xdotool"), { "type", "--delay", "20", text }); }

inline void pressKey(const QString& key) { output(QStringLiteral("xdotool"), { "key", key }); }

/// One element of the app's accessibility tree that shows on screen.
struct Element {
    AccessibilityRole role;
    QString name;
    QRect box;
};

/// The showing, named elements of process `pid` with a box on the screen.
inline QList<Element> elementsOf(qint64 pid)
{
    QObject receiver;
    std::optional<std::optional<QList<Element>>> answer;
    AtspiThread::shared().run<QList<Element>>(
        20.0, &receiver,
        [pid](AccessibilityJob& job) {
            QList<Element> elements;
            QList<std::pair<AccessibilityElementRef, int>> pending;
            if (AccessibilityElementRef application = job.desktop().application(pid))
                pending.append({ application, 0 });
            while (!pending.isEmpty() && elements.size() < 4000 && !job.expired()) {
                auto [element, depth] = pending.takeFirst();
                const AccessibilityStates states = element->states().optional().value_or(AccessibilityStates {});
                if (!states.showing && depth > 1)
                    continue;
                const QString name = element->name().optional().value_or(QString());
                const QRect box = element->extents().optional().value_or(QRect());
                if (!name.isEmpty() && !box.isEmpty())
                    elements.append({ element->role().optional().value_or(AccessibilityRole {}), name, box });
                const int children = std::min(element->childCount().optional().value_or(0), 300);
                for (int i = 0; i < children && depth < 40; ++i)
                    if (auto child = element->child(i).optional(); child && *child)
                        pending.append({ *child, depth + 1 });
            }
            return elements;
        },
        [&](std::optional<QList<Element>> elements) { answer = elements; });
    waitFor([&] { return answer.has_value(); }, 25000);
    return answer && *answer ? **answer : QList<Element>();
}

inline std::optional<Element> find(const QList<Element>& elements, const QString& name,
                                   std::optional<AccessibilityRole> role = std::nullopt)
{
    for (const Element& element : elements)
        if (element.name == name && (!role || element.role == *role))
            return element;
    return std::nullopt;
}

/// The first element whose name is a text made from `format` (a translated
/// L10n format: each %@, %d or %N$@ stands for any text).
inline std::optional<Element> findFormatted(const QList<Element>& elements, const QString& format)
{
    QStringList pieces = format.split(QRegularExpression(QStringLiteral("%(\\d\\$)?[@d]")));
    for (QString& piece : pieces)
        piece = QRegularExpression::escape(piece);
    const QRegularExpression expression(QStringLiteral("^") + pieces.join(QStringLiteral(".*")) + QStringLiteral("$"));
    for (const Element& element : elements)
        if (expression.match(element.name).hasMatch())
            return element;
    return std::nullopt;
}

/// Waits until an element named `name` shows in the app's tree and clicks its middle.
inline bool clickWhenShown(qint64 pid, const QString& name, std::optional<AccessibilityRole> role = std::nullopt,
                           int milliseconds = 10000)
{
    std::optional<Element> target;
    if (!waitFor([&] { return (target = find(elementsOf(pid), name, role)).has_value(); }, milliseconds))
        return false;
    click(target->box.center());
    return true;
}

/// What `read` tells of the first showing element of process `pid` named
/// `name` that it tells something of, read on the accessibility thread;
/// nothing when there is none.
template <typename T>
std::optional<T> readShown(qint64 pid, const QString& name,
                           std::function<std::optional<T>(const AccessibilityElementRef&)> read)
{
    QObject receiver;
    // Whether the job ran, whether it gave an answer, the answer.
    std::optional<std::optional<std::optional<T>>> answer;
    AtspiThread::shared().run<std::optional<T>>(
        20.0, &receiver,
        [pid, name, read](AccessibilityJob& job) -> std::optional<T> {
            QList<AccessibilityElementRef> pending;
            if (AccessibilityElementRef application = job.desktop().application(pid))
                pending.append(application);
            for (int visited = 0; !pending.isEmpty() && visited < 4000 && !job.expired(); ++visited) {
                const AccessibilityElementRef element = pending.takeFirst();
                if (visited > 0 && !element->states().optional().value_or(AccessibilityStates {}).showing)
                    continue;
                if (element->name().optional() == name)
                    if (std::optional<T> told = read(element))
                        return told;
                const int children = std::min(element->childCount().optional().value_or(0), 300);
                for (int i = 0; i < children; ++i)
                    if (auto child = element->child(i).optional(); child && *child)
                        pending.append(*child);
            }
            return std::nullopt;
        },
        [&](std::optional<std::optional<T>> told) { answer = told; });
    waitFor([&] { return answer.has_value(); }, 25000);
    return answer && *answer ? **answer : std::nullopt;
}

inline QImage grab(const QRect& area)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

/// Keeps `image` as <state>.<language>.png in ZORVIK_LIVE_SHOTS, when that names a folder.
inline void keep(const QImage& image, const QString& state, AppLanguage language)
{
    const QString folder = qEnvironmentVariable("ZORVIK_LIVE_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    image.save(QStringLiteral("%1/%2.%3.png").arg(folder, state, language.rawValue()));
}

/// The operations in the diagnostic log the app wrote in `home`, oldest first.
inline QStringList diagnosticOperations(const AppHome& home)
{
    QStringList operations;
    const QDir folder(home.path() + QStringLiteral("/.local/state/Zorvik"));
    // The log rotates by renaming: diagnostics.0.jsonl is the newest file.
    for (int index = 3; index >= 0; --index) {
        QFile file(folder.filePath(QStringLiteral("diagnostics.%1.jsonl").arg(index)));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QJsonObject record = QJsonDocument::fromJson(line).object();
            if (!record.isEmpty())
                operations.append(record.value(QStringLiteral("operation")).toString());
        }
    }
    return operations;
}

/// The real program in `home`, in `language`, ended with SIGTERM; `extra`
/// variables are set for it beside the home's.
class LiveApp {
public:
    LiveApp(const AppHome& home, AppLanguage language, const QStringList& arguments = {},
            const QProcessEnvironment& extra = QProcessEnvironment())
    {
        QProcessEnvironment environment = home.environment();
        environment.insert(QStringLiteral("ZORVIK_LANGUAGE"), language.rawValue());
        // Qt's own messages on standard error even without a terminal (else the
        // journal takes them), where standardError() sees them.
        environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        environment.insert(extra);
        m_process.setProcessEnvironment(environment);
        m_process.start(kProgram, arguments);
        m_process.waitForStarted(5000);
    }
    ~LiveApp() { quit(); }
    /// Ends the app as the session would (a termination signal: the orderly
    /// shut-down, which runs every queued store write and flushes the log),
    /// killing it if it does not end; true once it ended of its own.
    bool quit()
    {
        if (m_process.state() != QProcess::Running)
            return false;
        ::kill(pid_t(m_process.processId()), SIGTERM);
        if (m_process.waitForFinished(15000))
            return m_process.exitStatus() == QProcess::NormalExit;
        m_process.kill();
        m_process.waitForFinished(5000);
        return false;
    }
    LiveApp(const LiveApp&) = delete;
    LiveApp& operator=(const LiveApp&) = delete;

    qint64 pid() const { return m_process.processId(); }
    /// What the program wrote on standard error so far.
    QByteArray standardError()
    {
        m_error += m_process.readAllStandardError();
        return m_error;
    }

    /// The frame of the app's first visible window named `name` (a pattern), once it shows.
    std::optional<QRect> window(const QString& name) const
    {
        const QList<QRect> windows = windowsOf(pid(), name);
        if (windows.isEmpty())
            return std::nullopt;
        return windows.first();
    }
    std::optional<QRect> panel() const { return window(QStringLiteral("^Zorvik$")); }

private:
    QProcess m_process;
    QByteArray m_error;
};

} // namespace zorvik::test::live
