// Seeds the development storage root under $HOME with MCP access on and one
// appshot of a 2560 × 1600 window image, for the SDK client's appshot test.
//   mcp-appshot-probe seed     prints {"id": <appshot id>}
#include "ActivityStore.h"
#include "AppEnvironment.h"
#include "Clock.h"
#include "EventID.h"
#include "MCPAccessStore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <cstdio>

using namespace zorvik;

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (application.arguments().mid(1) != QStringList { QStringLiteral("seed") }) {
        std::fprintf(stderr, "mcp-appshot-probe: unknown command\n");
        return 2;
    }
    try {
        const QString root = AppEnvironment::development().storageRoot();
        QImage image(2560, 1600, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 5) % 256, ((x ^ y) * 3) % 256));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 90);

        ActivityEvent event;
        event.id = EventID::make();
        event.occurredAt = Clock::system()->now() - 60;
        event.kind = ActivityKind::appshot;
        event.context.applicationID = QStringLiteral("org.gnome.TextEditor");
        event.context.applicationName = QStringLiteral("Text Editor");
        event.context.windowTitle = QStringLiteral("Notes");
        event.content = ContentSnapshot(QStringLiteral("Shopping list: apples"), 4, false, ContentLimits::appshot);
        Appshot metadata;
        metadata.imageWidth = image.width();
        metadata.imageHeight = image.height();
        event.appshot = metadata;
        ActivityStore(QUrl::fromLocalFile(root + QStringLiteral("/activity.sqlite")), ActivityStore::AccessMode::readWrite)
            .appendAppshot(event, bytes);
        MCPAccessStore(root).save(true, false);

        const QByteArray text = QJsonDocument(QJsonObject { { QStringLiteral("id"), event.id } }).toJson(QJsonDocument::Compact);
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        std::fputc('\n', stdout);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "mcp-appshot-probe: %s\n", error.what());
        return 1;
    }
}
