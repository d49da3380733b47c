// What a program calls on the parameter kinds beyond edits and check boxes:
// their readers and setters. What the set asks of them is their bound value's
// (WidgetAdapters.cpp).
#include <velkor/uParamKinds.h>

#include <QComboBox>
#include <QMetaProperty>

#include <velkor/StoredValues.h>

#include "ParamPrivate.h"

namespace {

namespace values = velkor::values;

// The control's user property; invalid without a control.
QVariant UserValue(const TWinControl* ACtrl) {
    // An invalid QVariant converts to 0 and to false, so the readers below need no null check of
    // their own.
    return ACtrl ? ACtrl->metaObject()->userProperty().read(ACtrl) : QVariant();
}

}  // namespace

QString TValueParam::AsString() const {
    const velkor::TWidgetValue* Value = velkor::ValueOf(*this);
    // Gives a null QString when there is no bound value or no control, which isEmpty() can't tell
    // from a stored empty text.
    return Value && Ctrl() ? Value->StoredValue() : QString();
}

void TValueParam::SetString(const QString& val) {
    if (velkor::TWidgetValue* Value = velkor::ValueOf(*this); Value && Ctrl()) Value->SetStoredValue(val);
}

int TIntegerParam::AsInteger() const { return UserValue(Ctrl()).toInt(); }

void TIntegerParam::SetInteger(int val) {
    // On a control whose class has no user property, write() returns false and nothing changes.
    if (Ctrl()) Ctrl()->metaObject()->userProperty().write(Ctrl(), val);
}

bool TBooleanParam::AsBoolean() const { return UserValue(Ctrl()).toBool(); }

void TBooleanParam::SetBoolean(bool val) { SetString(values::BooleanText(val)); }

int TComboParam::AsInteger() const {
    const auto* Combo = qobject_cast<const QComboBox*>(Ctrl());
    // The result is -1 both without a combo box and for a combo box with nothing selected.
    return Combo ? Combo->currentIndex() : -1;
}

void TComboParam::SetInteger(int val) {
    if (auto* Combo = qobject_cast<QComboBox*>(Ctrl())) Combo->setCurrentIndex(val);
}

// The qualified call reaches the inherited reader; unqualified, it would call this method again
// without end. SetString mirrors it, escaping before the text is stored.
QString TTextParam::AsString() const { return values::UnescapeLines(TValueParam::AsString()); }

void TTextParam::SetString(const QString& val) { TValueParam::SetString(values::EscapeLines(val)); }

QString velkor::EscapeLines(const QString& AText) { return values::EscapeLines(AText); }

QString velkor::UnescapeLines(const QString& AText) { return values::UnescapeLines(AText); }

std::unique_ptr<TValueParam> velkor::NewValueParam(TWinControl* ACtrl) {
    QString Why;
    std::unique_ptr<TParam> Param = NewWidgetParam(ACtrl, Why);
    auto* Value = dynamic_cast<TValueParam*>(Param.get());
    // When the cast fails, Param still owns the object and frees it on return. Ownership moves
    // over only after the cast has succeeded.
    if (!Value) return nullptr;
    Param.release();
    return std::unique_ptr<TValueParam>(Value);
}
