#include <velkor/ImportQSettings.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSettings>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "IniNames.h"
#include "IniSystem.h"
#include "ImportedValue.h"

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

}  // namespace

TImportResult velkor::ImportQSettings(const QString& AFrom, TIniFile& ATo) {
    TImportResult Result;
    // An object of our own, which reads the file as it is on disk; it writes
    // nothing, since nothing is set through it.
    const QSettings Source(AFrom, QSettings::IniFormat);
    // QSettings knows how reading went once it has read the keys.
    const QStringList Paths = Source.allKeys();
    if (Source.status() == QSettings::AccessError) FailToRead(AFrom);

    std::vector<TIniWrite> Writes;
    // Each name as the file matches it, and QSettings' key that has it: the first.
    QHash<QString, QString> Taken;
    {
        ATo.BeginReads();
        const auto EndReads = qScopeGuard([&ATo] { ATo.EndReads(); });
        TNamer Namer;
        for (const QString& Path : Paths) {
            const TName Name = Namer.Of(Path);
            const auto Skip = [&](const QString& AWhy) {
                Result.Skipped << Name.Section + u'/' + Name.Key + QStringLiteral(": ") + AWhy;
            };
            if (const QString Why = TIniFile::Refusal(Name.Section, Name.Key, QString()); !Why.isEmpty()) {
                Skip(Why);
                continue;
            }
            const values::TImportedValue Value = values::ImportedValue(Source.value(Path));
            if (!Value.Text) {
                Skip(Value.Why);
                continue;
            }
            if (const QString Why = TIniFile::Refusal(Name.Section, Name.Key, *Value.Text); !Why.isEmpty()) {
                Skip(Why);
                continue;
            }
            if (!ini::EncodingHolds(ATo, Name.Section) || !ini::EncodingHolds(ATo, Name.Key) ||
                !ini::EncodingHolds(ATo, *Value.Text)) {
                Skip(QStringLiteral("a character cannot be stored in the encoding of %1").arg(ATo.FileName()));
                continue;
            }
            if (const auto Kept = Taken.constFind(Name.Match); Kept != Taken.cend()) {
                Skip(QStringLiteral("QSettings' key \"%1\" is the same key to Velkor as \"%2\", which is kept")
                         .arg(Path, *Kept));
                continue;
            }
            Taken.insert(Name.Match, Path);
            // The user's own file decides: an administrator's default is no
            // value the user chose, and a locked key would refuse the batch.
            const ini::TKeyLayers Layers = ini::ReadLayers(ATo, Name.Section, Name.Key);
            if (Layers.Locked) {
                Skip(QStringLiteral("a system file locks the key"));
                continue;
            }
            if (Layers.User) {
                ++Result.Kept;
                continue;
            }
            Writes.push_back({Name.Section, Name.Key, *Value.Text});
        }
    }
    if (Source.status() == QSettings::FormatError)
        Result.Skipped << AFrom + QStringLiteral(": QSettings found lines it could not read; the keys it read are imported");
    if (!Writes.empty()) ATo.WriteBatch(Writes);
    Result.Imported = static_cast<int>(Writes.size());
    return Result;
}
