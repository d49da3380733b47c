#include <velkor/IniFiles.h>

#include <QDir>
#include <QFile>
#include <cstring>

#include "FileStore.h"
#include "IniDocument.h"

using namespace velkor::ini;

namespace {

// The texts of a large batch are scattered over the heap and cold by the time
// they are written: fetching those of a later write while the current one is
// worked on hides most of the wait for memory.
void PrefetchTexts(const TIniWrite& AWrite) {
    __builtin_prefetch(AWrite.Ident.constData());
    __builtin_prefetch(AWrite.Value.constData());
    __builtin_prefetch(AWrite.Value.constData() + 32);
    __builtin_prefetch(AWrite.Value.constData() + 64);
}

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
    WriteBatch({TIniWrite{Section, Ident, Value, false, std::nullopt}});
}

void TIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value) {
    WriteString(Section, Ident, BoolText(Value));
}

void TIniFile::WriteBatch(const std::vector<TIniWrite>& AWrites, std::vector<bool>* AApplied) {
    if (AApplied) AApplied->assign(AWrites.size(), true);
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
    constexpr std::size_t csAhead = 8;
    for (std::size_t I = 0; I < AWrites.size(); ++I) {
        if (I + csAhead < AWrites.size()) PrefetchTexts(AWrites[I + csAhead]);
        const TIniWrite& W = AWrites[I];
        QString Why = TIniDocument::Refusal(W.Section, W.Ident, W.Value);
        if (Why.isEmpty()) Why = C.Doc.EncodingRefusal(W.Section, W.Ident, W.Value);
        if (!Why.isEmpty()) Fail(Why, ieRefused);  // nothing has reached the disk
        if (W.OnlyIfUnchanged && C.Doc.Find(W.Section, W.Ident) != W.Expected) {
            if (AApplied) (*AApplied)[I] = false;  // another program changed it: its value stays
            continue;
        }
        C.Doc.Write(W.Section, W.Ident, W.Value);
    }

    QByteArray Bytes = C.Doc.Serialize();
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
}

void TIniFile::BeginReads() {
    if (FReadNesting++ == 0) FReadsChecked = false;
}

void TIniFile::EndReads() {
    if (FReadNesting > 0) --FReadNesting;
}
