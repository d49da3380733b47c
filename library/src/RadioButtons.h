#pragma once
// Which radio buttons make a widget's choice, and how one is read and
// checked: a group box's own radio buttons, or the buttons of a button group
// that carries a key of its own, wherever they sit.
#include <QList>
#include <QString>

#include <velkor/Controls.h>

class QAbstractButton;
class QObject;

namespace velkor {

// Whether a button group carries a key of its own: its buttons are then its
// choice, wherever they sit.
bool IsMarkedGroup(const QObject* AGroup);
// The buttons of the choice a radio group binds: a group box's own radio
// buttons (not those of a marked button group), or, for a button of a marked
// button group, that group's buttons.
QList<QAbstractButton*> RadioButtonsOf(const TWinControl* ACtrl);
// What a radio button stores when checked: its iniValue, else its name.
QString RadioValue(const QAbstractButton* AButton);
// Checks or unchecks the button; the last checked button of an exclusive
// choice is unchecked with the exclusivity lifted for the moment.
void SetChecked(QAbstractButton* AButton, bool AChecked);

}  // namespace velkor
