#pragma once

#include <QWidget>

namespace zorvik {

/// The row of step dots under the stage: the current step is a wider amber bar.
class OnboardingProgressSegments final : public QWidget {
    Q_OBJECT
public:
    static constexpr int dot = 6;
    static constexpr int current = 18;
    static constexpr int gap = 6;

    explicit OnboardingProgressSegments(QWidget* parent = nullptr);

    int total() const { return m_total; }
    int index() const { return m_index; }
    void setTotal(int total);
    void setIndex(int index);
    /// "Step 3 of 7"; empty without steps.
    QString accessibleValue() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    int m_total = 0;
    int m_index = 0;
};

} // namespace zorvik
