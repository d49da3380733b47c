#pragma once
// Values of a QSettings file that QSettings could not decode in this
// process: an `@Variant(...)` of a type nobody registered here (an enum
// stored with QVariant::fromValue, say) reads back as an invalid value, as
// `@Invalid()` does. Internal to the values library.
#include <QHash>
#include <QString>
#include <QStringList>

namespace velkor::values {

// Of APaths, keys whose values QSettings gave back invalid, those that hold
// a value QSettings could not decode, each with the type name it stores (an
// empty text where none can be read).
QHash<QString, QString> UndecodedValues(const QString& AFrom, const QStringList& APaths);

}  // namespace velkor::values
