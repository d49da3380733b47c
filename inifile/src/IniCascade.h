#pragma once
// The system files beneath the user's settings file: administrators' values
// and locks, read with the user's file's reading rules and never written.
// A file is looked at again when the user's is, and parsed again only when
// it changed on disk.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <unordered_map>
#include <vector>

#include "FileStore.h"
#include "IniDocument.h"
#include "IniMerge.h"

namespace velkor::ini {

class TIniCascade {
public:
    // AFiles most important first, each resolved against the current folder.
    explicit TIniCascade(const QStringList& AFiles);

    const QStringList& Files() const { return FGiven; }

    // Looks at every system file on disk, and parses again those that changed.
    // AUser is the user's file as it is now, at AUserPath: a system path that
    // leads to it, or to its place, gives nothing, or the user's own lines
    // would lock and default its keys.
    void Refresh(const TFileIdentity& AUser, const QByteArray& AUserPath);

    // What the key reads through the cascade, AUser being the user's file.
    std::optional<QString> Read(const TIniDocument& AUser, const QString& ASection, const QString& AIdent) const;
    // What the system files alone give the key, as Read would without the
    // user's file.
    std::optional<QString> SystemValue(const QString& ASection, const QString& AIdent) const;
    // The index of the file whose lock freezes the key, or -1.
    int LockOf(const QString& ASection, const QString& AIdent) const;
    // Why the batch may not be written: the first write of a locked key.
    // Empty when every key is free.
    QString Refusal(const std::vector<TMergedWrite>& AWrites) const;

    QStringList SectionNames(const TIniDocument& AUser) const;
    QStringList KeyNames(const TIniDocument& AUser, const QString& ASection) const;
    bool HasSection(const TIniDocument& AUser, const QString& ASection) const;

private:
    struct TSystemFile {
        QString Given;
        QByteArray Native;
        bool Loaded = false;
        bool Users = false;  // the path leads to the user's file
        TFileIdentity Identity;
        QByteArray Raw;
        // Parsed when a value is first asked of it: a load whose user's file
        // holds every key needs none, and a file without marks holds no lock.
        mutable bool Parsed = false;
        mutable TIniDocument Doc;
        // Keys written as "Key[$i]", by MarkKey, with the value the line gives.
        QHash<QString, std::optional<QString>> MarkedKeys;
        QSet<QString> LockedSections;  // by MatchedName
    };
    // The file's own value of the key, mark lines included.
    std::optional<QString> FileValue(const TSystemFile& AFile, const QString& ASection, const QString& AIdent) const;
    // The file's parsed copy, parsed now where it is not yet.
    const TIniDocument& DocOf(const TSystemFile& AFile) const;
    void ReadMarks(TSystemFile& AFile);
    void CollectLocks();

    QStringList FGiven;
    std::vector<TSystemFile> FFiles;
    // The least important locking file of each locked section and key (the
    // first lock met as the files are applied wins), by the names' hashes:
    // every read asks, and matching names by hash and compare makes no copy.
    struct TLock {
        QString Section;  // as MatchedName gives it
        QString Key;      // the same; empty for a section's lock
        int File = -1;
    };
    using TLocks = std::unordered_multimap<std::size_t, TLock>;
    static void AddLock(TLocks& ALocks, std::size_t AHash, const TLock& ALock);
    TLocks FSectionLocks;
    TLocks FKeyLocks;
};

}  // namespace velkor::ini
