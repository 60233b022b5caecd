#include "CapturedContentWindowController.h"

#include "Recording/ActivityService.h"
#include "CapturedImageView.h"

#include "Dispatch.h"
#include "Graphemes.h"
#include "L10n.h"
#include "Shared/ElidedLabel.h"
#include "Shared/SharedViews.h"
#include "Shared/Theme.h"
#include "Recording/AppshotThumbnails.h"

#include <QGuiApplication>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

namespace zorvik {

namespace {

const char* const kManualApplicationID = "zorvik.manual";

/// One line in the kit's label.
QLabel* lineLabel(const QString& text, qreal pixelSize, QFont::Weight weight, const QColor& color,
                  const char* objectName)
{
    QLabel* line = label(text, pixelSize, weight, color);
    line->setObjectName(QString::fromLatin1(objectName));
    return line;
}

/// A label of 12-pixel text that wraps over as many lines as it needs.
QLabel* wrappingLabel(const QString& text, const QColor& color, bool selectable, const char* objectName)
{
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::font(12));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

std::optional<QString> imageGapText(Appshot::Gap gap)
{
    switch (gap) {
    case Appshot::Gap::permissionNeeded:
        return L10n::tr("No image: the screenshot was refused or isn't available");
    case Appshot::Gap::empty:
    case Appshot::Gap::failed:
        return L10n::tr("No image: the window couldn't be captured");
    }
    return std::nullopt;
}

QString textGapText(Appshot::Gap gap)
{
    switch (gap) {
    case Appshot::Gap::permissionNeeded:
        return L10n::tr("No text: Accessibility was off");
    case Appshot::Gap::empty:
        return L10n::tr("No text: the app exposed nothing readable");
    case Appshot::Gap::failed:
        return L10n::tr("No text: reading the window failed");
    }
    return {};
}

} // namespace

CapturedContentWindowController::CapturedContentWindowController(const ActivityEvent& event,
                                                                 ActivityService& activity, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    const bool isAppshot = event.kind == ActivityKind::appshot;
    resize(isAppshot ? QSize(680, 760) : QSize(600, 560));
    setMinimumSize(420, 400);
    setWindowTitle(isAppshot ? L10n::tr("Appshot · Zorvik") : L10n::tr("Captured text · Zorvik"));
    Theme::applyDarkAppearance(*this);
    setAutoFillBackground(true);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(10);

    const QString name = event.context.applicationID == QLatin1String(kManualApplicationID)
        ? L10n::tr("Personal note")
        : event.context.applicationName;
    stack->addWidget(lineLabel(name, 14, QFont::DemiBold, Theme::text(), "applicationLine"));
    stack->addWidget(lineLabel(L10n::date(event.occurredAt, L10n::DateStyle::mediumStyle, L10n::DateStyle::mediumStyle),
                               12, QFont::Normal, Theme::secondary(), "timeLine"));
    if (event.context.windowTitle)
        stack->addWidget(wrappingLabel(*event.context.windowTitle, Theme::secondary(), true, "windowTitleLine"));

    if (isAppshot) {
        if (const std::optional<QUrl> url = activity.appshotImageURL(event)) {
            auto* image = new CapturedImageView;
            image->setObjectName(QStringLiteral("imageView"));
            image->setFixedHeight(320);
            image->setAccessibleName(L10n::format("Window image of %@", name));
            stack->addWidget(image);
            m_image = image;
            QPointer<CapturedImageView> target(image);
            const QUrl location = *url;
            Dispatch::background([target, location] {
                std::optional<QImage> decoded =
                    AppshotThumbnails::thumbnail(location.toLocalFile(), maximumImagePixels);
                if (!decoded)
                    return;
                Dispatch::toMain([target, decoded = std::move(*decoded)] {
                    if (target)
                        target->setImage(decoded);
                });
            });
        } else if (event.appshot && event.appshot->imageGap) {
            if (const auto gap = imageGapText(*event.appshot->imageGap))
                stack->addWidget(wrappingLabel(*gap, Theme::amber(), false, "imageGapLine"));
        }
    }

    if (isAppshot && !event.content) {
        if (event.appshot && event.appshot->textGap)
            stack->addWidget(wrappingLabel(textGapText(*event.appshot->textGap), Theme::amber(), false, "textLine"));
    } else {
        const qint64 characters = event.content ? qint64(Graphemes::count(event.content->text)) : 0;
        const qint64 nodes = event.content ? event.content->visitedNodes : 0;
        QString counts = L10n::plural("%d characters", nullptr, characters) + QStringLiteral(" · ")
            + L10n::plural("%d nodes", nullptr, nodes);
        if (event.content && event.content->truncated)
            counts += L10n::tr(" · Partial snapshot (capture limit reached)");
        stack->addWidget(wrappingLabel(counts, Theme::secondary(), false, "textLine"));
    }

    auto* text = new QPlainTextEdit;
    text->setObjectName(QStringLiteral("capturedText"));
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setFont(Theme::font(12));
    text->document()->setDocumentMargin(12);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    text->setFrameShape(QFrame::StyledPanel);
    text->setAccessibleName(L10n::tr("Captured app text"));
    text->setPlainText(event.content ? event.content->text : L10n::tr("No text saved."));
    text->setMinimumHeight(isAppshot ? 180 : 250);
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    stack->addWidget(text, 1);
    m_text = text;

    for (const QKeySequence& keys : { QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape) }) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }

    // Only deletions through this recording controller concern the window; the
    // connection ends with the window.
    const QString eventID = event.id;
    connect(&activity, &ActivityService::didDelete, this, [this, eventID](const std::optional<QString>& deleted) {
        if (deleted && *deleted != eventID)
            return;
        closeForDeletion();
    });
}

void CapturedContentWindowController::present()
{
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        move(available.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    activateWindow();
}

void CapturedContentWindowController::closeForDeletion()
{
    if (m_text)
        m_text->clear();
    if (m_image)
        m_image->setImage(QImage());
    close();
}

} // namespace zorvik
