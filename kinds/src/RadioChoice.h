#pragma once
// One key for a choice of radio buttons, for every toolkit: stored as the
// checked button's value (its iniValue or Velkor.value, else its name); a
// stored name still selects its button; none checked is a value of its own
// where it is the default; of the two buttons one change of choice toggles,
// only the one checked counts. A toolkit's bound value implements
// TRadioButtons (how it finds the buttons, reads and checks one) and hands
// its value's questions to the functions here.
#include <QList>
#include <QString>
#include <optional>

#include "Kinds.h"

class QObject;
class QMetaMethod;

namespace velkor::kinds {

class TRadioButtons {
public:
    // The buttons of the choice, in the form's order.
    virtual QList<QObject*> Buttons() const = 0;
    // What the button stores when checked.
    virtual QString ValueOf(const QObject* AButton) const = 0;
    // Checks or unchecks the button, as the toolkit lets the last one of a
    // choice be unchecked.
    virtual void SetChecked(QObject* AButton, bool AChecked) const = 0;

protected:
    ~TRadioButtons() = default;
};

namespace radio {

// The checked button's value; empty where none is checked.
QString Stored(const TRadioButtons& AChoice);
// The value a stored text selects; ADefault: the choice's default, in stored form.
std::optional<QString> Converted(const TRadioButtons& AChoice, const QString& AText, const QString& ADefault);
// Checks the button AText selects; false, with nothing changed, where it selects none.
bool Show(const TRadioButtons& AChoice, const QString& AText, const QString& ADefault);
// The buttons' values; a file written before the values names the button.
TLimits Limits(const TRadioButtons& AChoice);
// Calls ASlot of AReceiver when a button becomes checked.
void Watch(const TRadioButtons& AChoice, QObject* AReceiver, const QMetaMethod& ASlot);

}  // namespace radio

}  // namespace velkor::kinds
