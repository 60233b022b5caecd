#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;
class QLabel;
class QVariantAnimation;
class QVBoxLayout;

namespace zorvik {

class SymbolView;

/// The placeholder the timeline shows while period recaps load: grey rows
/// shaped like recap rows, a progress line, and on failure a message with a
/// retry button. The whole view pulses while it waits (not with Reduce Motion).
class TimelineSkeletonView : public QWidget {
    Q_OBJECT
public:
    explicit TimelineSkeletonView(QWidget* parent = nullptr);
    ~TimelineSkeletonView() override;

    /// Shows `count` rows, clamped to 1…8; rebuilds only when that changes.
    void setRowCount(qint64 count);
    qint64 rowCount() const { return m_rowCount; }
    /// "Generating period n of total…", hidden when total < 1.
    void setProgress(qint64 finished, qint64 total);
    /// The waiting look; `onRetry` replaces the stored action.
    void showLoading(std::function<void()> onRetry);
    /// The failure look with `message`; `onRetry` replaces the stored action.
    void showFailure(const QString& message, std::function<void()> onRetry);
    /// Starts the pulse unless motion is reduced or one runs already.
    void startAnimating();
    void stopAnimating();

    bool isPulsing() const { return m_pulse != nullptr; }
    bool isFailed() const;
    QLabel* progressLabel() const { return m_progress; }
    QLabel* failureLabel() const { return m_failureLabel; }
    QWidget* failureRow() const { return m_failureRow; }
    QWidget* retryButton() const;
    const QList<QWidget*>& rows() const { return m_rows; }
    /// The alpha of the placeholder rows (1 waiting, 0.45 failed).
    qreal rowAlpha() const { return m_rowAlpha; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void retry();
    void setRowAlpha(qreal alpha);

    QVBoxLayout* m_stack;
    QWidget* m_progressContainer;
    QLabel* m_progress;
    QWidget* m_failureRow;
    SymbolView* m_failureIcon;
    QLabel* m_failureLabel;
    QWidget* m_retry;
    QList<QWidget*> m_rows;
    QVariantAnimation* m_pulse = nullptr;
    QGraphicsOpacityEffect* m_pulseEffect = nullptr;
    qint64 m_rowCount = 0;
    qreal m_rowAlpha = 1;
    std::function<void()> m_onRetry;
};

} // namespace zorvik
