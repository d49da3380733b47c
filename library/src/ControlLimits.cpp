#include "ControlLimits.h"

#include <QLineEdit>
#include <QMetaProperty>
#include <memory>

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
    if (AEdit->inputMask().isEmpty()) return AText.left(AEdit->maxLength());
    // A mask rewrites text in ways only a line edit knows: ask a scratch one
    // with the same mask. Rare, so its cost does not matter.
    QLineEdit Scratch;
    Scratch.setMaxLength(AEdit->maxLength());
    Scratch.setInputMask(AEdit->inputMask());
    Scratch.setText(AText);
    return Scratch.text();
}

QVariant Bounded(const QObject* ACtrl, QVariant AValue, const char* AMinimum, const char* AMaximum) {
    const QVariant Min = Read(ACtrl, AMinimum), Max = Read(ACtrl, AMaximum);
    if (AValue.metaType().id() == QMetaType::Double) {
        const QVariant Decimals = Read(ACtrl, "decimals");
        if (Decimals.isValid())
            AValue = QString::number(AValue.toDouble(), 'f', Decimals.toInt()).toDouble();
    }
    if (Max.isValid() && QVariant::compare(AValue, Max) == QPartialOrdering::Greater) AValue = Max;
    if (Min.isValid() && QVariant::compare(AValue, Min) == QPartialOrdering::Less) AValue = Min;
    return AValue;
}

}  // namespace velkor
