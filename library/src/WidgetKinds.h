#pragma once
// The widget side of the kinds: finds a widget's kind in the one table and
// makes the parameter that adapts it; the radio buttons of a choice; the
// limits a widget's properties give; the children of a form in the order a
// user sees them.
#include <QList>
#include <QString>
#include <memory>

#include <velkor/uVelkor.h>

#include "Kinds.h"

class QAbstractButton;
class QObject;

namespace velkor {

// A new, unbound parameter of the kind that binds ACtrl; nothing, with AWhy
// saying why, where none does.
std::unique_ptr<TParam> NewWidgetParam(TWinControl* ACtrl, QString& AWhy);

// The codec the widget's value is stored by; nullptr where the widget binds
// as no kind.
const kinds::TCodec* WidgetCodec(const TWinControl* ACtrl);

// The limits the widget's properties give a value of the form, by the names
// its kind in the table gives them (those of Qt's widget of that form for a
// widget of the application's own).
kinds::TLimits WidgetLimits(const QObject* ACtrl, kinds::TForm AForm);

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

// The objects a walk of the form visits under AParent, in the order a user
// sees them: a tab widget's, stacked widget's or tool box's pages in index
// order first, then its other children.
QList<QObject*> FormChildren(QObject* AParent);

}  // namespace velkor
