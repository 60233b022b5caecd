#pragma once

#include "Onboarding/OnboardingModelPreset.h"

#include "AIConfiguration.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

namespace zorvik {

class OnboardingStatusLine;

/// The model step's demo: four preset tiles, the base URL, model and key
/// fields and a status line, on one card. It keeps tiles, fields, key row and
/// status consistent; it does no networking and stores nothing.
class OnboardingModelForm final : public QWidget {
    Q_OBJECT
public:
    OnboardingModelForm(const AIConfiguration& configuration, bool hasSavedKey, QWidget* parent = nullptr);

    /// Return in one of the fields.
    std::function<void()> onSubmit;

    OnboardingStatusLine* status() const { return m_status; }
    QLineEdit* baseURLField() const { return m_baseURL; }
    QLineEdit* modelField() const { return m_model; }
    QLineEdit* apiKeyField() const { return m_apiKey; }
    QWidget* apiKeyRow() const { return m_apiKeyRow; }
    OnboardingModelPreset preset() const { return m_preset; }
    QPushButton* tile(OnboardingModelPreset preset) const;

    /// The key to use with the chosen preset: the local server's fixed
    /// placeholder, else the trimmed field, none when empty.
    std::optional<QString> apiKey() const;
    /// A tile was picked.
    void choose(OnboardingModelPreset preset);
    void setWorking(bool working);
    bool isWorking() const { return m_working; }
    /// Focuses the first field that still needs input (when in a window).
    void focusFirstEmpty();
    /// The tiles fade and rise in one after another.
    void playEntrance();
    /// The field focusFirstEmpty() would focus.
    QLineEdit* firstEmptyField() const;
    void resetStatus();

    /// The key placeholder of the local server preset.
    static constexpr const char* localServerKey = "tubrex";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void baseURLEdited();
    void restyle();
    /// The key saved when the form opened belongs to the address in the field.
    bool hasSavedKeyForField() const;

    OnboardingStatusLine* m_status = nullptr;
    OnboardingModelPreset m_preset = OnboardingModelPreset::custom;
    QList<std::pair<OnboardingModelPreset, QPushButton*>> m_tiles;
    QLineEdit* m_baseURL = nullptr;
    QLineEdit* m_model = nullptr;
    QLineEdit* m_apiKey = nullptr;
    QWidget* m_apiKeyRow = nullptr;
    /// The normalized address the saved key belongs to, none without a saved key.
    std::optional<QString> m_savedKeyEndpoint;
    /// The key field's placeholder says a key is saved.
    bool m_showsSavedKey = false;
    bool m_working = false;
};

} // namespace zorvik
