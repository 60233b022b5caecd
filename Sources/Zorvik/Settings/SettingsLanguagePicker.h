#pragma once

#include <QComboBox>

#include <functional>
#include "LanguagePreference.h"

namespace zorvik {

/// The interface language: follow the system, English or Simplified Chinese. Choosing an item reports it, also the one already selected.
class SettingsLanguagePicker : public QComboBox {
    Q_OBJECT
public:
    SettingsLanguagePicker(LanguagePreference selection, std::function<void(LanguagePreference)> onChange, QWidget* parent = nullptr);

    const QList<LanguagePreference>& entries() const { return m_entries; }

private:
    void changeSelection(int index);

    std::function<void(LanguagePreference)> m_onChange;
    QList<LanguagePreference> m_entries;
};

} // namespace zorvik
