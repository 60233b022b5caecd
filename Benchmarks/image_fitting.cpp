// Fitting a full-size appshot (2560 × 1600) for an MCP client, against a plain
// QImage decode plus JPEG encode (quality 85) of the same bytes (the
// reference). The "ratio" counter is the fitting's time over the reference's,
// measured in the same run.
#include "AppshotImage.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>

#include <chrono>

namespace {

QByteArray appshotBytes()
{
    QImage image(2560, 1600, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x * 7 + y) % 256, (y * 5) % 256, ((x ^ y) * 3) % 256);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

double referenceSeconds(const QByteArray& bytes)
{
    const auto start = std::chrono::steady_clock::now();
    const QImage image = QImage::fromData(bytes, "JPEG");
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    benchmark::DoNotOptimize(out.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void fitFullSizeAppshot(benchmark::State& state)
{
    const QByteArray bytes = appshotBytes();
    double ours = 0;
    double reference = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::optional<zorvik::AppshotImage> image = zorvik::AppshotImage::fitting(bytes);
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!image || image->width() != 1568)
            state.SkipWithError("the appshot was not fitted");
        reference += referenceSeconds(bytes);
    }
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
}
BENCHMARK(fitFullSizeAppshot)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
