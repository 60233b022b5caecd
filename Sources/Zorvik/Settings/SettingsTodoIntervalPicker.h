#pragma once

#include <QComboBox>

#include <functional>
#include <QList>

namespace zorvik {

/// The to-do refresh period, in hours: 6, 12 or 24 (another value selects 12). Choosing an item reports it, also the one already selected.
class SettingsTodoIntervalPicker : public QComboBox {
    Q_OBJECT
public:
    SettingsTodoIntervalPicker(int selection, std::function<void(int)> onChange, QWidget* parent = nullptr);

    const QList<int>& entries() const { return m_entries; }

private:
    void changeSelection(int index);

    std::function<void(int)> m_onChange;
    QList<int> m_entries;
};

} // namespace zorvik
