#pragma once

#include "TimelineSummary.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace zorvik {

class ContentActionButton;

/// The timeline row of one period recap: start and end times, the rail with
/// its dot (mint while the period is in progress), title, body, the icons of
/// the period's applications (wrapping rows of 29 px), the details button and,
/// when the recap suggests a skill, the skill card with its own button.
class TimelineSummaryCell : public QWidget {
    Q_OBJECT
public:
    explicit TimelineSummaryCell(QWidget* parent = nullptr);

    std::function<void(const TimelineSummary&)> onInspect;
    std::function<void(const TimelineSummary&)> onInspectSkill;

    /// Shows `summary` with the owner's start and end texts; an equal summary
    /// with equal texts changes nothing.
    void configure(const TimelineSummary& summary, const QString& start, const QString& end);
    int layoutContent(int width, bool applyFrames);
    /// A cell that only measures: icons are counted, not drawn.
    void setSizingOnly(bool sizingOnly) { m_sizingOnly = sizingOnly; }

    bool isFirst() const { return m_isFirst; }
    bool isLast() const { return m_isLast; }
    bool setFirst(bool first);
    bool setLast(bool last);

    const std::optional<TimelineSummary>& summary() const { return m_summary; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* bodyLabel() const { return m_body; }
    QLabel* startLabel() const { return m_startLabel; }
    QLabel* endLabel() const { return m_endLabel; }
    ContentActionButton* inspectButton() const { return m_inspect; }
    ContentActionButton* skillButton() const { return m_skillButton; }
    QWidget* skillCard() const { return m_skillCard; }
    const QList<QLabel*>& iconViews() const { return m_icons; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::optional<TimelineSummary> m_summary;
    QString m_start;
    QString m_end;
    QString m_skillText;
    int m_skillTextWidth = -1;
    QLabel* m_title;
    QLabel* m_body;
    QLabel* m_startLabel;
    QLabel* m_endLabel;
    ContentActionButton* m_inspect;
    QWidget* m_skillCard;
    QLabel* m_skillHeading;
    QLabel* m_skillDescription;
    ContentActionButton* m_skillButton;
    QList<QLabel*> m_icons;
    bool m_isFirst = true;
    bool m_isLast = true;
    bool m_sizingOnly = false;
};

} // namespace zorvik
