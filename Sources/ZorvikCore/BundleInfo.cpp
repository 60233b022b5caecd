#include "BundleInfo.h"

#include <mutex>

namespace zorvik {

namespace {
std::mutex& infoMutex()
{
    static std::mutex mutex;
    return mutex;
}
BundleInfo& storedInfo()
{
    static BundleInfo info;
    return info;
}
} // namespace

BundleInfo BundleInfo::main()
{
    std::lock_guard lock(infoMutex());
    return storedInfo();
}

void BundleInfo::setMain(const BundleInfo& info)
{
    std::lock_guard lock(infoMutex());
    storedInfo() = info;
}

} // namespace zorvik
