#include "IniCascade.h"

#include <climits>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstring>

#include "IniNames.h"
#include "TextHash.h"

namespace velkor::ini {

namespace {

// The mark that locks a section or key, as KConfig writes it.
constexpr QStringView csMark = u"[$i]";

bool IsMarked(QStringView AName) { return TrimmedName(AName).endsWith(csMark); }

// A marked key's own name: the mark and the blanks around it dropped.
QString MarkedBase(QStringView AName) { return TrimmedName(TrimmedName(AName).chopped(csMark.size())).toString(); }

// One text per key, as names are matched.
QString KeyOf(const QString& ASection, QStringView AIdent) { return MatchedName(ASection) + u'\n' + MatchedName(AIdent); }

// Whether the bytes hold "$i", in one byte per character or in UTF-16
// either way ("$", 0, "i"). The search for '$' runs at memchr's speed: a
// general search for the pair cost a third of a load over such a file.
bool MayHoldMark(const QByteArray& ABytes) {
    const char* const End = ABytes.constData() + ABytes.size();
    for (const char* P = ABytes.constData(); P < End; ++P) {
        P = static_cast<const char*>(std::memchr(P, '$', static_cast<std::size_t>(End - P)));
        if (!P) return false;
        if (End - P > 1 && P[1] == 'i') return true;
        if (End - P > 2 && P[1] == '\0' && P[2] == 'i') return true;
    }
    return false;
}

// The hashes locks are found by: names that are one share them.
std::size_t SectionHash(QStringView ASection) { return NameHash(TrimmedName(ASection)); }
std::size_t KeyHash(QStringView ASection, QStringView AIdent) {
    return SectionHash(ASection) * 0x9E3779B97F4A7C15ull ^ NameHash(TrimmedName(AIdent));
}

}  // namespace

QString TIniDocument::SectionMark(const QString& ASection) const {
    const int S = SectionIndexOf(ASection);
    if (S < 1) return QString();
    const QByteArrayView Header = Lines(FSections[static_cast<std::size_t>(S)])[0].Text();
    const qsizetype N = Units(Header);
    qsizetype Close = 0;  // a name never holds ']': the first one closes it
    while (Close < N && Unit(Header, Close) != u']') ++Close;
    if (Close >= N) return QString();
    return TrimmedName(DecodeUnits(Header, Close + 1, N)).toString();
}

TIniCascade::TIniCascade(const QStringList& AFiles) : FGiven(AFiles) {
    FFiles.resize(static_cast<std::size_t>(AFiles.size()));
    for (qsizetype I = 0; I < AFiles.size(); ++I) {
        TSystemFile& File = FFiles[static_cast<std::size_t>(I)];
        File.Given = AFiles[I];
        File.Native = QFile::encodeName(QDir::cleanPath(QDir::current().absoluteFilePath(AFiles[I])));
    }
}

namespace {

// Where a path leads, links followed: its folder, by inode, and its name
// there. A file replaced by rename is another inode in the same place.
struct TPlace {
    dev_t Dev = 0;
    ino_t Ino = 0;
    QByteArray Name;
    bool operator==(const TPlace&) const = default;
};

std::optional<TPlace> PlaceOf(const QByteArray& APath) {
    char Real[PATH_MAX];
    if (!::realpath(APath.constData(), Real)) return std::nullopt;
    const QByteArray Path(Real);
    struct stat Folder;
    if (::stat(FolderOf(Path).constData(), &Folder) != 0) return std::nullopt;
    return TPlace{Folder.st_dev, Folder.st_ino, NameOf(Path)};
}

bool SameInode(const TFileIdentity& A, const TFileIdentity& B) {
    return A.Exists && B.Exists && A.Dev == B.Dev && A.Ino == B.Ino;
}

}  // namespace

void TIniCascade::Refresh(const TFileIdentity& AUser, const QByteArray& AUserPath) {
    bool Changed = false;
    std::optional<std::optional<TPlace>> UserPlace;  // looked up once, if need be
    for (TSystemFile& File : FFiles) {
        TFileIdentity Identity = StatFile(File.Native);
        // By inode: a link, or a folder named another way, leads there.
        bool Users = SameInode(Identity, AUser);
        if (File.Loaded && Identity == File.Identity && Users == File.Users) continue;
        QByteArray Raw;
        // Missing or unreadable: the file gives nothing.
        if (!Users && ReadWholeFile(File.Native, Raw, Identity) != 0) {
            Raw.clear();
            Identity = StatFile(File.Native);
        } else if (!Users) {
            // Judged by what was read, which may be a newer file than the
            // stat saw: the user's file replaced meanwhile is in the user's
            // place still, whatever its inode.
            if (!UserPlace) UserPlace = PlaceOf(AUserPath);
            Users = SameInode(Identity, AUser) || (*UserPlace && PlaceOf(File.Native) == **UserPlace);
        }
        if (Users) Raw.clear();
        File.Users = Users;
        const bool New = !File.Loaded || Raw != File.Raw;
        File.Raw = std::move(Raw);
        if (New) {
            File.Parsed = false;
            ReadMarks(File);
            Changed = true;
        }
        File.Identity = Identity;
        File.Loaded = true;
    }
    if (Changed) CollectLocks();
}

const TIniDocument& TIniCascade::DocOf(const TSystemFile& AFile) const {
    if (!AFile.Parsed) {
        AFile.Doc = TIniDocument::Parse(AFile.Raw);
        AFile.Parsed = true;
    }
    return AFile.Doc;
}

void TIniCascade::ReadMarks(TSystemFile& AFile) {
    AFile.MarkedKeys.clear();
    AFile.LockedSections.clear();
    // Most files lock nothing: their bytes tell at once, without a list of
    // every name. "$i" in one byte per character, or in UTF-16 either way.
    if (!MayHoldMark(AFile.Raw)) return;
    const TIniDocument& Doc = DocOf(AFile);
    QSet<QString> Seen;
    for (const QString& Section : Doc.SectionNames()) {
        const QString Matched = MatchedName(Section);
        if (Seen.contains(Matched)) continue;  // only the first section of a name is read
        Seen.insert(Matched);
        if (Doc.SectionMark(Section) == csMark) AFile.LockedSections.insert(Matched);
        for (const QString& Key : Doc.KeyNames(Section)) {
            if (!IsMarked(Key)) continue;
            const QString Id = KeyOf(Section, MarkedBase(Key));
            if (!AFile.MarkedKeys.contains(Id)) AFile.MarkedKeys.insert(Id, Doc.Find(Section, Key));
        }
    }
}

void TIniCascade::AddLock(TLocks& ALocks, std::size_t AHash, const TLock& ALock) {
    const auto [From, To] = ALocks.equal_range(AHash);
    for (auto It = From; It != To; ++It)
        if (It->second.Section == ALock.Section && It->second.Key == ALock.Key) {
            It->second.File = ALock.File;
            return;
        }
    ALocks.emplace(AHash, ALock);
}

void TIniCascade::CollectLocks() {
    FSectionLocks.clear();
    FKeyLocks.clear();
    // Later files are less important: they are applied first, and their lock stands.
    for (std::size_t I = 0; I < FFiles.size(); ++I) {
        const int File = static_cast<int>(I);
        for (const QString& Section : FFiles[I].LockedSections) AddLock(FSectionLocks, SectionHash(Section), {Section, {}, File});
        for (auto It = FFiles[I].MarkedKeys.cbegin(); It != FFiles[I].MarkedKeys.cend(); ++It) {
            const qsizetype Cut = It.key().indexOf(u'\n');  // a section's name never holds a line break
            const QString Section = It.key().left(Cut), Key = It.key().mid(Cut + 1);
            AddLock(FKeyLocks, KeyHash(Section, Key), {Section, Key, File});
        }
    }
}

std::optional<QString> TIniCascade::FileValue(const TSystemFile& AFile, const QString& ASection,
                                              const QString& AIdent) const {
    if (IsMarked(AIdent)) return std::nullopt;  // in a system file that is a mark, never a name
    if (std::optional<QString> Value = DocOf(AFile).Find(ASection, AIdent)) return Value;
    if (AFile.MarkedKeys.isEmpty()) return std::nullopt;
    return AFile.MarkedKeys.value(KeyOf(ASection, AIdent));
}

int TIniCascade::LockOf(const QString& ASection, const QString& AIdent) const {
    int Lock = -1;
    if (!FSectionLocks.empty()) {
        const auto [From, To] = FSectionLocks.equal_range(SectionHash(ASection));
        for (auto It = From; It != To; ++It)
            if (SameTrimmedName(It->second.Section, ASection)) Lock = std::max(Lock, It->second.File);
    }
    if (!FKeyLocks.empty()) {
        const auto [From, To] = FKeyLocks.equal_range(KeyHash(ASection, AIdent));
        for (auto It = From; It != To; ++It)
            if (SameTrimmedName(It->second.Section, ASection) && SameTrimmedName(It->second.Key, AIdent))
                Lock = std::max(Lock, It->second.File);
    }
    return Lock;
}

std::optional<QString> TIniCascade::Read(const TIniDocument& AUser, const QString& ASection,
                                         const QString& AIdent) const {
    if (const int Lock = LockOf(ASection, AIdent); Lock >= 0) {
        // The lock's own line gives its value, wherever it stands among the
        // file's lines of the key: as KConfig reads a file, no line before
        // it stands, and none after it can change what it froze. Only the
        // locking file can hold it: any less important one with a mark
        // would be the lock.
        const TSystemFile& Locker = FFiles[static_cast<std::size_t>(Lock)];
        if (!Locker.MarkedKeys.isEmpty() && !IsMarked(AIdent))
            if (const auto It = Locker.MarkedKeys.constFind(KeyOf(ASection, AIdent)); It != Locker.MarkedKeys.cend() && *It)
                return *It;
        // Else frozen as the files up to the locking one give it: the most
        // important of them that sets it.
        for (std::size_t I = static_cast<std::size_t>(Lock); I < FFiles.size(); ++I)
            if (std::optional<QString> Value = FileValue(FFiles[I], ASection, AIdent)) return Value;
        return std::nullopt;
    }
    if (std::optional<QString> Value = AUser.Find(ASection, AIdent)) return Value;
    return SystemValue(ASection, AIdent);
}

std::optional<QString> TIniCascade::SystemValue(const QString& ASection, const QString& AIdent) const {
    for (const TSystemFile& File : FFiles)
        if (std::optional<QString> Value = FileValue(File, ASection, AIdent)) return Value;
    return std::nullopt;
}

QString TIniCascade::Refusal(const std::vector<TMergedWrite>& AWrites) const {
    if (FSectionLocks.empty() && FKeyLocks.empty()) return QString();
    for (const TMergedWrite& W : AWrites)
        if (const int Lock = LockOf(*W.Section, *W.Ident); Lock >= 0)
            return QStringLiteral("%1/%2 is locked by %3").arg(*W.Section, *W.Ident, FGiven[Lock]);
    return QString();
}

QStringList TIniCascade::SectionNames(const TIniDocument& AUser) const {
    QStringList Names;
    QSet<QString> Seen;
    auto Add = [&](const QStringList& AFrom) {
        for (const QString& Name : AFrom) {
            const QString Matched = MatchedName(Name);
            if (Seen.contains(Matched)) continue;
            Seen.insert(Matched);
            Names << Name;
        }
    };
    Add(AUser.SectionNames());
    for (const TSystemFile& File : FFiles) Add(DocOf(File).SectionNames());
    return Names;
}

QStringList TIniCascade::KeyNames(const TIniDocument& AUser, const QString& ASection) const {
    QStringList Names;
    QSet<QString> Seen;
    auto Add = [&](const QString& AName) {
        const QString Matched = MatchedName(AName);
        if (Seen.contains(Matched)) return;
        Seen.insert(Matched);
        if (Read(AUser, ASection, AName)) Names << AName;  // a key without a value is not listed
    };
    for (const QString& Name : AUser.KeyNames(ASection)) Add(Name);
    for (const TSystemFile& File : FFiles)
        for (const QString& Name : DocOf(File).KeyNames(ASection)) Add(IsMarked(Name) ? MarkedBase(Name) : Name);
    return Names;
}

bool TIniCascade::HasSection(const TIniDocument& AUser, const QString& ASection) const {
    return AUser.HasSection(ASection) ||
        std::any_of(FFiles.cbegin(), FFiles.cend(), [&](const TSystemFile& AFile) { return DocOf(AFile).HasSection(ASection); });
}

}  // namespace velkor::ini
