#pragma once

#include "Chat/ChatFacade.h"

#include <QList>
#include <QUuid>

#include <tuple>

namespace zorvik::test {

/// A facade whose state the test scripts; every change is announced like the real one.
class ScriptedChatFacade final : public ChatFacade {
public:
    bool running = false;
    QString progress;
    std::optional<QString> error;
    QList<SavedAnswer> saved;
    AIConfiguration config { AIBackend::cloud, "https://api.example.com/v1", "model", false, true };
    bool keyStored = true;
    bool lastRequest = false;
    bool acceptsQuestions = true;
    std::optional<QString> refusal;
    QList<std::tuple<QString, Instant, Instant>> asked;
    int cancels = 0;
    int retries = 0;

    bool isRunning() const override { return running; }
    QString status() const override { return progress; }
    std::optional<QString> errorMessage() const override { return error; }
    QList<SavedAnswer> answers() const override { return saved; }
    AIConfiguration configuration() const override { return config; }
    bool hasLastRequest() const override { return lastRequest; }
    bool hasAPIKey(const AIConfiguration&) override { return keyStored; }
    bool ask(const QString& question, Instant from, Instant to) override
    {
        asked.append({ question, from, to });
        if (!acceptsQuestions) {
            error = refusal;
            return false;
        }
        running = true;
        lastRequest = true;
        error.reset();
        return true;
    }
    void cancel() override
    {
        ++cancels;
        running = false;
        Q_EMIT didChange();
    }
    void retryLastRequest() override { ++retries; }

    /// Ends the running request with an answer to `question`.
    QUuid answer(const QString& question, const QString& text)
    {
        SavedAnswer answer;
        answer.id = QUuid::createUuid();
        answer.question = question;
        answer.answer.text = text;
        saved.append(answer);
        running = false;
        Q_EMIT didChange();
        return answer.id;
    }
    void fail(const QString& message)
    {
        running = false;
        error = message;
        Q_EMIT didChange();
    }
};

} // namespace zorvik::test
