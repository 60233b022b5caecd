#include "Onboarding/OnboardingModelForm.h"

#include "Onboarding/OnboardingDemoAnimation.h"

#include "Onboarding/OnboardingStatusLine.h"

#include "AI/AIService.h"

#include "CardView.h"
#include "L10n.h"
#include "SymbolIcons.h"
#include "Theme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace zorvik {

namespace {

/// One preset tile: a rounded button, amber-bordered while chosen.
class OnboardingChoiceTile final : public QPushButton {
public:
    OnboardingChoiceTile(const QString& title, std::optional<QString> symbol, QWidget* parent)
        : QPushButton(parent), m_symbol(std::move(symbol))
    {
        setText(title);
        setAccessibleName(title);
        setFixedHeight(32);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setCheckable(false);
    }

    bool isChosen = false;

    void restyle()
    {
        setAccessibleDescription(isChosen ? L10n::tr("Selected") : QString());
        update();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        QPushButton::changeEvent(event);
        if (event->type() == QEvent::EnabledChange)
            update();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1.0 : 0.5);
        const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(isChosen ? Theme::withAlpha(Theme::amber(), 0.85) : Theme::Border::standard(), 1));
        painter.setBrush(isChosen ? Theme::Surface::selected() : Theme::Surface::input());
        painter.drawRoundedRect(bounds, 10, 10);
        const QFont font = Theme::font(12, isChosen ? QFont::DemiBold : QFont::Medium);
        const QFontMetricsF metrics(font);
        const qreal iconWidth = m_symbol ? 15 + 6 : 0;
        const qreal available = width() - 12 - iconWidth;
        const QString caption = metrics.elidedText(text(), Qt::ElideRight, available);
        const qreal total = iconWidth + metrics.horizontalAdvance(caption);
        qreal x = (width() - total) / 2;
        if (m_symbol) {
            SymbolIcons::paint(painter, QRectF(x, (height() - 15) / 2.0, 15, 15), *m_symbol,
                               isChosen ? Theme::text() : Theme::muted());
            x += iconWidth;
        }
        painter.setFont(font);
        painter.setPen(isChosen ? Theme::text() : Theme::secondary());
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, caption);
    }

private:
    std::optional<QString> m_symbol;
};

QWidget* fieldRow(const QString& title, QLineEdit* field, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* label = new QLabel(title, row);
    label->setFont(Theme::font(12, QFont::Medium));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::secondary().name(QColor::HexArgb)));
    label->setFixedWidth(88);
    field->setFont(Theme::font(12));
    field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 6px;"
                                        " padding: 3px 6px; } QLineEdit:focus { border-color: %4; }"
                                        " QLineEdit:disabled { color: %5; }")
                             .arg(Theme::Surface::input().name(QColor::HexArgb), Theme::text().name(QColor::HexArgb),
                                  Theme::Border::standard().name(QColor::HexArgb),
                                  Theme::Border::focus().name(QColor::HexArgb), Theme::muted().name(QColor::HexArgb)));
    layout->addWidget(label);
    layout->addWidget(field, 1);
    return row;
}

OnboardingChoiceTile* asTile(QPushButton* button) { return static_cast<OnboardingChoiceTile*>(button); }

} // namespace

OnboardingModelForm::OnboardingModelForm(const AIConfiguration& configuration, bool hasSavedKey, QWidget* parent)
    : QWidget(parent)
{
    if (hasSavedKey)
        m_savedKeyEndpoint = AIService::normalizedEndpoint(configuration.baseURL);
    setObjectName(QStringLiteral("onboarding-demo"));
    m_preset = onboardingModelPresetMatching(configuration.baseURL);

    auto* content = new QWidget;
    m_status = new OnboardingStatusLine(content);
    m_baseURL = new QLineEdit(configuration.baseURL, content);
    m_baseURL->setPlaceholderText(QStringLiteral("https://…/v1"));
    m_baseURL->setAccessibleName(L10n::tr("API base URL"));
    m_baseURL->setObjectName(QStringLiteral("onboarding-base-url"));
    // Any change of the URL, typed or set by assistive technology, re-selects the preset it
    // names; choose() sets the URL of the preset it chose, so it changes nothing there.
    connect(m_baseURL, &QLineEdit::textChanged, this, &OnboardingModelForm::baseURLEdited);
    m_model = new QLineEdit(configuration.model, content);
    m_model->setPlaceholderText(L10n::tr("Model ID"));
    m_model->setAccessibleName(L10n::tr("AI model ID"));
    m_model->setObjectName(QStringLiteral("onboarding-model-id"));
    m_apiKey = new QLineEdit(content);
    m_apiKey->setEchoMode(QLineEdit::Password);
    m_apiKey->setAccessibleName(L10n::tr("API key stored in the keyring"));
    m_apiKey->setObjectName(QStringLiteral("onboarding-api-key"));
    for (QLineEdit* field : { m_baseURL, m_model, m_apiKey })
        field->installEventFilter(this);

    auto* tileRow = new QWidget(content);
    auto* tileLayout = new QHBoxLayout(tileRow);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->setSpacing(6);
    for (OnboardingModelPreset preset : onboardingModelPresets()) {
        std::optional<QString> mark;
        if (preset == OnboardingModelPreset::custom)
            mark = QStringLiteral("server.rack");
        auto* tile = new OnboardingChoiceTile(onboardingModelPresetTitle(preset), mark, tileRow);
        tile->setObjectName(QStringLiteral("onboarding-preset-") + onboardingModelPresetName(preset));
        QPointer<OnboardingModelForm> self(this);
        connect(tile, &QPushButton::clicked, this, [self, preset] {
            if (self)
                self->choose(preset);
        });
        tileLayout->addWidget(tile, 1);
        m_tiles.append({ preset, tile });
    }

    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(tileRow);
    layout->addSpacing(4);
    layout->addWidget(fieldRow(L10n::tr("API base URL"), m_baseURL, content));
    layout->addWidget(fieldRow(L10n::tr("Model ID"), m_model, content));
    m_apiKeyRow = fieldRow(L10n::tr("API key"), m_apiKey, content);
    layout->addWidget(m_apiKeyRow);
    layout->addSpacing(2);
    layout->addWidget(m_status);

    auto* card = new CardView(content, 14, std::nullopt, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);

    resetStatus();
    restyle();
}

QPushButton* OnboardingModelForm::tile(OnboardingModelPreset preset) const
{
    for (const auto& [p, tile] : m_tiles)
        if (p == preset)
            return tile;
    return nullptr;
}

std::optional<QString> OnboardingModelForm::apiKey() const
{
    if (m_preset == OnboardingModelPreset::ollama)
        return QString::fromLatin1(localServerKey);
    const QString key = m_apiKey->text().trimmed();
    if (key.isEmpty())
        return std::nullopt;
    return key;
}

void OnboardingModelForm::choose(OnboardingModelPreset preset)
{
    if (preset == m_preset)
        return;
    m_preset = preset;
    m_model->setText(preset == OnboardingModelPreset::deepseek ? AIService::defaultConfiguration().model : QString());
    m_baseURL->setText(onboardingModelPresetBaseURL(preset).value_or(QString()));
    restyle();
    resetStatus();
    focusFirstEmpty();
}

void OnboardingModelForm::baseURLEdited()
{
    const OnboardingModelPreset matched = onboardingModelPresetMatching(m_baseURL->text());
    if (matched == m_preset && hasSavedKeyForField() == m_showsSavedKey)
        return;
    m_preset = matched;
    restyle();
    resetStatus();
}

void OnboardingModelForm::restyle()
{
    for (const auto& [preset, tile] : m_tiles) {
        asTile(tile)->isChosen = preset == m_preset;
        asTile(tile)->restyle();
    }
    m_apiKeyRow->setVisible(m_preset != OnboardingModelPreset::ollama);
    m_showsSavedKey = hasSavedKeyForField();
    m_apiKey->setPlaceholderText(m_showsSavedKey ? L10n::tr("Saved in the keyring") : L10n::tr("Paste your API key"));
}

bool OnboardingModelForm::hasSavedKeyForField() const
{
    return m_savedKeyEndpoint && AIService::normalizedEndpoint(m_baseURL->text()) == *m_savedKeyEndpoint;
}

void OnboardingModelForm::resetStatus()
{
    if (m_preset == OnboardingModelPreset::ollama)
        m_status->set(L10n::tr("Runs on this computer. Start Ollama first."), OnboardingStatusKind::idle,
                      QStringLiteral("desktopcomputer"));
    else if (hasSavedKeyForField())
        m_status->set(L10n::tr("A key is already saved for this address."), OnboardingStatusKind::idle,
                      QStringLiteral("key"));
    else
        m_status->set(L10n::tr("Stored in the keyring on this computer."), OnboardingStatusKind::idle,
                      QStringLiteral("key"));
}

void OnboardingModelForm::setWorking(bool working)
{
    m_working = working;
    for (QLineEdit* field : { m_baseURL, m_model, m_apiKey })
        field->setEnabled(!working);
    for (const auto& [preset, tile] : m_tiles)
        tile->setEnabled(!working);
}

QLineEdit* OnboardingModelForm::firstEmptyField() const
{
    QLineEdit* target = m_apiKey;
    if (m_preset == OnboardingModelPreset::custom && m_baseURL->text().isEmpty())
        target = m_baseURL;
    else if (m_model->text().isEmpty())
        target = m_model;
    if (target == m_apiKey && m_preset == OnboardingModelPreset::ollama)
        target = m_model;
    return target;
}

void OnboardingModelForm::playEntrance()
{
    QList<QWidget*> tiles;
    for (const auto& [preset, tile] : m_tiles)
        tiles.append(tile);
    OnboardingDemoAnimation::staggerIn(tiles, 0.06, 0.04);
}

void OnboardingModelForm::focusFirstEmpty()
{
    if (!window() || !isVisible())
        return;
    firstEmptyField()->setFocus(Qt::OtherFocusReason);
}

bool OnboardingModelForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (!m_working && onSubmit)
                onSubmit();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zorvik
