#pragma once

#include <QComboBox>

#include <functional>
#include <QList>

namespace zorvik {

/// The recap period, in minutes: 15, 30, 60 or 120 (another value selects 30). Choosing an item reports it, also the one already selected.
class SettingsSummaryIntervalPicker : public QComboBox {
    Q_OBJECT
public:
    SettingsSummaryIntervalPicker(int selection, std::function<void(int)> onChange, QWidget* parent = nullptr);

    const QList<int>& entries() const { return m_entries; }

private:
    void changeSelection(int index);

    std::function<void(int)> m_onChange;
    QList<int> m_entries;
};

} // namespace zorvik
