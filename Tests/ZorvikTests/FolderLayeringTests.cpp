// The app's folders form layers: a folder includes only from the folders the
// README's Code map names before it. Checked over the sources themselves.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kRoot = QStringLiteral("(main.cpp)");

/// The folders of Sources/Zorvik in the order the Code map section of the
/// README names them (files directly in Sources/Zorvik count as `kRoot`).
QStringList codeMapOrder(const QString& readme)
{
    const qsizetype start = readme.indexOf(QStringLiteral("\n## Code map"));
    if (start < 0)
        return {};
    const qsizetype end = readme.indexOf(QStringLiteral("\n## "), start + 1);
    const QString section = readme.mid(start, end < 0 ? -1 : end - start);
    // Only the numbered list: from its first item up to the first line of
    // text that is neither an item nor indented.
    QString list;
    bool inList = false;
    for (const QString& line : section.split(QLatin1Char('\n'))) {
        static const QRegularExpression item(QStringLiteral("^\\d+\\. "));
        if (item.match(line).hasMatch())
            inList = true;
        else if (inList && !line.isEmpty() && !line.startsWith(QLatin1Char(' ')))
            break;
        if (inList)
            list += line + QLatin1Char('\n');
    }
    QStringList order;
    static const QRegularExpression name(QStringLiteral("`([A-Za-z]+)/`|`main\\.cpp`"));
    for (auto it = name.globalMatch(list); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString folder = match.captured(1).isEmpty() ? kRoot : match.captured(1);
        if (!order.contains(folder))
            order.append(folder);
    }
    return order;
}

QString folderOf(const QString& relativePath)
{
    const qsizetype slash = relativePath.indexOf(QLatin1Char('/'));
    return slash < 0 ? kRoot : relativePath.left(slash);
}

/// Every fault of the layering of `sources` (Sources/Zorvik) against the order
/// of `readme`: a folder the Code map does not name, and an include of a
/// folder it names later. Includes resolve as the build resolves them: beside
/// the file, then from Sources/Zorvik, then from Shared/; anything else is a
/// library's or the system's.
QStringList layeringFaults(const QString& sources, const QString& readme)
{
    const QStringList order = codeMapOrder(readme);
    if (order.isEmpty())
        return { QStringLiteral("the README has no Code map list naming the folders") };
    const QDir root(sources);
    QStringList faults;
    for (const QString& entry : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (!order.contains(entry))
            faults.append(entry + QStringLiteral("/ is not named in the README's Code map"));

    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    QDirIterator files(sources, { QStringLiteral("*.h"), QStringLiteral("*.cpp") }, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = root.relativeFilePath(path);
        const QString from = folderOf(relative);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            faults.append(relative + QStringLiteral(" cannot be read"));
            continue;
        }
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = include.globalMatch(text); it.hasNext();) {
            const QString name = it.next().captured(1);
            QString target;
            for (const QString& base : { QFileInfo(path).absolutePath(), root.absolutePath(),
                                         root.absoluteFilePath(QStringLiteral("Shared")) }) {
                const QString candidate = QDir::cleanPath(base + QLatin1Char('/') + name);
                if (QFileInfo(candidate).isFile()) {
                    target = candidate;
                    break;
                }
            }
            const QString targetRelative = root.relativeFilePath(target);
            if (target.isEmpty() || targetRelative.startsWith(QStringLiteral("../")))
                continue;
            const QString to = folderOf(targetRelative);
            if (to != from && order.indexOf(to) > order.indexOf(from) && order.contains(from))
                faults.append(QStringLiteral("%1 includes %2, but the Code map names %3 after %4")
                                  .arg(relative, targetRelative, to, from));
        }
    }
    faults.sort();
    return faults;
}

QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(FolderLayering, FindsUpwardIncludesAndUnnamedFolders)
{
    QTemporaryDir tree;
    ASSERT_TRUE(tree.isValid());
    const QString sources = tree.filePath(QStringLiteral("Sources/Zorvik"));
    const QByteArray readme = "# X\n\n## Code map\n\nIn layers (`Sources/Zorvik/`):\n\n"
                              "1. `Shared/` the kit; `Keys/` keys, with `Keys/Linux/`.\n"
                              "2. `Chat/` the chat,\n   over `App/AppServices.cpp`: `Panel/`.\n"
                              "\n3. `main.cpp`.\n\nThe libraries: `Later/`.\n\n## Next\n\n1. `Extra/`\n";
    writeFile(sources + QStringLiteral("/Shared/Theme.h"), "#pragma once\n#include <QString>\n");
    writeFile(sources + QStringLiteral("/Shared/Kit.cpp"), "#include \"Theme.h\"\n#include \"Redaction/Redaction.h\"\n");
    writeFile(sources + QStringLiteral("/Keys/Linux/Grab.h"), "#include \"Theme.h\"\n");
    writeFile(sources + QStringLiteral("/Chat/Row.h"), "#include \"Keys/Linux/Grab.h\"\n#include \"../Panel/Page.h\"\n");
    writeFile(sources + QStringLiteral("/Panel/Page.h"), "#include \"Chat/Row.h\"\n");
    writeFile(sources + QStringLiteral("/Later/Thing.h"), "#include \"Chat/Row.h\"\n");
    writeFile(sources + QStringLiteral("/main.cpp"), "#include \"Panel/Page.h\"\n#include \"Theme.h\"\n");
    // An upward include from the kit, resolved the way the build resolves it.
    writeFile(sources + QStringLiteral("/Shared/Bad.cpp"), "  #  include \"Keys/Linux/Grab.h\"\n");

    EXPECT_EQ(layeringFaults(sources, QString::fromUtf8(readme)),
              (QStringList { "Chat/Row.h includes Panel/Page.h, but the Code map names Panel after Chat",
                             "Later/ is not named in the README's Code map",
                             "Shared/Bad.cpp includes Keys/Linux/Grab.h, but the Code map names Keys after Shared" }));
    EXPECT_EQ(layeringFaults(sources, QStringLiteral("# X\n\nNo map.\n")),
              QStringList { "the README has no Code map list naming the folders" });
}

TEST(FolderLayering, EveryFolderOfTheAppIncludesOnlyFromFoldersTheCodeMapNamesBeforeIt)
{
    const QString readme = readFile(QStringLiteral(ZORVIK_SOURCE_DIR "/README.md"));
    ASSERT_FALSE(readme.isEmpty());
    const QStringList faults = layeringFaults(QStringLiteral(ZORVIK_SOURCE_DIR "/Sources/Zorvik"), readme);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

} // namespace
