#include "App/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zorvik {

bool QtTranslations::install(QCoreApplication& app, AppLanguage language)
{
    if (language != AppLanguage::simplifiedChinese)
        return false;
    auto* translator = new QTranslator(&app);
    const QLocale locale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace zorvik
