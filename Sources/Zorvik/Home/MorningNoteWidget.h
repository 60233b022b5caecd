#pragma once

#include <QDate>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;

namespace zorvik {

class MorningSpiritScene;

/// The slim "Today" row of the home widgets: the word "Today", the current
/// date (refreshed every minute) and the small mascot scene.
class MorningNoteWidget : public QWidget {
    Q_OBJECT
public:
    explicit MorningNoteWidget(QWidget* parent = nullptr);

    /// Today's date (tests and snapshots may pin it).
    void setToday(std::function<QDate()> today);

    QLabel* dateLabel() const { return m_date; }
    MorningSpiritScene* scene() const { return m_scene; }

    /// The date with abbreviated month, day and full weekday, in the order of `locale`.
    static QString dateText(const QDate& date, const QString& locale);

private:
    void refreshDate();

    std::function<QDate()> m_today;
    QLabel* m_date;
    MorningSpiritScene* m_scene;
    QTimer m_refresh;
};

} // namespace zorvik
