#include "AppshotToast.h"

#include "Appshots/AppshotOverlayPanel.h"
#include "Appshots/AppshotToastView.h"
#include "L10n.h"
#include "Motion.h"
#include "Platform/DesktopCompositing.h"
#include "Theme.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainterPath>
#include <QScreen>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <cmath>

namespace zorvik {

namespace {

const QString manualApplicationID = QStringLiteral("zorvik.manual");

QList<AppshotToast::ScreenArea> currentScreens()
{
    QList<AppshotToast::ScreenArea> areas;
    QList<QScreen*> screens = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        screens.removeAll(primary);
        screens.prepend(primary);
    }
    for (const QScreen* screen : std::as_const(screens))
        areas.append({ screen->geometry(), screen->availableGeometry() });
    return areas;
}

} // namespace

AppshotToast::AppshotToast(QObject* parent)
    : QObject(parent)
{
    m_hide.setSingleShot(true);
    m_reveal.setSingleShot(true);
    connect(&m_hide, &QTimer::timeout, this, &AppshotToast::hide);
    connect(&m_reveal, &QTimer::timeout, this, [this] { fadeTo(1, nullptr); });
}

AppshotToast::~AppshotToast() = default;

std::optional<QString> AppshotToast::gapText(const std::optional<Appshot>& appshot)
{
    if (!appshot)
        return std::nullopt;
    if (appshot->imageGap == Appshot::Gap::permissionNeeded)
        return L10n::tr("Text only · Allow screenshots for the image");
    if (!appshot->hasImage())
        return L10n::tr("Text only");
    if (appshot->textGap)
        return L10n::tr("Image only");
    return std::nullopt;
}

double AppshotToast::flightDuration(double distance)
{
    return 0.3 + 0.12 * (1 - std::exp(-distance / 900));
}

QRect AppshotToast::frame(const std::optional<QRect>& anchor, const QList<ScreenArea>& screens, const QPoint& mouse)
{
    const ScreenArea* chosen = nullptr;
    if (anchor) {
        for (const ScreenArea& screen : screens) {
            if (screen.geometry.intersects(*anchor)) {
                chosen = &screen;
                break;
            }
        }
    }
    if (!chosen) {
        for (const ScreenArea& screen : screens) {
            if (screen.geometry.contains(mouse)) {
                chosen = &screen;
                break;
            }
        }
    }
    if (!chosen && !screens.isEmpty())
        chosen = &screens.first();
    const QRect visible = chosen ? chosen->available : QRect(0, 0, 1440, 900);
    const int left = visible.x();
    const int right = visible.x() + visible.width();
    const int width = size.width();
    const int half = width / 2;
    const int centre = anchor ? anchor->x() + anchor->width() / 2 : right - half - 10;
    const int x = std::min(right - width - 10, std::max(left + 10, centre - half));
    return QRect(x, visible.y() + 8, width, size.height());
}

void AppshotToast::show(const AppshotOutcome& outcome, const std::optional<QRect>& anchor)
{
    m_flight.finish();
    ++m_shown;

    QPointer<AppshotToast> self(this);
    AppshotToastView* card = nullptr;
    const AppshotOutcome::Saved* saved = outcome.asSaved();
    std::optional<QString> gap;
    if (const AppshotOutcome::Refused* refused = outcome.asRefused()) {
        card = new AppshotToastView(std::nullopt, QStringLiteral("exclamationmark.circle"), message(refused->refusal),
                                    refused->applicationName, true);
        m_action = nullptr;
        if (refused->refusal == AppshotRefusal::accessibilityNeeded) {
            m_action = [self] {
                if (self && self->onOpenAccessibility)
                    self->onOpenAccessibility();
            };
        }
    } else {
        gap = gapText(saved->event.appshot);
        std::optional<QString> detail = gap;
        if (!detail) {
            detail = saved->event.context.applicationID == manualApplicationID ? L10n::tr("Personal note")
                                                                                 : saved->event.context.applicationName;
        }
        card = new AppshotToastView(saved->preview, QStringLiteral("camera.viewfinder"), L10n::tr("Appshot saved"),
                                    detail, gap.has_value());
        const ActivityEvent event = saved->event;
        if (saved->event.appshot && saved->event.appshot->imageGap == Appshot::Gap::permissionNeeded) {
            m_action = [self] {
                if (self && self->onOpenScreenRecording)
                    self->onOpenScreenRecording();
            };
        } else {
            m_action = [self, event] {
                if (self && self->onOpen)
                    self->onOpen(event);
            };
        }
    }
    card->onClick = [self] {
        if (!self)
            return;
        if (std::function<void()> action = self->m_action)
            action();
        self->hide();
    };

    if (!m_panel) {
        // Clickable but never focused: the window manager does not manage it.
        m_panel = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                                         | Qt::WindowDoesNotAcceptFocus
                                                         | Qt::X11BypassWindowManagerHint);
        m_panel->setAttribute(Qt::WA_ShowWithoutActivating);
        m_panel->setAttribute(Qt::WA_X11DoNotAcceptFocus);
        m_panel->setFocusPolicy(Qt::NoFocus);
        m_translucent = DesktopCompositing::isActive();
        if (m_translucent)
            m_panel->setAttribute(Qt::WA_TranslucentBackground);
        Theme::applyDarkAppearance(*m_panel);
        auto* layout = new QVBoxLayout(m_panel.get());
        layout->setContentsMargins(0, 0, 0, 0);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 13, 13);
        if (!m_translucent)
            m_panel->setMask(QRegion(outline.toFillPolygon().toPolygon()));
    }
    delete m_card;
    m_card = card;
    m_panel->layout()->addWidget(card);
    m_panel->setGeometry(frame(anchor, currentScreens(), QCursor::pos()));
    m_panel->layout()->activate();

    double duration = 0;
    double revealDelay = 0;
    AppshotThumbnailView* thumbnail = card->thumbnail();
    if (saved && saved->preview && thumbnail && !Motion::reduceMotion() && !Motion::snapshotMode() && saved->window
        && saved->window->width() >= 1 && saved->window->height() >= 1) {
        const QRectF imageFrame = thumbnail->imageFrame();
        const QRectF slot(QPointF(m_panel->geometry().topLeft()) + QPointF(thumbnail->mapTo(card, QPoint(0, 0)))
                              + QPointF(card->mapTo(m_panel.get(), QPoint(0, 0))) + imageFrame.topLeft(),
                          imageFrame.size());
        const QRectF window(*saved->window);
        const QScreen* screen = QGuiApplication::screenAt(slot.center().toPoint());
        if (slot.width() >= 1 && slot.height() >= 1 && screen && QRectF(screen->geometry()).contains(window.center())) {
            const QPointF delta = slot.center() - window.center();
            duration = flightDuration(std::hypot(delta.x(), delta.y()));
            thumbnail->setAlpha(0);
            QPointer<AppshotThumbnailView> landing(thumbnail);
            m_flight.fly(*saved->preview, AppshotMotion::Flight { window, slot, thumbnail->cornerRadius(), duration },
                         [landing] {
                             if (landing)
                                 landing->setAlpha(1);
                         });
            revealDelay = 0.55 * duration;
        }
    }

    if (m_fade)
        m_fade->stop();
    m_panel->setWindowOpacity(m_translucent ? 0 : 1);
    m_panel->show();
    m_panel->raise();
    if (m_flight.panel() && m_flight.isFlying())
        m_flight.panel()->raise();

    m_reveal.stop();
    if (revealDelay > 0)
        m_reveal.start(int(revealDelay * 1000));
    else
        fadeTo(1, nullptr);

    m_hide.start(int((duration + (saved ? savedLifetime : refusedLifetime)) * 1000));
}

void AppshotToast::hide()
{
    m_hide.stop();
    m_reveal.stop();
    m_flight.finish();
    if (!m_panel || !m_panel->isVisible())
        return;
    const quint64 shown = m_shown;
    QPointer<AppshotToast> self(this);
    fadeTo(0, [self, shown] {
        if (self && self->m_shown == shown && self->m_panel)
            self->m_panel->hide();
    });
}

void AppshotToast::fadeTo(double opacity, std::function<void()> completion)
{
    if (m_fade)
        m_fade->stop();
    // Without a compositing manager a window cannot fade: it simply appears and goes.
    if (!m_translucent || !Motion::allowsMotion()) {
        if (m_translucent)
            m_panel->setWindowOpacity(opacity);
        if (completion)
            completion();
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(m_panel->windowOpacity());
    animation->setEndValue(opacity);
    animation->setDuration(int(fadeDuration * 1000));
    QPointer<QWidget> panel(m_panel.get());
    connect(animation, &QVariantAnimation::valueChanged, this, [panel](const QVariant& value) {
        if (panel)
            panel->setWindowOpacity(value.toDouble());
    });
    connect(animation, &QVariantAnimation::finished, this, [completion] {
        if (completion)
            completion();
    });
    m_fade = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace zorvik
