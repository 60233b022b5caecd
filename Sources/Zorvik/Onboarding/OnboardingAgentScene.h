#pragma once

#include "AppLanguage.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace zorvik {

class OnboardingDemoAnimation;

/// The agent step's picture: an agent client's window where a question is
/// answered through the history's search tool, with three source chips. Its
/// entrance types the question, runs the tool call (a pulsing dot, then a
/// check) and brings in the answer and the chips one after another.
class OnboardingAgentScene final : public QWidget {
    Q_OBJECT
public:
    /// The animated parts; the beats enter in this order.
    enum Part : int { promptRow = 0, toolCard, answer, firstChip, promptMask = firstChip + 3, toolPending, toolDone };
    static constexpr int beatCount = 6;
    /// When each beat starts, in seconds after the entrance's origin.
    static double beatStart(int beat);

    /// One source chip under the answer: the program's icon, its name and the time.
    struct Source {
        QString applicationID;
        QString name;
        QString time;
    };
    /// The answer the agent gives, and its sources, in `language`.
    static QString answerText(AppLanguage language);
    static QList<Source> sources(AppLanguage language);

    explicit OnboardingAgentScene(QWidget* parent = nullptr);

    /// Runs the entrance from the start (nothing under Reduce Motion).
    void playEntrance();
    OnboardingDemoAnimation& animation() const { return *m_animation; }
    QSize sizeHint() const override { return QSize(456, 186); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OnboardingDemoAnimation* m_animation = nullptr;
};

} // namespace zorvik
