// Zorvik: the tray app. Reads the command line, makes the application object and runs it.

#include "App/AppDelegate.h"
#include "ApplicationLook.h"
#include "AppEnvironment.h"
#include "App/AppServices.h"
#include "BundleInfo.h"
#include "DiagnosticLog.h"
#include "KitAccessibility.h"
#include "L10n.h"
#include "App/LaunchOptions.h"
#include "App/QtTranslations.h"
#include "Platform/AccessibilityTrust.h"
#include "SnapshotRenderer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using namespace zorvik;

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    const LaunchOptions options(arguments);

    const AppEnvironment::Flavor flavor =
        AppEnvironment::flavorFromString(QStringLiteral(ZORVIK_BUILD_FLAVOR)).value_or(AppEnvironment::Flavor::production);
    BundleInfo bundle;
    bundle.identifier = AppEnvironment(flavor).bundleID();
    bundle.values.insert(QStringLiteral("ZorvikBuildFlavor"), QStringLiteral(ZORVIK_BUILD_FLAVOR));
    bundle.values.insert(QLatin1String(AppUpdater::distributionKey), bool(ZORVIK_DISTRIBUTION));
    bundle.values.insert(QLatin1String(BundleInfo::versionKey), QStringLiteral(ZORVIK_VERSION));
    bundle.values.insert(QLatin1String(BundleInfo::buildKey), QStringLiteral(ZORVIK_BUILD_NUMBER));
    BundleInfo::setMain(bundle);

    // The trust line needs no display and starts nothing else.
    if (options.contains(LaunchOptions::captureStatus)) {
        QCoreApplication app(argc, argv);
        const QByteArray line = AppDelegate::captureStatusLine(AccessibilityTrust::isProcessTrusted()) + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    // A command line that cannot run starts nothing: one line says why.
    if (const std::optional<QString> problem = options.problem()) {
        const QByteArray line = "Zorvik: " + problem->toLocal8Bit() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
        return 1;
    }

    // A snapshot renders without a display when there is none.
    const bool snapshot = options.argument(LaunchOptions::snapshot).has_value();
    if (snapshot && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Everything else needs a display: say so plainly, before the platform
    // plug-in fails with advice about reinstalling. A platform asked for by
    // name (offscreen, vnc, …) is the caller's choice.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const QByteArray line = L10n::tr("Zorvik needs a graphical session (X11 or Wayland), and there is none here: "
                                         "neither DISPLAY nor WAYLAND_DISPLAY is set. Start Zorvik from your desktop.")
                                    .toLocal8Bit()
            + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        return 1;
    }

    QApplication app(argc, argv);
    // One look for every mode, before the first window exists.
    ApplicationLook::apply(app);
    KitAccessibility::install();
    QtTranslations::install(app, L10n::language());
    const AppEnvironment environment(flavor);
    QApplication::setApplicationName(environment.displayName());
    QApplication::setApplicationVersion(QStringLiteral(ZORVIK_VERSION));
    QGuiApplication::setApplicationDisplayName(environment.displayName());
    QGuiApplication::setDesktopFileName(environment.bundleID());
    if (snapshot)
        SnapshotRenderer::pinFonts();

    AppDelegate::Environment setup;
    setup.bundle = bundle;
    setup.defaults = environment.defaults();
    setup.diagnostics = &DiagnosticLog::shared();
    AppDelegate delegate(options, AppServices::available(), setup);
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    return QApplication::exec();
}
