#include "Platform/AccessibilityJob.h"

namespace zorvik {

double AccessibilityJob::remaining() const
{
    const auto left = m_deadline - std::chrono::steady_clock::now();
    return left.count() <= 0 ? 0.0 : std::chrono::duration<double>(left).count();
}

} // namespace zorvik
