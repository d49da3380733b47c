#pragma once
/// @file
/// Taking over a settings file that QSettings wrote, once, so that a program
/// moving to Velkor keeps every setting its users made.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include <velkor/Export.h>
#include <velkor/IniFiles.h>

/// What ImportQSettings did.
struct TImportResult {
    int Imported = 0;     ///< keys written into the target
    int Kept = 0;         ///< keys the target already held, or got meanwhile from another program: left as they are
    QStringList Skipped;  ///< one "Section/Key: why" for each key not imported
};

/// One key of a QSettings file, as QSettings names and reads it.
struct TQSettingsKey {
    QString Path;    ///< its groups and name joined by `/`: `Editor/Font/Size`, `Key` outside any group
    QVariant Value;  ///< what QSettings::value gives for it
};

/// A program's own migration, asked once for each key of the source: the
/// keys to import in its stead. The key itself imports it as it is; another
/// Path renames it, several keys split it, another Value converts it (a
/// QString is stored as text), none leaves it out.
using TImportMigration = std::function<QList<TQSettingsKey>(const TQSettingsKey& AKey)>;

namespace velkor {

/// Reads the QSettings INI file AFrom with QSettings and writes each of its keys
/// into ATo, in the stored form Velkor's controls read, as one atomic write.
///
/// A key's first group is its section, the rest of its path, joined with `/`,
/// its key; keys outside any group go to section `General`. Text is stored as
/// a line edit stores it, text with a line break as a multi-line text control
/// does; lists, Booleans, numbers, colours, fonts, dates, times, URLs and key
/// sequences in the forms their controls store; a registered enum or flags
/// type as its integer; sizes, points and rectangles as values::SizeText,
/// PointText and RectText write them; bytes that are no text as
/// values::BytesText writes them; an invalid value as an empty one.
///
/// Each key is written only where ATo's own file lacks it at the moment of
/// the write, so a second import writes nothing, and a value another program
/// wrote during the import stays; both count as TImportResult::Kept. A value
/// of its system files is no reason to keep one. A key that cannot be
/// imported (a name the file cannot hold, a value QSettings cannot decode in
/// this program, a type with no stored form, text holding NUL, a character
/// the target's encoding cannot hold, a name Velkor matches with an earlier
/// key's, a key a system file locks) is reported in TImportResult::Skipped.
/// AFrom is only read; a missing AFrom imports nothing. Throws
/// EIniFileException, naming AFrom, when it is no regular file (a FIFO, a
/// device, a folder) and when QSettings cannot read it, and when the write
/// fails, which leaves ATo as it was.
VELKOR_API TImportResult ImportQSettings(const QString& AFrom, TIniFile& ATo);

/// The same, with the program's own migration AMigrate asked for each key
/// QSettings could decode; a key it leaves out is not listed in Skipped.
VELKOR_API TImportResult ImportQSettings(const QString& AFrom, TIniFile& ATo, const TImportMigration& AMigrate);

}  // namespace velkor
