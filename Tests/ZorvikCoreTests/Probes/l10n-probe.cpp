// Prints what the localization lookup gives in this process, one value per line:
// the resolved language, then the lookup of each argument.
#include "L10n.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("%s\n", zorvik::L10n::language().rawValue().toUtf8().constData());
    for (int i = 1; i < argc; ++i)
        std::printf("%s\n", zorvik::L10n::tr(QString::fromUtf8(argv[i])).toUtf8().constData());
    return 0;
}
