#pragma once
// The names a generated class declares, and the rule each must keep: an
// identifier C++20 takes, that no compiler dialect, common header or the
// class itself already gives a meaning. A name that breaks it would fail the
// build of the generated code, or change what it means, far from the form.
#include <QString>
#include <QStringList>
#include <vector>

#include "SettingsModel.h"

namespace velkor::gen {

// What the class declares for a setting named AName, each with what it is:
// the getter, the setter, the lock query and the change signal (kept free
// for it, so that adding it breaks no form).
struct TMember {
    QString Name;
    const char* What;  // "getter", ...
};
std::vector<TMember> MembersOf(const QString& AName);

// Why AName cannot name the class or what it declares ("is a C++20
// keyword"), or an empty text when it can.
QString NameProblem(const QString& AName);

// A setting whose names cannot be written: its index and the reason.
struct TNameClash {
    std::size_t Index;
    QString Why;
};
// Every setting, in order, whose names break the rule, are the class's own
// or another setting's, for a class named AClass.
std::vector<TNameClash> NameClashes(const std::vector<TSetting>& ASettings, const QString& AClass);

}  // namespace velkor::gen
