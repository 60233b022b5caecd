// Qt's own texts follow the interface's language: a text field's edit menu in
// Chinese shows Chinese items, in English the toolkit's own.

#include "App/QtTranslations.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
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

    for (QTranslator* translator : qApp->findChildren<QTranslator*>())
        QCoreApplication::removeTranslator(translator);
}

} // namespace
} // namespace zorvik
