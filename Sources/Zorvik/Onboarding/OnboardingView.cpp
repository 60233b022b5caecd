#include "Onboarding/OnboardingView.h"

#include "Onboarding/OnboardingIntroView.h"
#include "Onboarding/OnboardingProgressSegments.h"

#include "AppEnvironment.h"
#include "L10n.h"
#include "Motion.h"
#include "PaperSpiritView.h"
#include "SymbolIcons.h"
#include "Theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainterPath>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadialGradient>
#include <QVBoxLayout>

namespace zorvik {

namespace {

constexpr int kStageTop = 40;
constexpr int kStageInset = 20;
constexpr int kStageHeight = 316;
constexpr int kSlotInsetX = 32;
constexpr int kSlotInsetY = 34;
constexpr int kMascot = 96;
constexpr qreal kHalo = 249.6;
constexpr int kHeaderWidth = 480;
constexpr int kFooterBottom = 46;
constexpr int kFooterHeight = 38;

void radialGlow(QPainter& painter, const QRectF& bounds, QPointF centre, const QColor& colour,
                std::initializer_list<std::pair<qreal, qreal>> stops, qreal radius)
{
    QRadialGradient gradient(centre, radius);
    for (const auto& [at, alpha] : stops)
        gradient.setColorAt(at, Theme::withAlpha(colour, alpha));
    painter.fillRect(bounds, gradient);
}

/// The rounded panel at the top, with three soft glows.
class OnboardingStage final : public QWidget {
public:
    explicit OnboardingStage(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("onboarding-stage")); }

protected:
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
            m_still.invalidate();
    }

    void paintEvent(QPaintEvent*) override
    {
        // The mascot moves in front: its frames copy the kept stage.
        m_still.paint(*this, [this](QPainter& painter) { draw(painter); });
    }

private:
    void draw(QPainter& painter)
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(bounds, 22, 22);
        painter.setClipPath(shape);
        painter.fillRect(rect(), Theme::Surface::subtle());
        const qreal radius = 0.8 * std::max(width(), height());
        const QRectF r(rect());
        radialGlow(painter, r, QPointF(r.left() + 30, r.top() - 20), Theme::amber(),
                   { { 0, 0.24 }, { 0.45, 0.084 }, { 1, 0 } }, radius);
        radialGlow(painter, r, QPointF(r.right() - 20, r.top() + 10), Theme::blue(),
                   { { 0, 0.16 }, { 0.45, 0.056 }, { 1, 0 } }, radius);
        radialGlow(painter, r, QPointF(r.center().x(), r.bottom() + 60), Theme::mint(),
                   { { 0, 0.07 }, { 0.45, 0.0245 }, { 1, 0 } }, radius);
        painter.setClipping(false);
        painter.setPen(QPen(Theme::Border::standard(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }

    StillLayer m_still;
};

/// The amber glow behind the mascot; never takes the mouse.
class OnboardingHalo final : public QWidget {
public:
    explicit OnboardingHalo(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
            m_still.invalidate();
    }

    void paintEvent(QPaintEvent*) override
    {
        m_still.paint(*this, [this](QPainter& painter) {
            QRadialGradient gradient(QRectF(rect()).center(), width() / 2.0);
            gradient.setColorAt(0, Theme::withAlpha(Theme::amber(), 0.26));
            gradient.setColorAt(0.4, Theme::withAlpha(Theme::amber(), 0.08));
            gradient.setColorAt(1, Theme::withAlpha(Theme::amber(), 0));
            painter.fillRect(rect(), gradient);
        });
    }

private:
    StillLayer m_still;
};

/// The capsule buttons and the round back button, painted by hand.
class OnboardingButton final : public QPushButton {
public:
    enum class Style { primary, secondary, back };

    OnboardingButton(Style style, const QString& title, QWidget* parent) : QPushButton(parent), m_style(style)
    {
        setText(style == Style::back ? QString() : title);
        setAccessibleName(style == Style::back ? L10n::tr("Back") : title);
        setObjectName(style == Style::primary     ? QStringLiteral("onboarding-primary")
                      : style == Style::secondary ? QStringLiteral("onboarding-secondary")
                                                  : QStringLiteral("onboarding-back"));
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setFont(Theme::font(14, QFont::DemiBold));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Disabled, the whole capsule is dimmed.
        painter.setOpacity(isEnabled() ? 1.0 : 0.45);
        const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = bounds.height() / 2;
        const bool down = isDown();
        switch (m_style) {
        case Style::primary: {
            QColor fill = Theme::text();
            if (down)
                fill = QColor::fromRgbF(fill.redF() * 0.86f, fill.greenF() * 0.86f, fill.blueF() * 0.86f, fill.alphaF());
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(bounds, radius, radius);
            painter.setPen(Theme::onAccent());
            break;
        }
        case Style::secondary:
            painter.setPen(QPen(Theme::Border::selected(), 1));
            painter.setBrush(down ? Theme::Surface::pressed() : Theme::Surface::input());
            painter.drawRoundedRect(bounds, radius, radius);
            painter.setPen(Theme::secondary());
            break;
        case Style::back:
            painter.setPen(QPen(Theme::Border::selected(), 0.5));
            painter.setBrush(down ? Theme::Surface::pressed() : Theme::Surface::hover());
            painter.drawEllipse(bounds);
            SymbolIcons::paint(painter, QRectF(rect()).adjusted(8, 8, -8, -8), QStringLiteral("chevron.left"),
                               Theme::secondary());
            return;
        }
        if (hasFocus()) {
            painter.save();
            painter.setPen(QPen(Theme::Border::keyboardFocus(), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
            painter.restore();
        }
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    Style m_style;
};

} // namespace

OnboardingView::OnboardingView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // The translucent background is painted from a kept image (paintEvent).
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::Surface::background());
    setPalette(palette);

    m_stage = new OnboardingStage(this);
    m_demoSlot = new QWidget(m_stage);
    m_demoSlot->setObjectName(QStringLiteral("onboarding-demo-slot"));
    m_halo = new OnboardingHalo(m_stage);
    m_mascot = new PaperSpiritView(!Motion::snapshotMode(), m_stage);
    m_mascot->setAccessibleName(AppEnvironment::productName());
    m_caption = new QLabel(m_stage);
    m_caption->setFont(Theme::font(12));
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::muted().name(QColor::HexArgb)));
    auto* back = new OnboardingButton(OnboardingButton::Style::back, QString(), m_stage);
    m_back = back;
    m_back->setFixedSize(28, 28);
    connect(m_back, &QPushButton::clicked, this, [this] {
        if (onBack)
            onBack();
    });

    m_progress = new OnboardingProgressSegments(this);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("onboarding-header"));
    auto* headerLayout = new QVBoxLayout(m_header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(10);
    m_title = new QLabel(m_header);
    m_title->setObjectName(QStringLiteral("onboarding-title"));
    m_title->setFont(Theme::font(24, QFont::Bold));
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::text().name(QColor::HexArgb)));
    m_body = new QLabel(m_header);
    m_body->setObjectName(QStringLiteral("onboarding-body"));
    m_body->setFont(Theme::font(14));
    m_body->setWordWrap(true);
    m_body->setAlignment(Qt::AlignCenter);
    m_body->setTextFormat(Qt::RichText);
    headerLayout->addWidget(m_title);
    headerLayout->addWidget(m_body);
    headerLayout->addStretch(1);

    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("onboarding-footer"));

    resize(width, height);
    layoutPage();
}

QWidget* OnboardingView::mascot() const { return m_mascot; }
QWidget* OnboardingView::backButton() const { return m_back; }

void OnboardingView::paintEvent(QPaintEvent*)
{
    m_background.paint(*this, [this](QPainter& painter) { painter.fillRect(rect(), palette().color(QPalette::Window)); });
}

void OnboardingView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        m_background.invalidate();
}

void OnboardingView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPage();
    if (m_intro)
        m_intro->setGeometry(rect());
}

void OnboardingView::layoutPage()
{
    const int w = QWidget::width();
    const int h = QWidget::height();
    m_stage->setGeometry(kStageInset, kStageTop, w - 2 * kStageInset, kStageHeight);
    const QRect stage = m_stage->rect();
    m_demoSlot->setGeometry(stage.adjusted(kSlotInsetX, kSlotInsetY, -kSlotInsetX, -kSlotInsetY));
    const QPoint centre(stage.width() / 2, stage.height() / 2);
    m_mascot->setGeometry(centre.x() - kMascot / 2, centre.y() - kMascot / 2, kMascot, kMascot);
    const int halo = qRound(kHalo);
    m_halo->setGeometry(centre.x() - halo / 2, centre.y() + 4 - halo / 2, halo, halo);
    m_caption->adjustSize();
    m_caption->move(centre.x() - m_caption->width() / 2, stage.height() - 12 - m_caption->height());
    m_back->move(12, 12);

    const QSize progress = m_progress->sizeHint();
    const int progressTop = kStageTop + kStageHeight + 22;
    m_progress->setGeometry((w - progress.width()) / 2, progressTop, progress.width(), progress.height());

    const int footerTop = h - kFooterBottom - kFooterHeight;
    const int headerTop = progressTop + progress.height() + 18;
    m_header->setGeometry((w - kHeaderWidth) / 2, headerTop, kHeaderWidth, std::max(0, footerTop - headerTop - 8));
    m_footer->setGeometry(kStageInset, footerTop, w - 2 * kStageInset, kFooterHeight);

    const int mid = m_footer->width() / 2;
    if (m_secondary) {
        m_secondary->setGeometry(mid - 6 - 200, 0, 200, kFooterHeight);
        if (m_primary)
            m_primary->setGeometry(mid + 6, 0, 200, kFooterHeight);
    } else if (m_primary) {
        m_primary->setGeometry(mid - 120, 0, 240, kFooterHeight);
    }
    if (m_currentDemo) {
        const QWidget* slot = m_demoSlot;
        const int demoHeight = std::min(slot->height(), std::max(m_currentDemo->sizeHint().height(), 1));
        m_currentDemo->setGeometry(0, (slot->height() - demoHeight) / 2, slot->width(), demoHeight);
    }
}

void OnboardingView::render(const OnboardingPage& page, int position, int total)
{
    const int delta = m_renderedPosition ? position - *m_renderedPosition : 0;
    m_renderedPosition = position;

    m_title->setText(page.title);
    // Line spacing 3 on the 14 px body.
    m_body->setText(QStringLiteral("<div style=\"line-height: 20px; color: %1;\">%2</div>")
                        .arg(Theme::secondary().name(), page.body.toHtmlEscaped()));

    showDemo(page.isCover ? nullptr : page.demo.data());
    m_mascot->setVisible(page.isCover);
    m_halo->setVisible(page.isCover);
    m_back->setVisible(!page.isCover);
    m_caption->setText(page.demoCaption.value_or(QString()));
    m_caption->setVisible(page.demoCaption.has_value());

    m_progress->setTotal(total);
    m_progress->setIndex(position - 1);
    rebuildActions(page);
    layoutPage();

    m_lastTurn = delta == 0 ? 0 : (delta > 0 ? 1 : -1);
    if (delta != 0)
        turn(delta > 0);
    if (window() && window()->isVisible())
        setFocus(Qt::OtherFocusReason);
}

void OnboardingView::showDemo(QWidget* demo)
{
    if (m_currentDemo && m_currentDemo != demo) {
        m_currentDemo->hide();
        m_currentDemo->setParent(nullptr);
    }
    m_currentDemo = demo;
    if (!demo)
        return;
    demo->setObjectName(demo->objectName().isEmpty() ? QStringLiteral("onboarding-demo") : demo->objectName());
    demo->setParent(m_demoSlot);
    demo->show();
}

void OnboardingView::rebuildActions(const OnboardingPage& page)
{
    delete m_primary;
    delete m_secondary;
    m_secondary = nullptr;
    auto* primary = new OnboardingButton(OnboardingButton::Style::primary, page.primaryTitle, m_footer);
    connect(primary, &QPushButton::clicked, this, [this] {
        if (onPrimary)
            onPrimary();
    });
    m_primary = primary;
    m_primary->show();
    if (page.secondaryTitle) {
        auto* secondary = new OnboardingButton(OnboardingButton::Style::secondary, *page.secondaryTitle, m_footer);
        connect(secondary, &QPushButton::clicked, this, [this] {
            if (onSecondary)
                onSecondary();
        });
        m_secondary = secondary;
        m_secondary->show();
    }
}

void OnboardingView::turn(bool forward)
{
    if (!Motion::shouldAnimate(this))
        return;
    // The new page pushes in from the right (forward) or the left (back),
    // each part within its own width, while the slot and the header fade in.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.2, 0.8), QPointF(0.2, 1.0), QPointF(1, 1));
    const std::initializer_list<QWidget*> parts { m_demoSlot, static_cast<QWidget*>(m_mascot), m_header };
    // A turn replaces the one still running: back to the resting layout first.
    for (QWidget* part : parts)
        for (auto* running : part->findChildren<QPropertyAnimation*>(QString(), Qt::FindDirectChildrenOnly))
            running->stop();
    layoutPage();
    for (QWidget* part : parts) {
        if (part->isHidden())
            continue;
        const QPoint rest = part->pos();
        auto* push = new QPropertyAnimation(part, "pos", part);
        push->setDuration(320);
        push->setEasingCurve(curve);
        push->setStartValue(rest + QPoint(forward ? part->width() : -part->width(), 0));
        push->setEndValue(rest);
        push->start(QAbstractAnimation::DeleteWhenStopped);
    }
    Motion::crossFadeIn(m_demoSlot, 0.24);
    Motion::crossFadeIn(m_header, 0.24);
}

void OnboardingView::playEntrance(std::function<void()> finished)
{
    if (m_intro && m_intro->isPlaying())
        return;
    const bool still = !Motion::allowsMotion() || !window() || !window()->isVisible();
    auto* intro = new OnboardingIntroView(AppEnvironment::productName(), still, this);
    m_intro = intro;
    intro->setGeometry(rect());
    intro->show();
    intro->raise();
    Motion::setAlpha(m_mascot, 0);
    const QRectF target(m_mascot->mapTo(window(), QPoint(0, 0)), QSizeF(m_mascot->size()));
    QPointer<OnboardingView> self(this);
    intro->play(
        target,
        [self] {
            if (self)
                Motion::setAlpha(self->m_mascot, 1);
        },
        [self, finished = std::move(finished)] {
            if (self && self->window() && self->window()->isVisible())
                self->setFocus(Qt::OtherFocusReason);
            if (finished)
                finished();
        });
}

void OnboardingView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (onPrimary)
            onPrimary();
        event->accept();
        return;
    case Qt::Key_Escape:
        if (onCancel)
            onCancel();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace zorvik
