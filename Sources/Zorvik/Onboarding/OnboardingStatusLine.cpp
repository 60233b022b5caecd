#include "Onboarding/OnboardingStatusLine.h"

#include "ElidedLabel.h"
#include "SymbolView.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace zorvik {

namespace {

class StatusDot final : public QWidget {
public:
    explicit StatusDot(QWidget* parent) : QWidget(parent) { setFixedSize(7, 7); }
    QColor colour = Theme::muted();

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QRectF(rect()));
    }
};

} // namespace

OnboardingStatusLine::OnboardingStatusLine(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("onboarding-status"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_mark = new StatusDot(this);
    m_icon = new SymbolView(QStringLiteral("key"), 10, Theme::muted(), QSize(12, 12), this);
    m_text = new ElidedLabel(QString(), 12, QFont::Normal, Theme::muted(), this);
    // A long text never widens the line: it ends in an ellipsis instead.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(m_mark);
    layout->addWidget(m_icon);
    layout->addWidget(m_text, 1);
    set(QString(), OnboardingStatusKind::idle);
}

QString OnboardingStatusLine::text() const { return m_text->text(); }

void OnboardingStatusLine::set(const QString& text, OnboardingStatusKind kind, const std::optional<QString>& symbol)
{
    m_kind = kind;
    m_text->setText(text);
    setAccessibleName(text);
    switch (kind) {
    case OnboardingStatusKind::working:
    case OnboardingStatusKind::failure: m_colour = Theme::amber(); break;
    case OnboardingStatusKind::success: m_colour = Theme::mint(); break;
    case OnboardingStatusKind::idle: m_colour = Theme::muted(); break;
    }
    m_text->setColor(m_colour);
    m_symbol = symbol;
    if (!m_symbol && kind == OnboardingStatusKind::success)
        m_symbol = QStringLiteral("checkmark.circle");
    if (!m_symbol && kind == OnboardingStatusKind::failure)
        m_symbol = QStringLiteral("exclamationmark.triangle");
    if (m_symbol) {
        m_icon->setSymbolName(*m_symbol);
        m_icon->setColor(m_colour);
    }
    m_icon->setVisible(m_symbol.has_value());
    m_mark->setVisible(!m_symbol.has_value());
    static_cast<StatusDot*>(m_mark)->colour = m_colour;
    m_mark->update();
}

} // namespace zorvik
