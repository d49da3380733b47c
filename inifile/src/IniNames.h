#pragma once
// What another part of this tree asks of the file's rules before it writes
// many keys at once: which names the file takes for one, and which texts the
// file's encoding holds. Shared through the internal engine target; never
// installed, and no promise to programs outside this tree.
#include <velkor/IniFiles.h>

#include <QString>
#include <QStringView>

namespace velkor::ini {

// The one form of every name the file takes for this one: blanks at either
// end dropped and ASCII letters folded, as sections and keys are matched.
VELKOR_API QString MatchedName(QStringView AName);
// Whether the file's encoding, as the file stands now, holds every character
// of AText: a file that is not UTF-8 or UTF-16 holds fewer. Reads the file,
// as a read of a key would.
VELKOR_API bool EncodingHolds(TIniFile& AFile, const QString& AText);

// Why a file name cannot name a settings file (it holds a NUL); empty when
// it can. TIniFile refuses such a name; a front end asks first, to report it.
VELKOR_API QString FileNameRefusal(const QString& AName);

}  // namespace velkor::ini
