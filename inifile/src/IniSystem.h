#pragma once
// What the parameter sets ask of the system files beneath a settings file:
// the administrator's value of a key, which stands in for the form's
// default. Shared through the internal engine target; never installed.
#include <velkor/IniFiles.h>

#include <QString>
#include <optional>

namespace velkor::ini {

// The value the system files give the key, without the user's file: the
// most important file that sets it. Nothing without system files. Reads the
// files, as a read of a key would.
VELKOR_API std::optional<QString> SystemValue(TIniFile& AFile, const QString& ASection, const QString& AIdent);

}  // namespace velkor::ini
