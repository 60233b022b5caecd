#pragma once

namespace zorvik {

/// The state of the app's login item, as the desktop keeps it.
enum class LoginItemStatus { notRegistered, enabled, requiresApproval, notFound };

/// The desktop's login item of this app. `registerItem` and `unregisterItem`
/// throw LoginItemError.
class LoginItemService {
public:
    virtual ~LoginItemService() = default;
    virtual LoginItemStatus status() const = 0;
    /// Whether the registered item starts this very program, not a copy
    /// elsewhere (one that moved, was deleted, or is another install).
    virtual bool startsThisProgram() const = 0;
    virtual void registerItem() = 0;
    virtual void unregisterItem() = 0;
    /// Opens the desktop's own settings of login items, where there are any.
    virtual void openSystemSettings() = 0;
};

} // namespace zorvik
