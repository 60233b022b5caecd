#include "ApplicationIcons.h"

#include "SymbolIcons.h"
#include "Theme.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>

namespace zorvik {

namespace {

struct IconTables {
    QHash<QString, QIcon> appIcons;
    QSet<QString> unavailableApps;
    QHash<QString, QPixmap> rendered; // key: id + dpr
    int lookups = 0;
};

IconTables& tables()
{
    static IconTables instance;
    return instance;
}

/// The `Icon=` value of the [Desktop Entry] group of one file.
std::optional<QString> iconKey(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream stream(&file);
    bool inEntry = false;
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry || !line.startsWith(QLatin1String("Icon")))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || line.left(equals).trimmed() != QLatin1String("Icon"))
            continue;
        const QString value = line.mid(equals + 1).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return std::nullopt;
}

bool plausibleID(const QString& id)
{
    // A desktop-file id never holds a path separator or starts with a dot;
    // anything else could walk out of the applications folders.
    return !id.isEmpty() && !id.contains(u'/') && !id.startsWith(u'.') && id.size() <= 255;
}

/// The icon drawn in a `side` × `side` square for `devicePixelRatio`, or
/// nothing when it draws no visible pixel there (a name that resolves to no
/// picture, a picture that cannot be read, a transparent one).
std::optional<QPixmap> render(const QIcon& icon, int side, qreal devicePixelRatio)
{
    if (icon.isNull())
        return std::nullopt;
    const int device = std::max(1, qRound(side * devicePixelRatio));
    const QPixmap source = icon.pixmap(QSize(device, device));
    if (source.isNull())
        return std::nullopt;
    QImage square(device, device, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    {
        QPainter painter(&square);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSize fitted = source.size().scaled(device, device, Qt::KeepAspectRatio);
        painter.drawPixmap(QRect(QPoint((device - fitted.width()) / 2, (device - fitted.height()) / 2), fitted),
                           source);
    }
    bool visible = false;
    for (int y = 0; y < device && !visible; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(square.constScanLine(y));
        for (int x = 0; x < device && !visible; ++x)
            visible = qAlpha(line[x]) > 0;
    }
    if (!visible)
        return std::nullopt;
    QPixmap result = QPixmap::fromImage(square);
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

QIcon lookUp(const QString& applicationID)
{
    const std::optional<QString> name = ApplicationIcons::desktopEntryIcon(applicationID);
    if (!name)
        return {};
    if (QDir::isAbsolutePath(*name)) {
        QIcon icon(*name);
        return icon.availableSizes().isEmpty() && icon.pixmap(ApplicationIcons::iconSize).isNull() ? QIcon() : icon;
    }
    QString themeName = *name;
    // Some entries name the icon with its file extension.
    for (const char* suffix : {".png", ".svg", ".xpm"}) {
        if (themeName.endsWith(QLatin1String(suffix)))
            themeName.chop(4);
    }
    QIcon icon = QIcon::fromTheme(themeName);
    if (!icon.isNull())
        return icon;
    // Older programs install their icon only in the shared pixmaps folder.
    if (themeName.contains(u'/'))
        return {};
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        for (const char* suffix : {".png", ".svg", ".xpm"}) {
            const QString path = QDir(folder).filePath(QLatin1String("pixmaps/") + themeName + QLatin1String(suffix));
            if (QFileInfo(path).isFile()) {
                QIcon file(path);
                if (!file.pixmap(ApplicationIcons::iconSize).isNull())
                    return file;
            }
        }
    }
    return {};
}

/// The file of the desktop-file id `id` under `folder`. An entry in a
/// sub-folder has the folder names joined to its name with "-" in its id
/// ("kde-foo" is kde/foo.desktop), so each "-" may stand for a folder that exists.
std::optional<QString> entryFile(const QDir& folder, const QString& id, int depth = 0)
{
    const QString path = folder.filePath(id + QLatin1String(".desktop"));
    if (QFileInfo(path).isFile())
        return path;
    if (depth >= 4)
        return std::nullopt;
    for (qsizetype dash = id.indexOf(u'-'); dash > 0; dash = id.indexOf(u'-', dash + 1)) {
        const QString name = id.left(dash);
        if (name.startsWith(u'.') || !QFileInfo(folder.filePath(name)).isDir())
            continue;
        if (std::optional<QString> found = entryFile(QDir(folder.filePath(name)), id.mid(dash + 1), depth + 1))
            return found;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> ApplicationIcons::desktopEntryIcon(const QString& applicationID)
{
    if (!plausibleID(applicationID))
        return std::nullopt;
    QStringList candidates{applicationID};
    const QString lower = applicationID.toLower();
    if (lower != applicationID)
        candidates << lower;
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        for (const QString& candidate : candidates) {
            if (const std::optional<QString> path = entryFile(QDir(folder), candidate))
                return iconKey(*path);
        }
    }
    return std::nullopt;
}

std::optional<QPixmap> ApplicationIcons::icon(const QString& applicationID, qreal devicePixelRatio)
{
    IconTables& t = tables();
    if (!t.appIcons.contains(applicationID) && !t.unavailableApps.contains(applicationID)) {
        ++t.lookups;
        QIcon found = lookUp(applicationID);
        // An icon that draws nothing at the size of the views is none.
        if (!render(found, iconSize, 1.0))
            t.unavailableApps.insert(applicationID);
        else
            t.appIcons.insert(applicationID, found);
    }
    const auto entry = t.appIcons.constFind(applicationID);
    if (entry == t.appIcons.constEnd())
        return std::nullopt;
    const QString key = applicationID + u'@' + QString::number(devicePixelRatio);
    auto cached = t.rendered.constFind(key);
    if (cached != t.rendered.constEnd())
        return *cached;
    const std::optional<QPixmap> square = render(*entry, iconSize, devicePixelRatio);
    if (square)
        t.rendered.insert(key, *square);
    return square;
}

std::optional<QPixmap> ApplicationIcons::freshIcon(const QString& applicationID, int side, qreal devicePixelRatio)
{
    return render(lookUp(applicationID), side, devicePixelRatio);
}

QPixmap ApplicationIcons::iconOrFallback(const QString& applicationID, const QString& fallbackSymbol,
                                         qreal devicePixelRatio)
{
    if (std::optional<QPixmap> found = icon(applicationID, devicePixelRatio))
        return *found;
    const int device = qRound(iconSize * devicePixelRatio);
    QPixmap square(device, device);
    square.fill(Qt::transparent);
    square.setDevicePixelRatio(devicePixelRatio);
    if (SymbolIcons::contains(fallbackSymbol)) {
        QPainter painter(&square);
        const qreal side = 17 * SymbolIcons::glyphScale;
        const qreal origin = (iconSize - side) / 2;
        SymbolIcons::paint(painter, QRectF(origin, origin, side, side), fallbackSymbol, Theme::secondary());
    }
    return square;
}

void ApplicationIcons::configure(QLabel& view, const QString& applicationID, const QString& name,
                                 const QString& fallbackSymbol)
{
    view.setPixmap(iconOrFallback(applicationID, fallbackSymbol, view.devicePixelRatioF()));
    view.setToolTip(name);
    view.setAccessibleName(name);
}

int ApplicationIcons::lookupCount()
{
    return tables().lookups;
}

void ApplicationIcons::resetCache()
{
    tables() = IconTables{};
}

} // namespace zorvik
