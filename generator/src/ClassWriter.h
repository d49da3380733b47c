#pragma once
// Writes a settings class: a header with one typed getter and setter per
// setting, and the source that reads and writes them through the stored forms.
#include <QString>
#include <vector>

#include "SettingsModel.h"

namespace velkor::gen {

struct TClassText {
    QString Header;
    QString Source;
};

// AForm names the form in comments; AHeaderName is the header's file name,
// which the source includes.
TClassText WriteClass(const QString& AClass, const QString& AForm, const QString& AHeaderName,
                      const std::vector<TSetting>& ASettings);

}  // namespace velkor::gen
