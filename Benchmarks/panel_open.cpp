// Opening the panel from the tray to its first painted frame, as a ratio to
// showing an empty frameless 432 × 728 tool window to its first paint, measured
// alternately in the same run. Inside scripts/desktop-session the panel opens on
// a D-Bus Activate sent to the app's own tray item (through the bus, as a tray
// host sends it); elsewhere on the tray icon's click handler. The panel's root
// is built on the first opening, which is reported apart ("first_open_ms").
#include "Recording/ActivityService.h"
#include "Panel/PanelPages.h"
#include "Panel/StatusItemController.h"
#include "Panel/ZorvikViewController.h"

#include "DiagnosticLog.h"
#include "Motion.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

using namespace zorvik;

namespace {

using Stopwatch = std::chrono::steady_clock;
double seconds(Stopwatch::time_point start) { return std::chrono::duration<double>(Stopwatch::now() - start).count(); }

/// Notes the first paint a widget receives after `arm`.
class PaintProbe : public QObject {
public:
    explicit PaintProbe(QWidget* widget) { widget->installEventFilter(this); }
    void arm() { m_painted = false; }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = true;
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_painted = false;
};

/// Runs the event loop until `done`, at most 5 s; false on the time-out.
bool spin(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 5000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

/// The bus name of this process's tray item, when a watcher lists it.
QString ownTrayItem()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return {};
    QString found;
    spin([&] {
        QDBusInterface watcher(QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
                               QStringLiteral("org.kde.StatusNotifierWatcher"), bus);
        if (!watcher.isValid())
            return true;
        for (const QString& item : watcher.property("RegisteredStatusNotifierItems").toStringList()) {
            const QString service = item.section(QLatin1Char('/'), 0, 0);
            const QDBusReply<uint> pid = bus.interface()->servicePid(service);
            if (pid.isValid() && qint64(pid.value()) == QCoreApplication::applicationPid()) {
                found = service;
                return true;
            }
        }
        return false;
    });
    return found;
}

void panelOpen(benchmark::State& state)
{
    Motion::setReduceMotionOverride(true);
    QTemporaryDir home;
    DiagnosticLog log(home.path() + QStringLiteral("/log"), DiagnosticLog::kDefaultMaxFileBytes,
                      DiagnosticLog::kDefaultMaxFiles, DiagnosticLog::kDefaultRetentionDays, nullptr, Clock::system());
    ActivityService activity(true, UserDefaults(home.path() + QStringLiteral("/defaults.conf")), std::nullopt, log, true);
    StatusItemController status(activity, nullptr, log, PanelPages::available());
    status.install();
    const QString trayItem = ownTrayItem();

    const auto openFromTray = [&] {
        if (trayItem.isEmpty()) {
            status.statusItemClicked(false);
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(trayItem, QStringLiteral("/StatusNotifierItem"),
                                                           QStringLiteral("org.kde.StatusNotifierItem"),
                                                           QStringLiteral("Activate"));
        call << 0 << 0;
        QDBusConnection::sessionBus().asyncCall(call);
    };
    const auto close = [&] {
        status.dismissPanel();
        spin([&] { return !status.isPanelShown(); });
        // Past the guard that keeps a panel closed by the same click closed.
        QElapsedTimer wait;
        wait.start();
        spin([&] { return wait.elapsed() > StatusItemController::reopenGuardMilliseconds + 20; });
    };

    // The first opening builds the panel.
    const auto first = Stopwatch::now();
    openFromTray();
    if (!spin([&] { return status.isPanelShown(); })) {
        state.SkipWithError("the panel did not open");
        return;
    }
    PaintProbe panelPaint(&status.rootController());
    spin([&] { return status.rootController().isVisible(); });
    const double firstOpen = seconds(first);
    close();

    QWidget reference(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    reference.resize(ZorvikViewController::preferredSize);
    PaintProbe referencePaint(&reference);

    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        panelPaint.arm();
        auto start = Stopwatch::now();
        openFromTray();
        if (!spin([&] { return panelPaint.painted(); })) {
            state.SkipWithError("the panel was not painted");
            return;
        }
        ours += seconds(start);
        close();

        referencePaint.arm();
        start = Stopwatch::now();
        reference.show();
        spin([&] { return referencePaint.painted(); });
        theirs += seconds(start);
        reference.hide();
        spin([&] { return !reference.isVisible(); });
    }
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    state.counters["panel_ms"] = 1000 * ours / double(state.iterations());
    state.counters["reference_ms"] = 1000 * theirs / double(state.iterations());
    state.counters["first_open_ms"] = 1000 * firstOpen;
    state.counters["through_dbus"] = trayItem.isEmpty() ? 0 : 1;
}
BENCHMARK(panelOpen)->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
