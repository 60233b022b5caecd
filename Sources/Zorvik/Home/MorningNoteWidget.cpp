#include "Home/MorningNoteWidget.h"

#include "Home/MorningSpiritScene.h"

#include "Theme.h"

#include "L10n.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace zorvik {

namespace {

QLabel* styledLabel(const QString& value, const QFont& font, const QColor& color)
{
    auto* label = new QLabel(value);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

MorningNoteWidget::MorningNoteWidget(QWidget* parent)
    : QWidget(parent)
    , m_today([] { return QDate::currentDate(); })
    , m_scene(new MorningSpiritScene)
{
    setObjectName(QStringLiteral("morning-note-widget"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(10);
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    QFont serif = Theme::font(14, QFont::DemiBold);
    serif.setFamilies({QStringLiteral("Noto Serif"), QStringLiteral("DejaVu Serif"), QStringLiteral("serif")});
    serif.setStyleHint(QFont::Serif);
    const QString today = L10n::tr("Today");
    column->addWidget(styledLabel(today, serif, Theme::text()));
    m_date = styledLabel({}, Theme::font(12), Theme::secondary());
    m_date->setObjectName(QStringLiteral("morning-note-date"));
    column->addWidget(m_date);
    row->addLayout(column);
    row->addStretch(1);
    m_scene->setFixedSize(100, 72);
    row->addWidget(m_scene, 0, Qt::AlignVCenter);
    refreshDate();
    m_refresh.setInterval(60 * 1000);
    connect(&m_refresh, &QTimer::timeout, this, &MorningNoteWidget::refreshDate);
    m_refresh.start();
}

void MorningNoteWidget::setToday(std::function<QDate()> today)
{
    m_today = std::move(today);
    refreshDate();
}

QString MorningNoteWidget::dateText(const QDate& date, const QString& locale)
{
    const QLocale qlocale(locale);
    if (qlocale.language() == QLocale::Chinese)
        return qlocale.toString(date, QStringLiteral("M月d日 dddd"));
    if (qlocale.language() == QLocale::English)
        return qlocale.toString(date, QStringLiteral("dddd, MMM d"));
    // Other languages: the day before the month, as most of them write it.
    return qlocale.toString(date, QStringLiteral("dddd d MMM"));
}

void MorningNoteWidget::refreshDate() { m_date->setText(dateText(m_today(), L10n::locale())); }

} // namespace zorvik
