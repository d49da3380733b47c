#pragma once
// Following a settings file: what its path names is watched through the one
// inotify instance a thread shares among everything that follows (in a
// program, the GUI thread: one instance per process). Where the kernel gives
// no instance or no watch, the file is checked once a second instead, and
// Polling() says so; one warning goes to the "velkor.follow" category.
//
// Watched are the file (through a symlink, its target), the file's folder and
// a link target's folder (only events naming the file, or the folder itself
// moved or deleted), and every folder above (only itself moved or deleted).
// A folder that does not exist yet is looked for once a second: its parent
// is not watched for every entry made in it.
#include <QString>
#include <functional>

#include "InternalExport.h"

namespace velkor::ini {

class TWatchService;

class VELKOR_API TFileWatch {
public:
    // AChanged is called from the event loop of the thread that made the
    // watch, after something that AFile names may have changed.
    TFileWatch(const QString& AFile, std::function<void()> AChanged);
    TFileWatch(const TFileWatch&) = delete;
    TFileWatch& operator=(const TFileWatch&) = delete;
    ~TFileWatch();

    // Watches afresh what the path names now: after a change, the same names
    // may stand for other folders and files.
    void Rearm();
    // Whether the kernel could not watch the file, so it is checked once a
    // second instead.
    bool Polling() const;

private:
    friend class TWatchService;
    TWatchService* FService;
    QString FFile;
    std::function<void()> FChanged;
};

}  // namespace velkor::ini
