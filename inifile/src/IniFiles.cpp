#include <velkor/IniFiles.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QCoreApplication>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>

#include "FileStore.h"
#include "IniCascade.h"
#include "IniDocument.h"
#include "IniMerge.h"
#include "IniNames.h"
#include "IniSystem.h"

using namespace velkor::ini;

namespace {

// A write whose writer still shows what it last read or wrote for the key. If
// the file held the same then, the write can change nothing either way.
bool Untouched(const TIniMerge* AMerge, size_t AHash) { return AMerge && AMerge->Known && AMerge->Shown == AHash; }

// How many writes ahead of the one at hand the prefetches below look. A key's
// characters can only be asked for once its record has arrived: asking for
// both in one go made every write wait for a record six writes on.
constexpr std::size_t csRecordsAhead = 12;
constexpr std::size_t csTextsAhead = 6;

// Asks the processor to fetch a write's key record, merge record and the
// start of its value. Each is a heap block of its own, and in a save of
// thousands of values, waiting for them one after another took much of the
// loop's time (docs/benchmarks.md).
void PrefetchRecords(const TMergedWrite& AWrite) {
    __builtin_prefetch(AWrite.Ident);
    __builtin_prefetch(AWrite.Merge);
    // Every cache line of the value's first 256 bytes.
    const auto Value = reinterpret_cast<std::uintptr_t>(AWrite.Value.constData());
    const std::uintptr_t End = Value + static_cast<std::uintptr_t>(std::min<qsizetype>(AWrite.Value.size() * 2, 256));
    for (std::uintptr_t Line = Value & ~std::uintptr_t(63); Line < End; Line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(Line));
}

// The key's characters, once its record is at hand.
void PrefetchKey(const TMergedWrite& AWrite) { __builtin_prefetch(AWrite.Ident->constData()); }

// Why the bytes a write would produce cannot replace the file: a file over the
// size limit could never be read again, so the library would lock itself out.
// EFBIG, as for a file that is too large already; 0 when they can.
int SizeRefusal(const QByteArray& ABytes) { return ABytes.size() > csMaxFileSize ? EFBIG : 0; }

}  // namespace

namespace velkor::ini {

// Everything a TIniFile holds: the path, the settings and the parsed copy.
class TIniFilePrivate {
public:
    explicit TIniFilePrivate(const QString& AFileName);
    static TIniFilePrivate& Of(TIniFile& AFile) { return *AFile.FPrivate; }

    // The parsed copy, brought up to date with the disk when it may be stale.
    const TIniDocument& Current();
    bool WriteBatch(const std::vector<TMergedWrite>& AWrites);
    // Applies AApply's changes to the parsed copy, freshly read under the
    // lock, and replaces the file with the result, when it differs, in one
    // atomic step. Throws EIniFileException.
    void Change(const std::function<void()>& AApply);
    [[noreturn]] void Fail(const QString& AReason, TIniError AKind, int AErrno = 0) const;
    [[noreturn]] void FailCode(int ACode) const;
    // Whether nothing stands at the path, nor its folder: not a file, nor a
    // link. Any other failure is left to the write to report.
    bool NoFile() const {
        struct stat St;
        return ::lstat(FNativePath.constData(), &St) != 0 && errno == ENOENT;
    }

    QString FFileName;
    QString FPath;           // absolute
    QByteArray FNativePath;  // FPath as the system spells it, made once: reads come in thousands
    int FLockTimeout = 10000;
    int FReadNesting = 0;
    bool FReadsChecked = false;
    TIniStatus FStatus = isNoError;
    bool FLoaded = false;
    TFileIdentity FIdentity;
    QByteArray FRaw;  // the bytes FDoc was parsed from
    TIniDocument FDoc;
    QByteArray FScratch;  // what a write reads from disk; kept to spare page faults
    std::unique_ptr<TIniCascade> FCascade;  // none without system files
};

TIniFilePrivate::TIniFilePrivate(const QString& AFileName)
    : FFileName(AFileName),
      FPath(QDir::cleanPath(QDir::current().absoluteFilePath(AFileName))),
      FNativePath(QFile::encodeName(FPath)) {}

bool WriteMerged(TIniFile& AFile, const std::vector<TMergedWrite>& AWrites) {
    return TIniFilePrivate::Of(AFile).WriteBatch(AWrites);
}

void RethrowRefusal(std::exception_ptr AError, const std::function<QString()>& AWhose) {
    try {
        std::rethrow_exception(AError);
    } catch (const EIniFileException& E) {
        if (E.Kind() != ieRefused) throw;
        const QString Whose = AWhose();
        if (Whose.isEmpty()) throw;
        throw EIniFileException(E.Message() + QStringLiteral("; ") + Whose, ieRefused);
    }
}

TKeyLayers ReadLayers(TIniFile& AFile, const QString& ASection, const QString& AIdent, bool AShownOnly) {
    TIniFilePrivate& File = TIniFilePrivate::Of(AFile);
    const TIniDocument& Doc = File.Current();
    TKeyLayers Layers{Doc.Find(ASection, AIdent), std::nullopt, false};
    if (!File.FCascade) return Layers;
    Layers.Locked = File.FCascade->LockOf(ASection, AIdent) >= 0;
    if (AShownOnly && !Layers.Locked && Layers.User) return Layers;
    Layers.System = Layers.Locked ? File.FCascade->Read(Doc, ASection, AIdent) : File.FCascade->SystemValue(ASection, AIdent);
    return Layers;
}

QString FileNameRefusal(const QString& AName) {
    // The system takes a name up to its first NUL: the rest would be lost,
    // and another file written.
    if (AName.contains(QChar(0))) return QStringLiteral("the name holds a NUL character");
    return QString();
}

bool HasSystemFiles(const TIniFile& AFile) { return !AFile.SystemFiles().isEmpty(); }

bool EncodingHolds(TIniFile& AFile, const QString& AText) {
    return TIniFilePrivate::Of(AFile).Current().CanStore(AText);
}

}  // namespace velkor::ini

TIniFile::TIniFile(const QString& AFileName) {
    if (const QString Why = velkor::ini::FileNameRefusal(AFileName); !Why.isEmpty())
        throw EIniFileException(QStringLiteral("Cannot use \"%1\" as a settings file: %2")
                                    .arg(QString(AFileName).replace(QChar(0), QStringLiteral("\\0")), Why),
                                ieRefused);
    FPrivate = std::make_unique<TIniFilePrivate>(AFileName);
}

TIniFile::~TIniFile() = default;  // every write is on disk already

QString TIniFile::FileName() const { return FPrivate->FFileName; }

QString TIniFile::FilePath() const { return FPrivate->FPath; }

TIniStatus TIniFile::Status() const { return FPrivate->FStatus; }

int TIniFile::LockTimeout() const { return FPrivate->FLockTimeout; }

void TIniFile::SetLockTimeout(int AMilliseconds) { FPrivate->FLockTimeout = AMilliseconds; }

void TIniFilePrivate::Fail(const QString& AReason, TIniError AKind, int AErrno) const {
    QString Message = QStringLiteral("Unable to write to %1").arg(FPath);
    if (!AReason.isEmpty()) Message += QStringLiteral(": ") + AReason;
    throw EIniFileException(Message, AKind, AErrno);
}

void TIniFilePrivate::FailCode(int ACode) const {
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

const TIniDocument& TIniFilePrivate::Current() {
    if (FLoaded && FReadNesting > 0 && FReadsChecked) return FDoc;
    const QByteArray& Path = FNativePath;
    FReadsChecked = FReadNesting > 0;
    const TFileIdentity Seen = StatFile(Path);
    if (FCascade) FCascade->Refresh(Seen, Path);
    if (FLoaded && Seen == FIdentity) return FDoc;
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
    if (!FLoaded || Raw != FRaw) FDoc = TIniDocument::Parse(Raw);
    if (FStatus == isNoError && FDoc.HasStrayByte()) FStatus = isFormatError;
    FRaw = std::move(Raw);
    FIdentity = Identity;
    FLoaded = true;
    return FDoc;
}

std::optional<QString> TIniFile::ReadValue(const QString& Section, const QString& Ident) const {
    const TIniDocument& Doc = FPrivate->Current();
    if (FPrivate->FCascade) return FPrivate->FCascade->Read(Doc, Section, Ident);
    return Doc.Find(Section, Ident);
}

QStringList TIniFile::ReadSection(const QString& Section) const {
    const TIniDocument& Doc = FPrivate->Current();
    if (FPrivate->FCascade) return FPrivate->FCascade->KeyNames(Doc, Section);
    QStringList Names;
    for (const QString& Name : Doc.KeyNames(Section))
        if (Doc.Find(Section, Name)) Names << Name;  // a name without "=" holds no value
    return Names;
}

QStringList TIniFile::ReadSections() const {
    if (FPrivate->FCascade) return FPrivate->FCascade->SectionNames(FPrivate->Current());
    return FPrivate->Current().SectionNames();
}

bool TIniFile::SectionExists(const QString& Section) const {
    const TIniDocument& Doc = FPrivate->Current();
    return FPrivate->FCascade ? FPrivate->FCascade->HasSection(Doc, Section) : Doc.HasSection(Section);
}

bool TIniFile::ValueExists(const QString& Section, const QString& Ident) const { return ReadValue(Section, Ident).has_value(); }

QString TIniFile::StandardPath(const QString& AFileName) {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u'/' + AFileName;
}

QString TIniFile::StandardStatePath(const QString& AFileName) {
    QString Folder = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(Folder)) Folder = QDir::homePath() + QStringLiteral("/.local/state");
    if (const QString Org = QCoreApplication::organizationName(); !Org.isEmpty()) Folder += u'/' + Org;
    if (const QString App = QCoreApplication::applicationName(); !App.isEmpty()) Folder += u'/' + App;
    return Folder + u'/' + AFileName;
}

void TIniFile::SetSystemFiles(const QStringList& AFiles) {
    for (const QString& Name : AFiles)
        if (const QString Why = velkor::ini::FileNameRefusal(Name); !Why.isEmpty())
            throw EIniFileException(QStringLiteral("Cannot use \"%1\" as a system file: %2")
                                        .arg(QString(Name).replace(QChar(0), QStringLiteral("\\0")), Why),
                                    ieRefused);
    if (AFiles.isEmpty())
        FPrivate->FCascade.reset();
    else
        FPrivate->FCascade = std::make_unique<TIniCascade>(AFiles);
    FPrivate->FReadsChecked = false;  // reads within BeginReads look again
}

QStringList TIniFile::SystemFiles() const { return FPrivate->FCascade ? FPrivate->FCascade->Files() : QStringList(); }

QStringList TIniFile::StandardSystemPaths(const QString& AFileName) {
    // Compared as cleaned paths: $XDG_CONFIG_DIRS may name the user's own
    // folder with a trailing slash or a "..", and it is no system place then.
    const QString Writable = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    // The application's part of its folder ("/Org/App"), after the base.
    const QString Base = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    const QString AppPart = Writable.startsWith(Base) ? Writable.mid(Base.size()) : QString();
    // The XDG rules: entries that are empty or relative are ignored; none
    // set means /etc/xdg.
    QStringList Bases;
    for (const QString& Entry : qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(Entry)) Bases << Entry;
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_DIRS")) Bases << QStringLiteral("/etc/xdg");
    QStringList Paths;
    for (const QString& Folder : std::as_const(Bases)) {
        const QString AppFolder = QDir::cleanPath(Folder + AppPart);
        if (AppFolder != Writable) Paths << AppFolder + u'/' + AFileName;
    }
    return Paths;
}

bool TIniFile::IsLocked(const QString& Section, const QString& Ident) const {
    if (!FPrivate->FCascade) return false;
    FPrivate->Current();
    return FPrivate->FCascade->LockOf(Section, Ident) >= 0;
}

QString TIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const {
    return ReadValue(Section, Ident).value_or(Default);
}

int TIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const {
    return velkor::StrToIntDef(ReadString(Section, Ident, QString()), Default);
}

bool TIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const {
    return TextToBool(ReadString(Section, Ident, QString()), Default);
}

void velkor::ini::SetMerge(TIniMerge& AMerge, const QString& AShown, const std::optional<QString>& AStored) {
    AMerge.Known = true;
    AMerge.Shown = ValueHash(AShown);
    AMerge.Absent = !AStored;
    // A value shown as read needs no second hash.
    AMerge.Stored = !AStored ? 0 : *AStored == AShown ? AMerge.Shown : ValueHash(*AStored);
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
    FPrivate->WriteBatch({TMergedWrite{&Section, &Ident, Value}});
}

void TIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value) {
    WriteString(Section, Ident, BoolText(Value));
}

void TIniFile::DeleteKey(const QString& Section, const QString& Ident) {
    FPrivate->WriteBatch({TMergedWrite{&Section, &Ident, QString(), true}});
}

void TIniFile::EraseSection(const QString& Section) {
    // Nothing to do: the file is not rewritten. A file that cannot be read is
    // refused, as a write is: nobody knows what sections it holds.
    // Only the user's own sections count: a system file's are never erased.
    if (!FPrivate->Current().HasSection(Section) && FPrivate->FStatus != isAccessError) return;
    FPrivate->Change([this, &Section] { FPrivate->FDoc.EraseSection(Section); });
}

void TIniFile::WriteBatch(const std::vector<TIniWrite>& AWrites) {
    std::vector<TMergedWrite> Writes;
    Writes.reserve(AWrites.size());
    for (const TIniWrite& W : AWrites) Writes.push_back({&W.Section, &W.Ident, W.Value, W.Erase});
    FPrivate->WriteBatch(Writes);
}

void TIniFilePrivate::Change(const std::function<void()>& AApply) {
    QByteArray Target;
    if (const int Err = ResolveWriteTarget(FNativePath, Target)) FailCode(Err);
    TFolderLock Lock;
    int LockErr = Lock.Acquire(FolderOf(Target), FLockTimeout);
    if (LockErr == ENOENT) {
        // A settings folder that is not there yet is made, private to the
        // user, as the XDG rules ask for configuration.
        if (const int Err = MakeFolders(FolderOf(Target))) FailCode(Err);
        LockErr = Lock.Acquire(FolderOf(Target), FLockTimeout);
    }
    if (LockErr) FailCode(LockErr);
    // From here on, everything is relative to the locked folder: a folder
    // swapped for a symlink meanwhile cannot redirect the write.
    const QByteArray Name = NameOf(Target);

    // Apply the change to the file as it is now, not to what we read earlier.
    QByteArray& Raw = FScratch;
    struct stat Old;
    const int ReadErr = ReadWholeFileAt(Lock.FolderFd(), Name, Raw, Old);
    if (ReadErr != 0 && ReadErr != ENOENT) FailCode(ReadErr);  // never replace what we could not read
    const bool Existed = ReadErr == 0;

    if (!FLoaded || !Existed || Raw != FRaw) {
        FLoaded = false;
        FDoc = TIniDocument::Parse(Raw);
        FRaw = Raw;
    }
    // From here the cached copy runs ahead of the disk until the write succeeds;
    // a failure part-way leaves it to be read again.
    FLoaded = false;
    AApply();

    QByteArray Bytes = FDoc.Serialize();
    if (const QString Why = FDoc.EncodingShift(Bytes); !Why.isEmpty()) Fail(Why, ieRefused);
    if (const int Err = SizeRefusal(Bytes)) FailCode(Err);
    TFileIdentity Identity = Existed ? IdentityOf(Old) : TFileIdentity();
    // A missing file that would stay empty (deletions from no file) is not made.
    if (Existed ? Bytes != Raw : !Bytes.isEmpty()) {
        if (Existed)
            if (const int Err = CheckWritable(Lock.FolderFd(), Name, Old)) FailCode(Err);
        if (const int Err = ReplaceFileAtomically(Lock.FolderFd(), Name, Bytes, Existed ? &Old : nullptr))
            FailCode(Err);
        Identity = StatFileAt(Lock.FolderFd(), Name);
    }
    FRaw = std::move(Bytes);
    FIdentity = Identity;
    FLoaded = true;
    FStatus = FDoc.HasStrayByte() ? isFormatError : isNoError;
}

bool TIniFilePrivate::WriteBatch(const std::vector<TMergedWrite>& AWrites) {
    if (AWrites.empty()) return false;
    if (FCascade) {
        // The locks as the system files stand now; a batch holding a locked
        // key is refused whole.
        FCascade->Refresh(StatFile(FNativePath), FNativePath);
        if (const QString Why = FCascade->Refusal(AWrites); !Why.isEmpty()) Fail(Why, ieLocked);
    }
    // Deletions from no file change nothing, and make no folders for it. A
    // writer's record is left to the write below, which brings it up to date.
    if (std::all_of(AWrites.cbegin(), AWrites.cend(), [](const TMergedWrite& W) { return W.Erase && !W.Merge; }) &&
        NoFile())
        return false;
    // Each merge record is brought up to date while the check below has it at
    // hand, rather than in a second pass over records all over the writers'
    // objects; until the file is written, the old states wait here, and any
    // failure puts them back. Skipped writes keep their records.
    std::vector<std::pair<TIniMerge*, TIniMerge>> Previous;
    Previous.reserve(AWrites.size());  // a save of every key changed regrows it a dozen times
    bool Kept = false;
    auto Restore = qScopeGuard([&Previous] {
        for (const auto& [Merge, Old] : Previous) *Merge = Old;
    });
    // Each write is checked and applied in one go, so that its text is
    // fetched from memory once.
    Change([&] {
        for (std::size_t I = 0; I < AWrites.size(); ++I) {
            if (I + csRecordsAhead < AWrites.size()) PrefetchRecords(AWrites[I + csRecordsAhead]);
            if (I + csTextsAhead < AWrites.size()) PrefetchKey(AWrites[I + csTextsAhead]);
            const TMergedWrite& W = AWrites[I];
            TIniMerge* const Merge = W.Merge;
            const QString &Section = *W.Section, &Ident = *W.Ident;
            if (W.Erase) {  // a name that could never be written is never there
                if (Merge) {
                    // A writer showing what it last saw keeps another
                    // program's value since; otherwise the key goes.
                    const size_t Hash = ValueHash(W.Value);
                    const std::optional<QString> Now = FDoc.Find(Section, Ident);
                    if (Untouched(Merge, Hash) && Now && (Merge->Absent || ValueHash(*Now) != Merge->Stored)) {
                        Previous.emplace_back(Merge, *Merge);
                        Merge->Kept = Kept = true;
                        continue;
                    }
                    Previous.emplace_back(Merge, *Merge);
                    *Merge = TIniMerge{true, true, Hash, 0};
                }
                FDoc.Erase(Section, Ident);
                continue;
            }
            const size_t Hash = Merge ? ValueHash(W.Value) : 0;
            const bool Unchanged = Untouched(Merge, Hash);
            if (Unchanged) {
                // Nobody changed the value: what the file holds stays, whatever
                // it is, and only a missing key is written. A write not made is
                // not checked either. Mostly the file held this very value: its
                // bytes tell whether it still does, without decoding them.
                std::optional<bool> Same;
                if (!Merge->Absent && Merge->Stored == Hash)
                    Same = FDoc.Holds(Section, Ident, W.Value);
                else if (const std::optional<QString> Now = FDoc.Find(Section, Ident))
                    Same = !Merge->Absent && ValueHash(*Now) == Merge->Stored;
                if (Same) {
                    if (!*Same) {
                        Previous.emplace_back(Merge, *Merge);
                        Merge->Kept = Kept = true;  // another program's value: the writer should show it
                    }
                    continue;
                }
            }
            if (const QString Why = FDoc.Write(Section, Ident, W.Value); !Why.isEmpty()) {
                // A missing key that nobody changed reads as the value it would
                // get: not writing it loses nothing, and must not block the rest.
                if (Unchanged) continue;
                Fail(Why, ieRefused);  // nothing has reached the disk
            }
            if (Merge) {
                Previous.emplace_back(Merge, *Merge);
                *Merge = TIniMerge{true, false, Hash, Hash};
            }
        }
    });
    Restore.dismiss();
    return Kept;
}

void TIniFile::BeginReads() {
    if (FPrivate->FReadNesting++ == 0) FPrivate->FReadsChecked = false;
}

void TIniFile::EndReads() {
    if (FPrivate->FReadNesting > 0) --FPrivate->FReadNesting;
}
