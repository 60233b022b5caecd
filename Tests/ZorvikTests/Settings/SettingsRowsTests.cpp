// The building blocks of the settings page: rows, switches, navigation rows, pickers, groups.
#include "Settings/SettingsLanguagePicker.h"
#include "Settings/SettingsNavigationRow.h"
#include "Settings/SettingsPageView.h"
#include "Settings/SettingsRow.h"
#include "Settings/SettingsSummaryIntervalPicker.h"
#include "Settings/SettingsSwitch.h"
#include "Settings/SettingsTodoIntervalPicker.h"

#include "ElidedLabel.h"
#include "Theme.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

// Lays `widget` out at `width` in a shown window and returns the window.
std::unique_ptr<QWidget> host(QWidget* widget, int width = 400)
{
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget);
    layout->addStretch(1);
    window->resize(width, 600);
    window->show();
    QApplication::processEvents();
    return window;
}

QWidget* smallAccessory()
{
    auto* accessory = new QWidget;
    accessory->setFixedSize(30, 30);
    return accessory;
}

} // namespace

TEST(SettingsRowTest, IsFortyHighUnlessAWrappingSubtitleNeedsMore)
{
    auto* plain = new SettingsRow("Recording", "record.circle", Theme::mint(), std::nullopt, smallAccessory(),
                                  Theme::secondary());
    auto window = host(plain);
    EXPECT_EQ(plain->height(), 40);
    const QRect title = plain->titleLabel()->geometry();
    EXPECT_NEAR(plain->titleLabel()->mapTo(plain, title.center() - title.topLeft()).y(), 20, 2);

    const QString longText = QStringLiteral("A subtitle long enough to wrap over several lines in a narrow row, "
                                            "and then some more words so that it surely needs three lines.");
    auto* tall = new SettingsRow("Recording", "record.circle", Theme::mint(), longText, smallAccessory(),
                                 Theme::secondary());
    auto tallWindow = host(tall, 260);
    EXPECT_GT(tall->height(), 40);
    const QPoint top = tall->titleLabel()->mapTo(tall, QPoint(0, 0));
    const QLabel* subtitle = tall->subtitleLabel();
    ASSERT_NE(subtitle, nullptr);
    const QPoint bottom = subtitle->mapTo(tall, QPoint(0, subtitle->height()));
    EXPECT_GE(top.y(), 6);
    EXPECT_LE(bottom.y(), tall->height() - 6);
    EXPECT_GT(subtitle->height(), subtitle->fontMetrics().height() * 2);
}

TEST(SettingsSwitchTest, ReportsOnlyWhileEnabled)
{
    QList<bool> reports;
    SettingsSwitch enabled(false, true, [&](bool on) { reports.append(on); });
    enabled.resize(enabled.sizeHint());
    QTest::mouseClick(&enabled, Qt::LeftButton);
    EXPECT_EQ(reports, QList<bool>({ true }));

    SettingsSwitch disabled(true, false, [&](bool on) { reports.append(on); });
    disabled.resize(disabled.sizeHint());
    QTest::mouseClick(&disabled, Qt::LeftButton);
    disabled.invoke();
    EXPECT_EQ(reports, QList<bool>({ true }));
}

TEST(SettingsNavigationRowTest, AnyPartOfTheRowReactsAndADisabledRowDoesNot)
{
    int calls = 0;
    auto* row = new SettingsNavigationRow("Recording scope", "slider.horizontal.3", Theme::mint(),
                                          QStringLiteral("3 excluded"), true, [&] { ++calls; });
    auto window = host(row);
    EXPECT_GE(row->height(), 40);
    EXPECT_EQ(row->accessibleName(), "Recording scope");
    EXPECT_EQ(row->accessibleDescription(), "3 excluded");
    const QList<QWidget*> parts { row->row()->titleLabel(), row->row()->subtitleLabel(), row->row()->accessory(),
                                  row->row() };
    for (QWidget* part : parts) {
        const QPoint centre = part->mapTo(window.get(), part->rect().center());
        QWidget* hit = window->childAt(centre);
        ASSERT_NE(hit, nullptr);
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window.get(), centre));
    }
    EXPECT_EQ(calls, parts.size());
    EXPECT_DOUBLE_EQ(row->rowOpacity(), 1.0);
    // The subtitle keeps its own colour inside the button, not the button's text colour.
    const QLabel* subtitle = row->row()->subtitleLabel();
    EXPECT_EQ(subtitle->palette().color(subtitle->foregroundRole()), Theme::secondary());

    row->setEnabled(false);
    EXPECT_DOUBLE_EQ(row->rowOpacity(), 0.45);
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(calls, parts.size());
}

TEST(SettingsPickerTest, SelectsTheGivenValueOrTheFallbackAndReportsEveryChoice)
{
    struct Case {
        int given;
        int selected;
    };
    for (const Case& c : { Case { 45, 1 }, Case { 120, 3 }, Case { 15, 0 } }) {
        SettingsSummaryIntervalPicker picker(c.given, {});
        EXPECT_EQ(picker.currentIndex(), c.selected) << c.given;
    }
    for (const Case& c : { Case { 0, 1 }, Case { 48, 1 }, Case { 24, 2 }, Case { 6, 0 } }) {
        SettingsTodoIntervalPicker picker(c.given, {});
        EXPECT_EQ(picker.currentIndex(), c.selected) << c.given;
    }

    QList<int> minutes;
    SettingsSummaryIntervalPicker summary(30, [&](int value) { minutes.append(value); });
    EXPECT_EQ(summary.itemText(2), "60 minutes");
    Q_EMIT summary.activated(2);
    Q_EMIT summary.activated(1); // the item already selected reports again
    Q_EMIT summary.activated(7);
    EXPECT_EQ(minutes, QList<int>({ 60, 30 }));

    QList<LanguagePreference> languages;
    SettingsLanguagePicker language(LanguagePreference::simplifiedChinese,
                                    [&](LanguagePreference value) { languages.append(value); });
    EXPECT_EQ(language.currentText(), QStringLiteral("简体中文"));
    EXPECT_EQ(language.objectName(), "interface-language");
    Q_EMIT language.activated(0);
    ASSERT_EQ(languages.size(), 1);
    EXPECT_EQ(languages.first(), LanguagePreference::system);
}

TEST(SettingsGroupTest, SeparatesRowsWithHairlinesAndStartsWithTheCardWithoutTitle)
{
    auto rows = [](int count) {
        QList<QWidget*> list;
        for (int i = 0; i < count; ++i)
            list.append(new SettingsRow("Row", "globe", Theme::blue(), std::nullopt, smallAccessory(), Theme::secondary()));
        return list;
    };
    std::unique_ptr<QWidget> one(SettingsPageView::group(std::nullopt, rows(1)));
    EXPECT_TRUE(one->findChildren<QWidget*>("settings-separator").isEmpty());
    EXPECT_EQ(one->findChild<QWidget*>("settings-group-title"), nullptr);
    EXPECT_EQ(one->layout()->itemAt(0)->widget()->objectName(), "settings-group-card");

    QWidget* three = SettingsPageView::group(QStringLiteral("General"), rows(3));
    auto window = host(three);
    EXPECT_NE(three->findChild<QWidget*>("settings-group-title"), nullptr);
    EXPECT_EQ(three->findChildren<QWidget*>("settings-separator").size(), 2);
}
