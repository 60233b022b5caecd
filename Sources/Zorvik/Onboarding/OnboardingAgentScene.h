#pragma once

#include <QWidget>

namespace zorvik {

/// The agent step's picture: an agent client's window where a question is
/// answered through the history's search tool, with three source chips.
class OnboardingAgentScene final : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingAgentScene(QWidget* parent = nullptr);

    void playEntrance() {}
    QSize sizeHint() const override { return QSize(456, 186); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zorvik
