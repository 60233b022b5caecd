#pragma once

#include <QHash>
#include <QImage>
#include <QString>

namespace zorvik {

/// The six part images of the morning mascot scene, drawn once per process
/// (at three times the design size) and shared by every scene.
class MorningSpiritImages {
public:
    static const QHash<QString, QImage>& shared();
    /// Draws the part `name` at `scale` pixels per design unit (a null image for an unknown name).
    static QImage draw(const QString& name, qreal scale);
};

} // namespace zorvik
