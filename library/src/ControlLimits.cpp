#include "ControlLimits.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMetaProperty>

namespace velkor {

namespace {

// The property's value, or an invalid variant where the class has none.
QVariant Read(const QObject* AObject, const char* AName) {
    const QMetaObject* Meta = AObject->metaObject();
    const int Index = Meta->indexOfProperty(AName);
    return Index < 0 ? QVariant() : Meta->property(Index).read(AObject);
}

}  // namespace

QString LineEditWouldHold(const QLineEdit* AEdit, const QString& AText) {
    if (AEdit->inputMask().isEmpty()) return values::LineText(AText, AEdit->maxLength());
    // A mask rewrites text in ways only a line edit knows: ask a scratch one
    // with the same mask. Rare, so its cost does not matter.
    QLineEdit Scratch;
    Scratch.setMaxLength(AEdit->maxLength());
    Scratch.setInputMask(AEdit->inputMask());
    Scratch.setText(AText);
    return Scratch.text();
}

values::TIntegerLimits IntegerLimits(const QObject* ACtrl) {
    values::TIntegerLimits Limits;
    if (const QVariant Min = Read(ACtrl, "minimum"); Min.isValid()) Limits.Minimum = Min.toInt();
    if (const QVariant Max = Read(ACtrl, "maximum"); Max.isValid()) Limits.Maximum = Max.toInt();
    return Limits;
}

values::TDoubleLimits DoubleLimits(const QObject* ACtrl) {
    values::TDoubleLimits Limits;
    if (const QVariant Min = Read(ACtrl, "minimum"); Min.isValid()) Limits.Minimum = Min.toDouble();
    if (const QVariant Max = Read(ACtrl, "maximum"); Max.isValid()) Limits.Maximum = Max.toDouble();
    if (const QVariant Decimals = Read(ACtrl, "decimals"); Decimals.isValid()) Limits.Decimals = Decimals.toInt();
    return Limits;
}

QStringList ComboItems(const QComboBox* ACombo) {
    QStringList Items;
    Items.reserve(ACombo->count());
    for (int I = 0; I < ACombo->count(); ++I) Items << ACombo->itemText(I);
    return Items;
}

QVariant DynamicProperty(const QObject* ACtrl, const char* AName) {
    return ACtrl->dynamicPropertyNames().contains(AName) ? ACtrl->property(AName) : QVariant();
}

}  // namespace velkor
