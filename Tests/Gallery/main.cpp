#include "GalleryRegistry.h"

#include "ApplicationLook.h"
#include "L10n.h"
#include "Motion.h"
#include "SnapshotRenderer.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <QWidget>

#include <cstdio>

namespace zorvik::gallery {
std::vector<GalleryState>& galleryStates()
{
    static std::vector<GalleryState> states;
    return states;
}
} // namespace zorvik::gallery

int main(int argc, char** argv)
{
    using namespace zorvik;
    QApplication app(argc, argv);
    ApplicationLook::apply(app);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: zorvik-gallery OUT_DIR [NAME...]\n");
        return 2;
    }
    const QString out = arguments.at(1);
    const QStringList only = arguments.mid(2);
    SnapshotRenderer::pinFonts();
    Motion::setSnapshotMode(true);

    const QString language = L10n::locale();
    int failures = 0;
    for (const auto& state : gallery::galleryStates()) {
        if (!only.isEmpty() && !only.contains(state.name))
            continue;
        auto widget = state.make();
        const QString path = QStringLiteral("%1/%2.%3.png").arg(out, state.name, language);
        QString error;
        if (!SnapshotRenderer::render(*widget, path, state.size, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            ++failures;
            continue;
        }
        std::printf("%s\n", qPrintable(path));
    }
    QFile appearance(QStringLiteral("%1/appearance.%2.txt").arg(out, language));
    if (appearance.open(QIODevice::WriteOnly | QIODevice::Truncate))
        QTextStream(&appearance) << SnapshotRenderer::appearanceDescription() << '\n';
    return failures == 0 ? 0 : 1;
}
