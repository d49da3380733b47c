/*
 * Ownership is a thread id plus a depth count, both guarded by a mutex held only during each call,
 * not while the lock is owned.
 */
#include <velkor/Monitor.h>

namespace velkor {

void TMonitor::Enter() {
    const auto Me = std::this_thread::get_id();
    std::unique_lock<std::mutex> Guard(FMutex);
    if (FDepth > 0 && FOwner == Me) {
        ++FDepth;
        return;
    }
    FFree.wait(Guard, [this] { return FDepth == 0; });
    FOwner = Me;
    FDepth = 1;
}

void TMonitor::Exit() {
    std::unique_lock<std::mutex> Guard(FMutex);
    if (FDepth == 0 || FOwner != std::this_thread::get_id())
        throw ESyncLockError(QStringLiteral("Object lock not owned"));
    if (--FDepth == 0) {
        FOwner = std::thread::id();
        // Released first, so the woken thread need not wait for FMutex.
        Guard.unlock();
        FFree.notify_one();
    }
}

}  // namespace velkor
