// Qt's own texts follow the interface's language: a text field's edit menu in
// Chinese shows Chinese items, in English the toolkit's own.

#include "App/QtTranslations.h"

#include "L10n.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace zorvik {
namespace {

QStringList editMenuTexts()
{
    QLineEdit field(QStringLiteral("text"));
    field.selectAll();
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts.append(action->text().section(QLatin1Char('\t'), 0, 0));
    return texts;
}

TEST(QtTranslations, ATextFieldsEditMenuSpeaksTheInterfacesLanguage)
{
    const QStringList english = editMenuTexts();
    ASSERT_TRUE(english.contains(QStringLiteral("&Copy"))) << english.join(' ').toStdString();

    EXPECT_FALSE(QtTranslations::install(*qApp, AppLanguage::english));
    EXPECT_EQ(editMenuTexts(), english);

    ASSERT_TRUE(QtTranslations::install(*qApp, AppLanguage::simplifiedChinese))
        << "no Qt translations for Chinese on this system";
    const QStringList chinese = editMenuTexts();
    EXPECT_EQ(chinese.size(), english.size());
    for (const QString& text : english)
        EXPECT_FALSE(chinese.contains(text)) << text.toStdString() << " stayed English";
    EXPECT_TRUE(chinese.join(' ').contains(QStringLiteral("复制"))) << chinese.join(' ').toStdString();

    // One word per command: the app's own edit menu and its copy buttons say
    // what Qt's field menu says, without its "(&C)" marks.
    const QStringList qtWords = [&] {
        QStringList words;
        for (QString text : chinese)
            words.append(text.remove(QLatin1Char('&')).remove(QRegularExpression(QStringLiteral("\\(.\\)$"))));
        return words;
    }();
    for (const char* key : { "Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All" }) {
        const QString ours = L10n::text(QString::fromUtf8(key), AppLanguage::simplifiedChinese);
        EXPECT_TRUE(qtWords.contains(ours)) << key << ": the app says " << ours.toStdString() << ", Qt's menu "
                                            << qtWords.join(' ').toStdString();
    }
    const QString copy = L10n::text(QStringLiteral("Copy"), AppLanguage::simplifiedChinese);
    for (const char* button : { "Copy prompt", "Copy setup prompt", "Copy creation request" })
        EXPECT_TRUE(L10n::text(QString::fromUtf8(button), AppLanguage::simplifiedChinese).startsWith(copy)) << button;

    for (QTranslator* translator : qApp->findChildren<QTranslator*>())
        QCoreApplication::removeTranslator(translator);
}

} // namespace
} // namespace zorvik
