#pragma once
/// @file
/// A re-entrant lock owned by one object. Exit from a thread that does not hold
/// @file
/// it is an error, not undefined behaviour.
#include <condition_variable>
#include <mutex>
#include <thread>

#include <velkor/SysUtils.h>

namespace velkor {

class VELKOR_API ESyncLockError : public Exception {
public:
    using Exception::Exception;
};

class VELKOR_API TMonitor {
public:
    TMonitor() = default;
    TMonitor(const TMonitor&) = delete;
    TMonitor& operator=(const TMonitor&) = delete;

    /// Waits without a time-out; the holder may enter again.
    void Enter();
    /// Leaves once; the lock is free after as many Exit calls as Enter calls.
    void Exit();

private:
    std::mutex FMutex;
    std::condition_variable FFree;
    std::thread::id FOwner;
    int FDepth = 0;
};

}  // namespace velkor
