// A whole appshot of a 1920×1080 window, from the request to the saved outcome
// (picture over xcb, scaling, JPEG, the store write), against reading the same
// pixels with xcb_get_image, the QImage scaling and the JPEG encoding alone; and
// the paint of one frame of the flash and of the flight. Needs an X display
// (run inside scripts/desktop-session).
#include "Recording/ActivityService.h"
#include "Recording/AppshotCapturer.h"
#include "Appshots/AppshotFlashView.h"
#include "Appshots/AppshotFlightView.h"
#include "Recording/AppshotService.h"
#include "Recording/AppshotTrigger.h"
#include "DiagnosticLog.h"
#include "Platform/GlobalShortcuts.h"
#include "Platform/Linux/X11WindowImage.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <unistd.h>

using namespace zorvik;

namespace {

bool haveDisplay(benchmark::State& state)
{
    if (qEnvironmentVariableIsSet("DISPLAY") && QGuiApplication::platformName() == QLatin1String("xcb"))
        return true;
    state.SkipWithError("needs an X display: run inside scripts/desktop-session");
    return false;
}

/// A full-screen window with something to encode on it.
class Canvas final : public QWidget {
public:
    Canvas() : QWidget(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint)
    {
        setGeometry(0, 0, 1920, 1080);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(246, 246, 244));
        for (int i = 0; i < 40; ++i)
            painter.fillRect(120, 60 + i * 24, 600 + (i * 97) % 900, 12, QColor(120, 120, 130));
        painter.drawText(QRect(120, 20, 900, 30), QStringLiteral("A window of text to take an appshot of"));
    }
};

/// The real picture path for one window, with the window standing for
/// another application (the choice of target is measured elsewhere).
class OneWindowPlatform final : public AppshotPlatform {
public:
    explicit OneWindowPlatform(quint32 window) : m_window(window) {}
    bool isAccessibilityTrusted() const override { return true; }
    bool isScreenLocked() const override { return false; }
    bool isSessionOnConsole() const override { return true; }
    std::optional<RunningApplication> frontmostApplication() const override
    {
        RunningApplication app;
        app.processID = getppid();
        app.applicationID = QStringLiteral("org.example.canvas");
        app.localizedName = QStringLiteral("Canvas");
        return app;
    }
    bool isRunning(qint64) const override { return true; }
    bool isSecureInputActive() const override { return false; }
    void readWindowContext(const RunningApplication& application, const CapturePolicy&, QObject* receiver,
                           std::function<void(std::optional<AppshotWindowContext>)> done) override
    {
        AppshotWindowContext context;
        context.snapshot.context.applicationID = *application.applicationID;
        context.snapshot.context.applicationName = QStringLiteral("Canvas");
        context.snapshot.focusIsKnown = true;
        QMetaObject::invokeMethod(receiver, [done, context] { done(context); }, Qt::QueuedConnection);
    }
    QList<WindowInfo> windows() const override
    {
        WindowInfo info;
        info.id = m_window;
        info.processID = getppid();
        info.geometry = QRect(0, 0, 1920, 1080);
        return { info };
    }
    void readWindowText(const AccessibilityElementRef&, QObject*, std::function<void(AppshotTextRead)>) override {}
    std::optional<QImage> windowImage(quint32 windowID) override { return X11WindowImage::capture(windowID); }

private:
    quint32 m_window;
};

/// What the picture alone costs: one get_image of the whole window, the
/// scaling step and the JPEG.
QByteArray referenceCapture(xcb_connection_t* connection, quint32 window)
{
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, 1920, 1080, ~0u), nullptr);
    if (!reply)
        return {};
    const QImage view(xcb_get_image_data(reply), 1920, 1080, QImage::Format_RGB32);
    const QImage scaled = view.scaled(AppshotCapturer::imageSize(QSizeF(1920, 1080), 1), Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation);
    const std::optional<QByteArray> jpeg = AppshotCapturer::encodeJPEG(scaled);
    std::free(reply);
    return jpeg.value_or(QByteArray());
}

void BM_AppshotToSavedOutcome(benchmark::State& state)
{
    if (!haveDisplay(state))
        return;
    Canvas canvas;
    canvas.show();
    QDeadlineTimer exposed(3000);
    while (!exposed.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const quint32 window = quint32(canvas.winId());

    QTemporaryDir home;
    QDir().mkpath(home.filePath("log"));
    DiagnosticLog log(home.filePath("log"), DiagnosticLog::kDefaultMaxFileBytes, DiagnosticLog::kDefaultMaxFiles,
                      DiagnosticLog::kDefaultRetentionDays, nullptr, Clock::system());
    ActivityService activity(false, UserDefaults(home.filePath("defaults.conf")),
                             QUrl::fromLocalFile(home.filePath("activity.sqlite")), log, true);
    QDeadlineTimer open(5000);
    while (!activity.store() && !open.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    AppshotService service(activity, std::make_shared<OneWindowPlatform>(window), GlobalShortcuts::shared());
    int outcomes = 0;
    bool saved = true;
    service.onOutcome = [&](const AppshotOutcome& outcome) {
        ++outcomes;
        saved = saved && outcome.asSaved() != nullptr;
    };

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    double ours = 0;
    double reference = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const int before = outcomes;
        service.capture();
        while (outcomes == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        ours += double(timer.nsecsElapsed()) / 1e9;

        timer.restart();
        benchmark::DoNotOptimize(referenceCapture(connection, window));
        reference += double(timer.nsecsElapsed()) / 1e9;
    }
    xcb_disconnect(connection);
    if (!saved)
        state.SkipWithError("an appshot was not saved");
    const double n = double(state.iterations());
    state.counters["appshot_ms"] = ours / n * 1e3;
    state.counters["reference_ms"] = reference / n * 1e3;
    state.counters["ratio"] = ours / reference;
}
BENCHMARK(BM_AppshotToSavedOutcome)->UseRealTime()->Iterations(20);

/// One frame of the flash and of the flight, painted into an image of the
/// window's size, against drawing the captured picture once into the same image.
void BM_FeedbackFramePaint(benchmark::State& state)
{
    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(QColor(246, 246, 244));
    AppshotFlashView flash(QRect(0, 0, 1930, 1090));
    flash.place(QRectF(5, 5, 1920, 1080));
    const AppshotMotion::Flight flight { QRectF(0, 0, 1920, 1080), QRectF(1700, 8, 64, 36), 8, 0.42 };
    AppshotFlightView view(QRect(0, 0, 1960, 1120), picture, flight);
    view.pose(0.1);
    QImage target(1960, 1120, QImage::Format_ARGB32_Premultiplied);

    double flashTime = 0;
    double flightTime = 0;
    double reference = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        target.fill(Qt::transparent);
        flash.render(&target);
        flashTime += double(timer.nsecsElapsed()) / 1e9;

        timer.restart();
        target.fill(Qt::transparent);
        view.render(&target);
        flightTime += double(timer.nsecsElapsed()) / 1e9;

        timer.restart();
        target.fill(Qt::transparent);
        {
            QPainter painter(&target);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(view.currentPose().frame, picture);
        }
        reference += double(timer.nsecsElapsed()) / 1e9;
    }
    const double n = double(state.iterations());
    state.counters["flash_ms"] = flashTime / n * 1e3;
    state.counters["flight_ms"] = flightTime / n * 1e3;
    state.counters["reference_ms"] = reference / n * 1e3;
    state.counters["flight_ratio"] = flightTime / reference;
}
BENCHMARK(BM_FeedbackFramePaint)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
