#pragma once
// Writes a settings class: a header with one typed getter and setter per
// setting, and the source that reads and writes them through the stored forms.
#include <QString>
#include <QStringList>
#include <vector>

#include "SettingsModel.h"

namespace velkor::gen {

struct TClassText {
    QString Header;
    QString Source;
};

// AHeaderName is the header's file name, which the source includes: the
// caller checks it is a plain file name.
TClassText WriteClass(const QString& AClass, const QString& AHeaderName, const std::vector<TSetting>& ASettings);

// One message per setting holding a number no C++ literal of its type can
// give, or that its control would not accept ("control "X" of class Y: why").
QStringList Unwritable(const std::vector<TSetting>& ASettings);

}  // namespace velkor::gen
