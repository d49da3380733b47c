#pragma once
// What the parameter sets ask of the system files beneath a settings file:
// the administrator's value of a key, which stands in for the form's
// default. Shared through the internal engine target; never installed.
#include <velkor/IniFiles.h>

#include <QString>
#include <optional>

namespace velkor::ini {

// What each layer gives one key.
struct TKeyLayers {
    std::optional<QString> User;    // the user's file alone
    std::optional<QString> System;  // the system files': the administrator's default, or a locked key's value
    bool Locked = false;            // the key reads System, whatever User holds
};

// The key's layers. Without system files, only User. Reads the files, as a
// read of a key would. With AShownOnly, System is left out where the user's
// value stands: all a load needs, at half the look-ups.
VELKOR_API TKeyLayers ReadLayers(TIniFile& AFile, const QString& ASection, const QString& AIdent,
                                 bool AShownOnly = false);
// Whether the file has system files at all: without them a set need not
// ask for the layers.
VELKOR_API bool HasSystemFiles(const TIniFile& AFile);

}  // namespace velkor::ini
