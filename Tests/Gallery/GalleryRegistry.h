#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace zorvik::gallery {

/// One rendered state: a name (file name without language and extension), the
/// size to render at (empty: the widget's own) and a factory for the widget.
struct GalleryState {
    QString name;
    QSize size;
    std::function<std::unique_ptr<QWidget>()> make;
};

std::vector<GalleryState>& galleryStates();

struct GalleryRegistration {
    GalleryRegistration(QString name, QSize size, std::function<std::unique_ptr<QWidget>()> make)
    {
        galleryStates().push_back({ std::move(name), size, std::move(make) });
    }
};

} // namespace zorvik::gallery

#define ZORVIK_GALLERY_CONCAT_(a, b) a##b
#define ZORVIK_GALLERY_CONCAT(a, b) ZORVIK_GALLERY_CONCAT_(a, b)
/// ZORVIK_GALLERY_STATE("kit-cards", QSize(432, 728), [] { return std::make_unique<…>(); });
#define ZORVIK_GALLERY_STATE(name, size, ...) \
    static const ::zorvik::gallery::GalleryRegistration ZORVIK_GALLERY_CONCAT(galleryState_, __LINE__)(name, size, __VA_ARGS__)
