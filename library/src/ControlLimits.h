#pragma once
// What a control's own limits make of a value it is given: a line edit's
// maximum length and input mask, a combo box's items, a dynamic property.
// Read from the control without touching it, so that asking never changes
// what it shows.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <velkor/StoredValues.h>

class QComboBox;
class QLineEdit;
class QObject;

namespace velkor {

// The text a line edit would hold after setText(AText).
QString LineEditWouldHold(const QLineEdit* AEdit, const QString& AText);

// The texts of a combo box's items, in order.
QStringList ComboItems(const QComboBox* ACombo);

// The control's dynamic property of that name, or an invalid value. Looks
// among the dynamic properties only: a load asks each control, and most have
// none of that name, which QObject::property finds out only after searching
// every property the class declares.
QVariant DynamicProperty(const QObject* ACtrl, const char* AName);

}  // namespace velkor
