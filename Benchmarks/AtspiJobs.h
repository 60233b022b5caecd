// What the accessibility benchmarks share: work run on the AT-SPI thread and
// waited for from the benchmark's thread.
#pragma once

#include "Platform/Linux/AtspiThread.h"

#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace zorvik::bench {

/// Runs `work` on the AT-SPI thread as a job of `deadline` seconds and waits for
/// its result: nothing when the job was dropped at its deadline, threw, or has
/// not answered five seconds after it.
template <typename R>
std::optional<R> onAtspiThread(double deadline, std::function<R(AccessibilityJob&)> work)
{
    auto promise = std::make_shared<std::promise<R>>();
    std::future<R> future = promise->get_future();
    AtspiThread::shared().run<int>(
        deadline, nullptr,
        [work, promise](AccessibilityJob& job) {
            try {
                promise->set_value(work(job));
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
            return 0;
        },
        [](std::optional<int>) {});
    if (future.wait_for(std::chrono::duration<double>(deadline + 5)) != std::future_status::ready)
        return std::nullopt;
    try {
        return future.get();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace zorvik::bench
