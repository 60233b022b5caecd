#pragma once

namespace zorvik {

/// What the settings read of the AI service: whether cloud AI is set up and
/// whether app text may be sent. Absent while the app has no AI service, and
/// the settings then show the AI rows as not set up.
class SettingsAIState {
public:
    virtual ~SettingsAIState() = default;
    /// Cloud AI is switched on in the saved configuration.
    virtual bool cloudEnabled() const = 0;
    /// The saved configuration lets captured app text reach the model.
    virtual bool includeAppContent() const = 0;
    /// An API key is saved for the configuration.
    virtual bool hasAPIKey() const = 0;
};

} // namespace zorvik
