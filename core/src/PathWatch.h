#pragma once
// What following a settings file watches, with the kernel's inotify: the file
// (through a symlink, its target), the folder of the file and of a link's
// target, and, so that a folder above renamed or deleted is heard of too,
// every folder above. Where a folder is missing, its nearest existing parent
// is watched instead, until it is back. Each watch asks the kernel only for
// the events that can change what the path names: a folder above wakes
// nobody when files come and go in it.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace velkor::core {

class TPathWatch {
public:
    // ATouched is called, from the event loop, after something watched changed.
    explicit TPathWatch(std::function<void()> ATouched);
    TPathWatch(const TPathWatch&) = delete;
    TPathWatch& operator=(const TPathWatch&) = delete;
    ~TPathWatch();

    // Watches afresh what names AFile now: after a change, the same names may
    // stand for other folders and files.
    void Watch(const QString& AFile);

private:
    void Unwatch();
    void Add(const QString& APath, unsigned AMask);
    void ReadEvents();

    int FFd = -1;
    std::unique_ptr<QSocketNotifier> FNotifier;
    std::vector<int> FWatches;
    std::function<void()> FTouched;
};

}  // namespace velkor::core
