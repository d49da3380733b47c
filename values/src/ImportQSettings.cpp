#include <velkor/ImportQSettings.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSettings>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "IniMerge.h"
#include "IniNames.h"
#include "IniSystem.h"
#include "ImportedValue.h"
#include "UndecodedValues.h"

namespace {

// Where QSettings keeps the keys outside any group, and Velkor with it.
const QString csTopLevel = QStringLiteral("General");

// A QSettings key as Velkor names it: the first group is the section, the
// rest of the path the key; and the one form of every name the file takes
// for it.
struct TName {
    QString Section;
    QString Key;
    QString Match;
};

// allKeys() gives a group's keys one after another: they share one section
// string, which the write then finds at once (the engine remembers the last
// section it was given by its characters), and its matched form.
class TNamer {
public:
    TName Of(const QString& APath) {
        const qsizetype Slash = APath.indexOf(u'/');
        const QStringView Section = Slash < 0 ? QStringView(csTopLevel) : QStringView(APath).left(Slash);
        if (FSection.isNull() || Section != FSection) {
            FSection = Section.toString();
            // A section cannot hold a line break, so none stands between the two.
            FMatch = velkor::ini::MatchedName(FSection) + u'\n';
        }
        QString Key = Slash < 0 ? APath : APath.mid(Slash + 1);
        QString Match = FMatch + velkor::ini::MatchedName(Key);
        return {FSection, std::move(Key), std::move(Match)};
    }

private:
    QString FSection;
    QString FMatch;
};

// QSettings says only that it could not read the file; the system says why.
[[noreturn]] void FailToRead(const QString& AFrom) {
    const QString Message = QStringLiteral("Unable to read %1: ").arg(AFrom);
    const int Fd = ::open(QFile::encodeName(AFrom).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (Fd < 0) {
        const int Err = errno;
        throw EIniFileException(Message + QString::fromLocal8Bit(std::strerror(Err)), ieSystem, Err);
    }
    ::close(Fd);
    if (!QFileInfo(AFrom).isFile()) throw EIniFileException(Message + QStringLiteral("not a regular file"), ieNotRegular);
    throw EIniFileException(Message + QStringLiteral("QSettings cannot read it"), ieSystem);
}

// QSettings would wait for ever on a FIFO and read a device without end:
// anything but a regular file is refused before it is opened. A missing
// one is no error.
void CheckRegular(const QString& AFrom) {
    struct stat St {};
    if (::stat(QFile::encodeName(AFrom).constData(), &St) == 0 && !S_ISREG(St.st_mode))
        throw EIniFileException(QStringLiteral("Unable to read %1: not a regular file").arg(AFrom), ieNotRegular);
}

// Every key of the source with its value, and why each value QSettings
// could not decode was not.
struct TSourceKeys {
    QList<TQSettingsKey> Keys;
    QHash<QString, QString> Undecoded;
};

TSourceKeys ReadSource(const QString& AFrom, const QSettings& ASource) {
    TSourceKeys Read;
    // QSettings knows how reading went once it has read the keys.
    const QStringList Paths = ASource.allKeys();
    if (ASource.status() == QSettings::AccessError) FailToRead(AFrom);
    Read.Keys.reserve(Paths.size());
    QStringList Invalid;
    for (const QString& Path : Paths) {
        Read.Keys.append({Path, ASource.value(Path)});
        if (!Read.Keys.back().Value.isValid()) Invalid << Path;
    }
    const QHash<QString, QString> Types = velkor::values::UndecodedValues(AFrom, Invalid);
    for (auto It = Types.cbegin(); It != Types.cend(); ++It)
        Read.Undecoded.insert(It.key(), It->isEmpty() ? QStringLiteral("a value QSettings cannot decode in this program")
                                                      : QStringLiteral("a value of type %1, which QSettings cannot "
                                                                       "decode in this program: register the type "
                                                                       "before the import")
                                                            .arg(*It));
    return Read;
}

// Writes each key where the target's own file still lacks it at the moment
// of the write, with the merge records a dialog's save uses: a key another
// program wrote meanwhile is kept.
void WriteMissing(TIniFile& ATo, const std::vector<TIniWrite>& AWrites, TImportResult& AResult) {
    if (AWrites.empty()) return;
    std::vector<velkor::ini::TIniMerge> Merges(AWrites.size());
    std::vector<velkor::ini::TMergedWrite> Merged;
    Merged.reserve(AWrites.size());
    for (std::size_t I = 0; I < AWrites.size(); ++I) {
        const TIniWrite& W = AWrites[I];
        velkor::ini::SetMerge(Merges[I], W.Value, std::nullopt);
        Merged.push_back({&W.Section, &W.Ident, W.Value, false, &Merges[I]});
    }
    velkor::ini::WriteMerged(ATo, Merged);
    for (std::size_t I = 0; I < AWrites.size(); ++I) {
        if (Merges[I].Kept)
            ++AResult.Kept;
        else if (!Merges[I].Absent)
            ++AResult.Imported;
        else  // checked before, so only a change of the file meanwhile
            AResult.Skipped << AWrites[I].Section + u'/' + AWrites[I].Ident + QStringLiteral(": the file refused it");
    }
}

}  // namespace

TImportResult velkor::ImportQSettings(const QString& AFrom, TIniFile& ATo) { return ImportQSettings(AFrom, ATo, {}); }

TImportResult velkor::ImportQSettings(const QString& AFrom, TIniFile& ATo, const TImportMigration& AMigrate) {
    TImportResult Result;
    CheckRegular(AFrom);
    // An object of our own, which reads the file as it is on disk; it writes
    // nothing, since nothing is set through it.
    const QSettings Source(AFrom, QSettings::IniFormat);
    const TSourceKeys Read = ReadSource(AFrom, Source);

    std::vector<TIniWrite> Writes;
    // Each name as the file matches it, and QSettings' key that has it: the first.
    QHash<QString, QString> Taken;
    {
        ATo.BeginReads();
        const auto EndReads = qScopeGuard([&ATo] { ATo.EndReads(); });
        TNamer Namer;
        const auto Import = [&](const TQSettingsKey& AKey) {
            const QString& Path = AKey.Path;
            const TName Name = Namer.Of(Path);
            const auto Skip = [&](const QString& AWhy) {
                Result.Skipped << Name.Section + u'/' + Name.Key + QStringLiteral(": ") + AWhy;
            };
            if (const QString Why = TIniFile::Refusal(Name.Section, Name.Key, QString()); !Why.isEmpty())
                return Skip(Why);
            const values::TImportedValue Value = values::ImportedValue(AKey.Value);
            if (!Value.Text) return Skip(Value.Why);
            if (const QString Why = TIniFile::Refusal(Name.Section, Name.Key, *Value.Text); !Why.isEmpty())
                return Skip(Why);
            if (!ini::EncodingHolds(ATo, Name.Section) || !ini::EncodingHolds(ATo, Name.Key) ||
                !ini::EncodingHolds(ATo, *Value.Text))
                return Skip(QStringLiteral("a character cannot be stored in the encoding of %1").arg(ATo.FileName()));
            if (const auto Kept = Taken.constFind(Name.Match); Kept != Taken.cend())
                return Skip(QStringLiteral("QSettings' key \"%1\" is the same key to Velkor as \"%2\", which is kept")
                                .arg(Path, *Kept));
            Taken.insert(Name.Match, Path);
            // The user's own file decides: an administrator's default is no
            // value the user chose, and a locked key would refuse the batch.
            const ini::TKeyLayers Layers = ini::ReadLayers(ATo, Name.Section, Name.Key);
            if (Layers.Locked) return Skip(QStringLiteral("a system file locks the key"));
            if (Layers.User) {
                ++Result.Kept;
                return;
            }
            Writes.push_back({Name.Section, Name.Key, *Value.Text});
        };
        for (const TQSettingsKey& Key : Read.Keys) {
            if (const auto Why = Read.Undecoded.constFind(Key.Path); Why != Read.Undecoded.cend()) {
                const TName Name = Namer.Of(Key.Path);
                Result.Skipped << Name.Section + u'/' + Name.Key + QStringLiteral(": ") + *Why;
                continue;
            }
            if (!AMigrate) {
                Import(Key);
                continue;
            }
            for (const TQSettingsKey& Migrated : AMigrate(Key)) Import(Migrated);
        }
    }
    if (Source.status() == QSettings::FormatError)
        Result.Skipped << AFrom + QStringLiteral(": QSettings found lines it could not read; the keys it read are imported");
    WriteMissing(ATo, Writes, Result);
    return Result;
}
