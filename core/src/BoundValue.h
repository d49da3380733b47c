#pragma once
// What a parameter set asks of one bound control, whatever toolkit draws it:
// a widget kind and a Qt Quick kind answer the same questions, so that the
// set's loading, saving, merging and following are written once. Only what
// the set core calls is here; a question the set asks later is added here,
// and answered by the kinds, never by the public classes.
#include <QString>
#include <optional>

class QMetaMethod;
class QObject;

namespace velkor::core {

class TBoundValue {
public:
    virtual ~TBoundValue() = default;
    // Bound to a control that still exists.
    virtual bool Live() const = 0;
    // The control's value in stored form; nothing for a value that is not saved.
    virtual std::optional<QString> Stored() const = 0;
    // Shows a stored text, or the default where it is absent or does not
    // convert, as a load does; false, with nothing shown, for a value that is
    // not loaded.
    virtual bool ShowStored(const std::optional<QString>& AText) = 0;
    // What ShowStored(AText) would make the control show, in stored form,
    // without touching it; nothing where that cannot be told beforehand.
    virtual std::optional<QString> WouldShow(const std::optional<QString>& AText) const = 0;
    // Calls ASlot, a slot of AReceiver taking no arguments, each time the
    // control's value changes.
    virtual void Watch(QObject* AReceiver, const QMetaMethod& ASlot) = 0;
    // A system file locks the value (or no longer does): a locked control is
    // not to be enabled. Told by a load that finds the key locked, and by the
    // next that finds it free.
    virtual void ShowLocked(bool /*ALocked*/) {}
    // The control as messages name it; empty where there is none.
    virtual QString ControlName() const { return QString(); }
};

}  // namespace velkor::core
