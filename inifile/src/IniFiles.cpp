#include <velkor/IniFiles.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <cstdint>
#include <cstring>

#include "FileStore.h"
#include "IniDocument.h"

using namespace velkor::ini;

namespace {

// A write whose writer still shows what it last read or wrote for the key. If
// the file held the same then, the write can change nothing either way.
bool Untouched(const TIniMerge* AMerge, size_t AHash) { return AMerge && AMerge->Known && AMerge->Shown == AHash; }

}  // namespace

struct TIniFile::TCache {
    bool Loaded = false;
    TFileIdentity Identity;
    QByteArray Raw;  // the bytes Doc was parsed from
    TIniDocument Doc;
    QByteArray Scratch;  // what a write reads from disk; kept to spare page faults
};

TIniFile::TIniFile(const QString& AFileName)
    : FFileName(AFileName),
      FPath(QDir::cleanPath(QDir::current().absoluteFilePath(AFileName))),
      FNativePath(QFile::encodeName(FPath)),
      FCache(std::make_unique<TCache>()) {}

TIniFile::~TIniFile() = default;  // every write is on disk already

void TIniFile::Fail(const QString& AReason, TIniError AKind, int AErrno) const {
    QString Message = QStringLiteral("Unable to write to %1").arg(FPath);
    if (!AReason.isEmpty()) Message += QStringLiteral(": ") + AReason;
    throw EIniFileException(Message, AKind, AErrno);
}

void TIniFile::FailCode(int ACode) const {
    // The message stays "Unable to write to <file>"; the cause follows it.
    switch (ACode) {
        case csErrNotRegular:
            Fail(QStringLiteral("not a regular file"), ieNotRegular);
        case csErrReadOnly:
            Fail(QStringLiteral("the file is read-only"), ieReadOnly);
        case csErrUnsafeLink:
            Fail(QStringLiteral("not following a symbolic link that another user owns in a shared folder"),
                 ieUnsafeLink);
        case ETIMEDOUT:
            Fail(QStringLiteral("another program kept the file locked"), ieLockTimeout);
        default:
            Fail(QString::fromLocal8Bit(std::strerror(ACode)), ieSystem, ACode);
    }
}

const TIniFile::TCache& TIniFile::Current() {
    TCache& C = *FCache;
    if (C.Loaded && FReadNesting > 0 && FReadsChecked) return C;
    const QByteArray& Path = FNativePath;
    FReadsChecked = FReadNesting > 0;
    if (C.Loaded && StatFile(Path) == C.Identity) return C;
    QByteArray Raw;
    TFileIdentity Identity;
    if (const int Err = ReadWholeFile(Path, Raw, Identity); Err != 0) {
        // Missing or unreadable: reads give their defaults.
        FStatus = Err == ENOENT ? isNoError : isAccessError;
        Raw.clear();
        Identity = StatFile(Path);
    } else {
        FStatus = isNoError;
    }
    if (!C.Loaded || Raw != C.Raw) C.Doc = TIniDocument::Parse(Raw);
    if (FStatus == isNoError && C.Doc.HasStrayByte()) FStatus = isFormatError;
    C.Raw = std::move(Raw);
    C.Identity = Identity;
    C.Loaded = true;
    return C;
}

std::optional<QString> TIniFile::ReadValue(const QString& Section, const QString& Ident) {
    return Current().Doc.Find(Section, Ident);
}

QString TIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) {
    return ReadValue(Section, Ident).value_or(Default);
}

int TIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) {
    return velkor::StrToIntDef(ReadString(Section, Ident, QString()), Default);
}

bool TIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) {
    return TextToBool(ReadString(Section, Ident, QString()), Default);
}

size_t TIniFile::ValueHash(const QString& AValue) {
    // Every load and save hashes every value: eight bytes a step, in two
    // independent lanes so that their multiplications overlap.
    const char* P = reinterpret_cast<const char*>(AValue.constData());
    std::size_t Left = static_cast<std::size_t>(AValue.size()) * sizeof(QChar);
    std::uint64_t A = 0x9E3779B97F4A7C15ull ^ Left, B = 0xC2B2AE3D27D4EB4Full;
    for (; Left >= 16; Left -= 16, P += 16) {
        std::uint64_t X, Y;
        std::memcpy(&X, P, 8);
        std::memcpy(&Y, P + 8, 8);
        A = (A ^ X) * 0xFF51AFD7ED558CCDull;
        B = (B ^ Y) * 0xC4CEB9FE1A85EC53ull;
        A ^= A >> 29;
        B ^= B >> 31;
    }
    if (Left >= 8) {
        std::uint64_t X;
        std::memcpy(&X, P, 8);
        B = (B ^ X) * 0xC4CEB9FE1A85EC53ull;
        Left -= 8;
        P += 8;
    }
    std::uint64_t Tail = 0;
    std::memcpy(&Tail, P, Left);  // fewer than eight bytes
    A = (A ^ Tail ^ (B * 0x9E3779B97F4A7C15ull)) * 0xFF51AFD7ED558CCDull;
    return static_cast<size_t>(A ^ (A >> 32));
}

void TIniFile::SetMerge(TIniMerge& AMerge, const QString& AShown, const std::optional<QString>& AStored) {
    AMerge.Known = true;
    AMerge.Shown = ValueHash(AShown);
    AMerge.Absent = !AStored;
    // A value shown as read shares its text with what was read: one hash.
    const bool Shared = AStored && AStored->constData() == AShown.constData() && AStored->size() == AShown.size();
    AMerge.Stored = !AStored ? 0 : Shared ? AMerge.Shown : ValueHash(*AStored);
}

QString TIniFile::Refusal(const QString& Section, const QString& Ident, const QString& Value) {
    return TIniDocument::Refusal(Section, Ident, Value);
}

QString TIniFile::BoolText(bool AValue) { return AValue ? QStringLiteral("1") : QStringLiteral("0"); }

bool TIniFile::TextToBool(const QString& AText, bool ADefault) {
    int Number = 0;
    if (velkor::TryStrToInt(AText, Number)) return Number != 0;
    // The words other programs write, QSettings among them.
    for (const char* Word : {"true", "yes", "on"})
        if (AText.compare(QLatin1String(Word), Qt::CaseInsensitive) == 0) return true;
    for (const char* Word : {"false", "no", "off"})
        if (AText.compare(QLatin1String(Word), Qt::CaseInsensitive) == 0) return false;
    return ADefault;
}

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
    WriteBatch({TIniWrite{Section, Ident, Value, nullptr}});
}

void TIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value) {
    WriteString(Section, Ident, BoolText(Value));
}

void TIniFile::WriteBatch(const std::vector<TIniWrite>& AWrites) {
    if (AWrites.empty()) return;
    QByteArray Target;
    if (const int Err = ResolveWriteTarget(FNativePath, Target)) FailCode(Err);
    TFolderLock Lock;
    if (const int Err = Lock.Acquire(FolderOf(Target), FLockTimeout)) FailCode(Err);
    // From here on, everything is relative to the locked folder: a folder
    // swapped for a symlink meanwhile cannot redirect the write.
    const QByteArray Name = NameOf(Target);

    // Apply the change to the file as it is now, not to what we read earlier.
    TCache& C = *FCache;
    QByteArray& Raw = C.Scratch;
    struct stat Old;
    const int ReadErr = ReadWholeFileAt(Lock.FolderFd(), Name, Raw, Old);
    if (ReadErr != 0 && ReadErr != ENOENT) FailCode(ReadErr);  // never replace what we could not read
    const bool Existed = ReadErr == 0;

    if (!C.Loaded || !Existed || Raw != C.Raw) {
        C.Loaded = false;
        C.Doc = TIniDocument::Parse(Raw);
        C.Raw = Raw;
    }
    // From here the cached copy runs ahead of the disk until the write succeeds;
    // a refusal part-way leaves it to be read again. Each write is checked and
    // applied in one go, so that its text is fetched from memory once.
    C.Loaded = false;
    // Each merge record is brought up to date while the check above has it at
    // hand, rather than in a second pass over records all over the writers'
    // objects; until the file is written, the old states wait here, and any
    // failure puts them back. Skipped writes keep their records.
    std::vector<std::pair<TIniMerge*, TIniMerge>> Previous;
    auto Restore = qScopeGuard([&Previous] {
        for (const auto& [Merge, Old] : Previous) *Merge = Old;
    });
    for (const TIniWrite& W : AWrites) {
        const size_t Hash = W.Merge ? ValueHash(W.Value) : 0;
        const bool Unchanged = Untouched(W.Merge, Hash);
        if (Unchanged) {
            // Nobody changed the value: what the file holds stays, whatever
            // it is, and only a missing key is written. A write not made is
            // not checked either. Mostly the file held this very value: its
            // bytes tell whether it still does, without decoding them.
            std::optional<bool> Same;
            if (!W.Merge->Absent && W.Merge->Stored == Hash)
                Same = C.Doc.Holds(W.Section, W.Ident, W.Value);
            else if (const std::optional<QString> Now = C.Doc.Find(W.Section, W.Ident))
                Same = !W.Merge->Absent && ValueHash(*Now) == W.Merge->Stored;
            if (Same) {
                if (!*Same) {
                    Previous.emplace_back(W.Merge, *W.Merge);
                    W.Merge->Kept = true;  // another program's value: the writer should show it
                }
                continue;
            }
        }
        if (const QString Why = C.Doc.Write(W.Section, W.Ident, W.Value); !Why.isEmpty()) {
            // A missing key that nobody changed reads as the value it would
            // get: not writing it loses nothing, and must not block the rest.
            if (Unchanged) continue;
            Fail(Why, ieRefused);  // nothing has reached the disk
        }
        if (W.Merge) {
            Previous.emplace_back(W.Merge, *W.Merge);
            *W.Merge = TIniMerge{true, false, Hash, Hash};
        }
    }

    QByteArray Bytes = C.Doc.Serialize();
    if (const QString Why = C.Doc.EncodingShift(Bytes); !Why.isEmpty()) Fail(Why, ieRefused);
    TFileIdentity Identity = Existed ? IdentityOf(Old) : TFileIdentity();
    if (!Existed || Bytes != Raw) {
        if (Existed)
            if (const int Err = CheckWritable(Lock.FolderFd(), Name, Old)) FailCode(Err);
        if (const int Err = ReplaceFileAtomically(Lock.FolderFd(), Name, Bytes, Existed ? &Old : nullptr))
            FailCode(Err);
        Identity = StatFileAt(Lock.FolderFd(), Name);
    }
    C.Raw = std::move(Bytes);
    C.Identity = Identity;
    C.Loaded = true;
    FStatus = C.Doc.HasStrayByte() ? isFormatError : isNoError;
    Restore.dismiss();
}

void TIniFile::BeginReads() {
    if (FReadNesting++ == 0) FReadsChecked = false;
}

void TIniFile::EndReads() {
    if (FReadNesting > 0) --FReadNesting;
}
