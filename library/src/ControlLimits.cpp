#include "ControlLimits.h"

#include <QComboBox>
#include <QLineEdit>

namespace velkor {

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
