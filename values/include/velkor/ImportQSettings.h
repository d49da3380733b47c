#pragma once
/// @file
/// Taking over a settings file that QSettings wrote, once, so that a program
/// moving to Velkor keeps every setting its users made.
#include <QString>
#include <QStringList>

#include <velkor/Export.h>
#include <velkor/IniFiles.h>

/// What ImportQSettings did.
struct TImportResult {
    int Imported = 0;     ///< keys written into the target
    int Kept = 0;         ///< keys the target already held, left as they were
    QStringList Skipped;  ///< one "Section/Key: why" for each key not imported
};

namespace velkor {

/// Reads the QSettings INI file AFrom with QSettings and writes each of its keys
/// into ATo, in the stored form Velkor's controls read, as one atomic write.
///
/// A key's first group is its section, the rest of its path, joined with `/`,
/// its key; keys outside any group go to section `General`. Text is stored as
/// a line edit stores it, text with a line break as a multi-line text control
/// does; lists, Booleans, numbers, colours, fonts, dates, times, URLs and key
/// sequences in the forms their controls store; an invalid value as an empty
/// one. Keys ATo's own file already holds are kept as they are, so a second
/// import writes nothing; a value of its system files is no reason to keep
/// one. A key that cannot be imported (a name the file cannot hold, a type
/// with no stored form, text holding NUL, a character the target's encoding
/// cannot hold, a name Velkor matches with an earlier key's, a key a system
/// file locks) is reported in
/// TImportResult::Skipped. AFrom is only read; a missing AFrom imports nothing.
/// Throws EIniFileException, naming AFrom, when QSettings cannot read it, and
/// when the write fails, which leaves ATo as it was.
VELKOR_API TImportResult ImportQSettings(const QString& AFrom, TIniFile& ATo);

}  // namespace velkor
