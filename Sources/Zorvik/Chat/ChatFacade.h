#pragma once

#include "AIConfiguration.h"
#include "Clock.h"
#include "SavedAnswer.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace zorvik {

class AIService;

/// What the chat session uses of the AI facade. The app's implementation
/// forwards to `AIService`; tests script their own.
class ChatFacade : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ChatFacade() override = default;

    virtual bool isRunning() const = 0;
    virtual QString status() const = 0;
    virtual std::optional<QString> errorMessage() const = 0;
    virtual QList<SavedAnswer> answers() const = 0;
    virtual AIConfiguration configuration() const = 0;
    virtual bool hasLastRequest() const = 0;
    virtual bool hasAPIKey(const AIConfiguration& configuration) = 0;
    /// True when the request started; false when it was refused (the error message says why).
    virtual bool ask(const QString& question, Instant from, Instant to) = 0;
    virtual void cancel() = 0;
    virtual void retryLastRequest() = 0;

Q_SIGNALS:
    /// After every change of the facade's visible state, on the main thread.
    void didChange();
};

/// The chat's view of the app's `AIService`.
class AIServiceChatFacade final : public ChatFacade {
    Q_OBJECT
public:
    explicit AIServiceChatFacade(AIService& service, QObject* parent = nullptr);

    bool isRunning() const override;
    QString status() const override;
    std::optional<QString> errorMessage() const override;
    QList<SavedAnswer> answers() const override;
    AIConfiguration configuration() const override;
    bool hasLastRequest() const override;
    bool hasAPIKey(const AIConfiguration& configuration) override;
    bool ask(const QString& question, Instant from, Instant to) override;
    void cancel() override;
    void retryLastRequest() override;

private:
    AIService& m_service;
};

} // namespace zorvik
