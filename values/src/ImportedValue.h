#pragma once
// A value as QSettings gives it back, in the stored form of the control that
// would show it. Internal to the values library.
#include <QString>
#include <QVariant>
#include <optional>

namespace velkor::values {

// The stored text, or why the value has none.
struct TImportedValue {
    std::optional<QString> Text;
    QString Why;
};

TImportedValue ImportedValue(const QVariant& AValue);

}  // namespace velkor::values
