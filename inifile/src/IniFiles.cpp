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

void TIniFile::Fail(const QString& AReason) const {
    QString Message = QStringLiteral("Unable to write to %1").arg(FPath);
    if (!AReason.isEmpty()) Message += QStringLiteral(": ") + AReason;
    throw EIniFileException(Message);
}

void TIniFile::FailErrno(int AErrno) const {
    // The message stays "Unable to write to <file>"; the cause follows it.
    Fail(QString::fromLocal8Bit(std::strerror(AErrno)));
}

const TIniFile::TCache& TIniFile::Current() {
    TCache& C = *FCache;
    if (C.Loaded && FReadNesting > 0 && FReadsChecked) return C;
    const QByteArray& Path = FNativePath;
    FReadsChecked = FReadNesting > 0;
    if (C.Loaded && StatFile(Path) == C.Identity) return C;
    QByteArray Raw;
    TFileIdentity Identity;
    if (ReadWholeFile(Path, Raw, Identity) != 0) {
        // Missing or unreadable: reads give their defaults.
        Raw.clear();
        Identity = StatFile(Path);
    }
    if (!C.Loaded || Raw != C.Raw) C.Doc = TIniDocument::Parse(Raw);
    C.Raw = std::move(Raw);
    C.Identity = Identity;
    C.Loaded = true;
    return C;
}

QString TIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) {
    return Current().Doc.Find(Section, Ident).value_or(Default);
}

int TIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) {
    return velkor::StrToIntDef(ReadString(Section, Ident, QString()), Default);
}

bool TIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) {
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
    WriteBatch({TIniWrite{Section, Ident, Value}});
}

void TIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value) {
    WriteString(Section, Ident, BoolText(Value));
}

QString TIniFile::BoolText(bool AValue) { return AValue ? QStringLiteral("1") : QStringLiteral("0"); }

void TIniFile::WriteBatch(const std::vector<TIniWrite>& AWrites) {
    if (AWrites.empty()) return;
    QByteArray Target;
    if (const int Err = ResolveWriteTarget(FNativePath, Target)) FailErrno(Err);
    TFolderLock Lock;
    if (const int Err = Lock.Acquire(FolderOf(Target), FLockTimeout))
        Fail(Err == ETIMEDOUT ? QStringLiteral("another program kept the file locked")
                              : QString::fromLocal8Bit(std::strerror(Err)));

    // Apply the change to the file as it is now, not to what we read earlier.
    TCache& C = *FCache;
    QByteArray& Raw = C.Scratch;
    TFileIdentity Identity;
    const int ReadErr = ReadWholeFile(Target, Raw, Identity);
    if (ReadErr != 0 && ReadErr != ENOENT) FailErrno(ReadErr);  // never replace what we could not read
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
        if (!Why.isEmpty()) Fail(Why);  // nothing has reached the disk
        C.Doc.Write(W.Section, W.Ident, W.Value);
    }

    QByteArray Bytes = C.Doc.Serialize();
    if (!Existed || Bytes != Raw) {
        if (const int Err = ReplaceFileAtomically(Target, Bytes, Lock.FolderFd())) FailErrno(Err);
        Identity = StatFile(Target);
    }
    C.Raw = std::move(Bytes);
    C.Identity = Identity;
    C.Loaded = true;
}

void TIniFile::BeginReads() {
    if (FReadNesting++ == 0) FReadsChecked = false;
}

void TIniFile::EndReads() {
    if (FReadNesting > 0) --FReadNesting;
}
