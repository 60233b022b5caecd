// ZorvikMCP: the read-only MCP history server, spoken over standard input and output.

#include "AppEnvironment.h"
#include "BundleInfo.h"
#include "Clock.h"
#include "L10n.h"
#include "MCPAccessStore.h"
#include "MCPClientBeaconStore.h"
#include "MCPHistoryTools.h"
#include "MCPServer.h"
#include "Prompts/MCPPrompts.h"
#include "Redaction/MaskingSettingsStore.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

using namespace zorvik;

namespace {

const char* const usage =
    "ZorvikMCP \xE2\x80\x94 local, read-only Zorvik history over MCP stdio.\n"
    "\n"
    "Usage: ZorvikMCP [--environment development|production]\n"
    "\n"
    "Select the matching Zorvik environment explicitly in your MCP client.\n"
    "Without --environment, the executable uses its app/build environment.\n"
    "Saved history is available until you delete it. Query at most eight days\n"
    "per range and use pagination. The process opens no network listener and\n"
    "makes no model requests. Standard input/output carry MCP messages.\n";


int fail(const QString& description)
{
    const QByteArray line = "ZorvikMCP: " + description.toUtf8() + "\n";
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
    return 1;
}

/// Standard error carries only the program's own failure line, and Qt's
/// messages (an image plug-in's complaints, for example) may quote the data
/// they were about: they are dropped.
void dropQtMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));

    if (arguments == QStringList { QStringLiteral("--help") } || arguments == QStringList { QStringLiteral("-h") }) {
        std::fputs(usage, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    BundleInfo bundle;
    bundle.values.insert(QStringLiteral("ZorvikBuildFlavor"), QStringLiteral(ZORVIK_BUILD_FLAVOR));
    BundleInfo::setMain(bundle);

    std::optional<AppEnvironment> environment;
    if (arguments.isEmpty()) {
        environment = AppEnvironment::current();
    } else if (arguments.size() == 2 && arguments.at(0) == QStringLiteral("--environment")) {
        if (const std::optional<AppEnvironment::Flavor> flavor = AppEnvironment::flavorFromString(arguments.at(1)))
            environment = AppEnvironment(*flavor);
    }
    if (!environment)
        return fail(L10n::tr("Use ZorvikMCP [--environment development|production]. Run --help for details."));

    // A broken output pipe must end in a failed write, not in a signal.
    std::signal(SIGPIPE, SIG_IGN);
    qInstallMessageHandler(dropQtMessage);
    QCoreApplication application(argc, argv);

    const QString storageRoot = environment->storageRoot();
    const MCPHistoryTools tools(storageRoot + QStringLiteral("/activity.sqlite"), MCPAccessStore(storageRoot),
                                MaskingSettingsStore::inDirectory(storageRoot), Clock::system());

    MCPServer server(MCPServer::Identity { QStringLiteral("zorvik"), QStringLiteral("0.0.1"),
                                           QStringLiteral("Zorvik History"), MCPPrompts::serverInstructions });
    server.setToolsListHandler([] { return MCPHistoryTools::tools(); });
    server.setToolsCallHandler([&tools](const QString& name, const std::optional<QJsonObject>& callArguments,
                                        const CancellationToken& cancellation) {
        return tools.call(name, callArguments, cancellation).toJson();
    });
    const MCPClientBeaconStore beacons(storageRoot);
    server.setInitializeHook([&beacons](const QJsonObject& clientInfo, const QJsonObject&) {
        try {
            beacons.record(clientInfo.value(QStringLiteral("name")).toString(), Clock::system()->now());
        } catch (...) {
            // The last-client file is a courtesy to the app; the handshake goes on without it.
        }
    });
    // From here on nothing of the program's goes to standard error. Libraries
    // that write there themselves (libpng's default error handler does) write
    // to /dev/null instead.
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, 2);
        ::close(null);
    }
    if (!server.serve(0, 1)) {
        // A call ignored its cancellation past the end-of-input limits and its
        // thread still uses the objects above: end without destroying them.
        std::_Exit(0);
    }
    return 0;
}
