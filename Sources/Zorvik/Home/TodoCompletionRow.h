#pragma once

#include "TodoItem.h"

#include <QAbstractButton>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class QLabel;

namespace zorvik {

class TodoStrikeView;

/// The round check box of a to-do row: a ring and a check mark drawn up to
/// `progress` of its length, in a 28 × 28 click area. Assistive technology
/// sees a check box, checked as its item is and animated while the mark is
/// drawn; a click (or its toggle action) only asks, it changes nothing.
class TodoCheckBox : public QAbstractButton {
    Q_OBJECT
public:
    explicit TodoCheckBox(QWidget* parent = nullptr);
    void setProgress(qreal progress);
    qreal progress() const { return m_progress; }
    /// Whether the completion is playing.
    void setAnimating(bool animating);
    bool isAnimating() const { return m_animating; }
    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    /// The item, not the click, decides the checked state.
    void nextCheckState() override {}

private:
    qreal m_progress = 0;
    bool m_animating = false;
};

/// One suggested to-do: the check box and the text. Shows what its item
/// says; a change of the item's completion draws the check mark, strikes the
/// text line by line and fades it (0.28 s, at once with Reduce Motion).
/// Clicking the box only asks `onToggle`.
class TodoCompletionRow : public QWidget {
    Q_OBJECT
public:
    TodoCompletionRow(const TodoItem& item, std::function<void()> onToggle, QWidget* parent = nullptr);

    void setItem(const TodoItem& item);
    const TodoItem& item() const { return m_item; }
    bool isCompleted() const;
    /// 0 open … 1 completed; between while animating.
    qreal progress() const { return m_progress; }

    TodoCheckBox* checkBox() const { return m_box; }
    QLabel* title() const { return m_title; }

    static constexpr double animationDuration = 0.28;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(qreal progress);

    TodoItem m_item;
    std::function<void()> m_onToggle;
    TodoCheckBox* m_box;
    QLabel* m_title;
    TodoStrikeView* m_strike;
    QVariantAnimation m_animation;
    qreal m_progress = 0;
};

} // namespace zorvik
