#pragma once

#include "Clock.h"
#include "L10n.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <memory>

namespace zorvik {

/// The four stages a progress sentence of the AI service falls into.
enum class ChatResponseStage { thinking, searching, reading, writing };

namespace ChatResponseStages {
/// The stage of a progress sentence: exact equality with the localized keys; anything else is thinking.
ChatResponseStage stage(const QString& status, AppLanguage language = L10n::language());
QString title(ChatResponseStage stage, AppLanguage language = L10n::language());
QString symbol(ChatResponseStage stage);
} // namespace ChatResponseStages

/// The progress row under the last message: a pulsing stage symbol, the
/// stage's title and the seconds since the question was sent. The exact
/// sentence is the tooltip and the accessibility name.
class ChatResponseStatus final : public QWidget {
    Q_OBJECT
public:
    ChatResponseStatus(const QString& status, Instant startedAt, std::shared_ptr<Clock> clock = nullptr,
                       QWidget* parent = nullptr);

    void update(const QString& status, Instant startedAt);
    const QString& status() const { return m_status; }
    ChatResponseStage stage() const { return m_stage; }
    /// Whole seconds since the start, never below zero.
    qint64 elapsedSeconds() const;
    /// The counter as drawn ("7s").
    QString elapsedText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyAccessibility();

    QString m_status;
    Instant m_startedAt = 0;
    ChatResponseStage m_stage = ChatResponseStage::thinking;
    std::shared_ptr<Clock> m_clock;
    QTimer m_tick;
    QTimer m_pulse;
    qreal m_pulsePhase = 0;
    QVariantAnimation m_titleFade;
    qreal m_titleProgress = 1;
};

} // namespace zorvik
