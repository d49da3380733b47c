#pragma once
// The local file a settings form's fileName or system file names.
#include <QString>
#include <optional>

namespace velkor::quick {

// The local file a fileName names: a path (a relative one from the current
// folder), or a file: URL of this machine, whose name the engine takes (no
// NUL). Anything else is some other place, or no file's name, which is never
// read or written; AWhy then says what it is.
std::optional<QString> LocalPathOf(const QString& AText, QString& AWhy);

}  // namespace velkor::quick
