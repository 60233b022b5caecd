#include "ApplicationIcons.h"

#include "SymbolIcons.h"
#include "Theme.h"

#include <QFile>
#include <QHash>
#include <QLabel>
#include <QStandardPaths>
#include <QWindow>

namespace zorvik {

namespace {

QHash<QString, QIcon>& cache()
{
    static QHash<QString, QIcon> icons;
    return icons;
}

/// The Icon key of `<id>.desktop` in the applications folders, when the id can name a file.
QString desktopEntryIcon(const QString& applicationID)
{
    if (applicationID.isEmpty() || applicationID.contains(QLatin1Char('/')) || applicationID.startsWith(QLatin1Char('.')))
        return {};
    const QString entry = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, applicationID + ".desktop");
    if (entry.isEmpty())
        return {};
    QFile file(entry);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Icon=")))
            return line.mid(5).trimmed();
    }
    return {};
}

} // namespace

QIcon ApplicationIcons::icon(const QString& applicationID)
{
    auto& icons = cache();
    const auto found = icons.constFind(applicationID);
    if (found != icons.cend())
        return *found;
    QIcon result;
    if (!applicationID.isEmpty() && QIcon::hasThemeIcon(applicationID))
        result = QIcon::fromTheme(applicationID);
    if (result.isNull()) {
        const QString name = desktopEntryIcon(applicationID);
        if (!name.isEmpty()) {
            if (name.startsWith(QLatin1Char('/')))
                result = QFile::exists(name) ? QIcon(name) : QIcon();
            else if (QIcon::hasThemeIcon(name))
                result = QIcon::fromTheme(name);
        }
    }
    icons.insert(applicationID, result);
    return result;
}

void ApplicationIcons::configure(QLabel* view, const QString& applicationID, const QString& name,
                                 const QString& fallbackSymbol)
{
    const qreal ratio = view->window() && view->window()->windowHandle()
        ? view->window()->windowHandle()->devicePixelRatio()
        : view->devicePixelRatioF();
    const QIcon found = icon(applicationID);
    if (!found.isNull()) {
        view->setPixmap(found.pixmap(QSize(20, 20), ratio));
    } else {
        QImage image = SymbolIcons::image(fallbackSymbol, 17, Theme::secondary(), ratio);
        view->setPixmap(QPixmap::fromImage(image));
    }
    view->setAlignment(Qt::AlignCenter);
    view->setToolTip(name);
    view->setAccessibleName(name);
}

void ApplicationIcons::clearCache()
{
    cache().clear();
}

} // namespace zorvik
