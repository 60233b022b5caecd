#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace zorvik {

/// The desktop's own file chooser through the XDG desktop portal
/// (org.freedesktop.portal.FileChooser), asked for one file to save.
class PortalFileChooser : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(std::optional<QString> path)>;

    /// Asks where to save a file proposed as `proposedName`, starting in
    /// `folder` (the chooser's own choice when empty). Returns false when no
    /// portal takes the request; `completion` is then never called.
    /// Otherwise it is called once, on the main thread, with the chosen local
    /// path, or nothing when the user cancelled or the chooser failed.
    static bool saveFile(const QString& title, const QString& proposedName, const QString& folder,
                         Completion completion);

private Q_SLOTS:
    void response(uint code, const QVariantMap& results);

private:
    explicit PortalFileChooser(Completion completion) : m_completion(std::move(completion)) {}

    Completion m_completion;
};

} // namespace zorvik
