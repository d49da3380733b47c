#pragma once
// What a control's own limits make of a value it is given: a line edit's
// maximum length and input mask, a range, a number of decimals. Worked out
// without touching the control, so that asking never changes what it shows.
#include <QString>
#include <QVariant>

class QLineEdit;
class QObject;

namespace velkor {

// The text a line edit would hold after setText(AText).
QString LineEditWouldHold(const QLineEdit* AEdit, const QString& AText);

// AValue brought inside the control's `minimum`/`maximum` properties (or the
// ones named), where it has them; a double is first rounded to its
// `decimals`, as a double spin box does.
QVariant Bounded(const QObject* ACtrl, QVariant AValue, const char* AMinimum = "minimum",
                 const char* AMaximum = "maximum");

}  // namespace velkor
