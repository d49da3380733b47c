/*
 * Finds the buttons that form one choice and reads or changes a button's state. A button group
 * with a key takes precedence over where its buttons sit, so its buttons are left out of the
 * choice of the box around them.
 */
#include "RadioButtons.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>

#include "ControlLimits.h"
#include "Marks.h"

namespace velkor {

bool IsMarkedGroup(const QObject* AGroup) {
    return AGroup && DynamicProperty(AGroup, kinds::csWidgetMarks.Key).isValid();
}

QList<QAbstractButton*> RadioButtonsOf(const TWinControl* ACtrl) {
    QList<QAbstractButton*> Buttons;
    if (!ACtrl) return Buttons;
    if (const auto* Button = qobject_cast<const QAbstractButton*>(ACtrl); Button && IsMarkedGroup(Button->group()))
        return Button->group()->buttons();
    // Direct children only, so the radio buttons of a nested group box do not join this choice.
    for (QRadioButton* Radio : ACtrl->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (!IsMarkedGroup(Radio->group())) Buttons << Radio;
    return Buttons;
}

QString RadioValue(const QAbstractButton* AButton) {
    // An iniValue that is present but empty counts, and the button then stores the empty text.
    const QVariant Given = DynamicProperty(AButton, kinds::csWidgetMarks.Value);
    return Given.isValid() ? Given.toString() : AButton->objectName();
}

// Qt ignores unchecking the checked button of an exclusive choice, so both kinds of exclusivity
// are switched off around the change, and only those that were on are switched back.
void SetChecked(QAbstractButton* AButton, bool AChecked) {
    if (AChecked || !AButton->isChecked()) {
        AButton->setChecked(AChecked);
        return;
    }
    QButtonGroup* Group = AButton->group();
    const bool GroupExclusive = Group && Group->exclusive();
    const bool AutoExclusive = AButton->autoExclusive();
    if (GroupExclusive) Group->setExclusive(false);
    if (AutoExclusive) AButton->setAutoExclusive(false);
    AButton->setChecked(false);
    if (AutoExclusive) AButton->setAutoExclusive(true);
    if (GroupExclusive) Group->setExclusive(true);
}

}  // namespace velkor
