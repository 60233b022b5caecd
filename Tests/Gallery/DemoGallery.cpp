#include "GalleryRegistry.h"

#include "Demo/DemoAppshot.h"

#include <QLabel>
#include <QPixmap>

// The sample appshot picture of a preview launch.
ZORVIK_GALLERY_STATE("demo-appshot", QSize(400, 250), [] {
    auto label = std::make_unique<QLabel>();
    label->setPixmap(QPixmap::fromImage(zorvik::DemoAppshot::image()));
    return label;
});
