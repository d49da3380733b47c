#pragma once
// The widget side of the kinds: finds a widget's kind in the one table and
// makes the bound value that adapts it, the set core's one view of the
// control; the radio buttons of a choice; the limits a widget's properties
// give; the children of a form in the order a user sees them.
#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

#include <velkor/uVelkor.h>

#include "BoundValue.h"
#include "Kinds.h"
#include "SetCore.h"

class QAbstractButton;
class QObject;

namespace velkor {

class TWidgetValue;

// What a parameter holds beyond the fields its class shows: its bound value,
// the set core's view of its control, together with what the set that holds
// it keeps of the binding. Made afresh by each Binding, as the kind the
// parameter and its control are.
class TParamPrivate : public core::TBoundValue {
public:
    static TParamPrivate& Of(const TParam& AParam) { return *AParam.FPrivate; }
    // Binds the parameter anew: its bound value for its class and control
    // now, keeping the set that holds it.
    static void Rebind(TParam& AParam);
    // What a new parameter, bound to nothing, holds.
    static std::unique_ptr<TParamPrivate> Unbound();

    // The kind's own answers; nullptr for a parameter the set passes by (no
    // control, a class derived from an edit's or check box's, a kind of the
    // program's own).
    virtual TWidgetValue* Value() { return nullptr; }

    core::TBinding Binding;
    // The set whose list holds the parameter: told when it is bound anew.
    QPointer<TVelkor> Set;
};

// A widget kind's answers to the set core, read from the parameter's control
// and defaults.
class TWidgetValue : public TParamPrivate {
public:
    explicit TWidgetValue(TParam& AParam) : FParam(AParam) {}
    // Gives back the controls a lock disabled (uLocks.cpp).
    ~TWidgetValue() override;

    TWidgetValue* Value() override { return this; }
    bool Live() const override { return FParam.Ctrl() != nullptr; }
    // As the default type gives it.
    QString Default() const override;
    // As a text default.
    void SetDefault(const QString& AStored) override;
    kinds::TLimits Limits() const override { return {}; }
    // The control's user property, whose change signal every kind but a few has.
    void Watch(QObject* AReceiver, const QMetaMethod& ASlot) override;
    // Disables the control, its buddy labels or a choice's buttons for a
    // lock (uLocks.cpp).
    void ShowLocked(bool ALocked) override;

protected:
    TWinControl* Ctrl() const { return FParam.Ctrl(); }
    TParam& FParam;
};

// A kind with a stored form of its own: every kind but edits and check
// boxes. What the control shows, in stored form, is its whole value.
class TStoredValue : public TWidgetValue {
public:
    using TWidgetValue::TWidgetValue;

    std::optional<QString> Stored() const override;
    // The text, else the default; where neither converts the control keeps its value.
    bool ShowStored(const std::optional<QString>& AText) override;
    std::optional<QString> WouldShow(const std::optional<QString>& AText) const override;

    // The control's value in stored form; the control is there.
    virtual QString StoredValue() const = 0;
    // Shows the stored value; false, with the control unchanged, where the
    // text does not convert or there is no control.
    virtual bool SetStoredValue(const QString& AText) = 0;
    // The stored form the control would show for AText, within its limits,
    // without touching it; nothing where the text does not convert.
    virtual std::optional<QString> Converted(const QString& AText) const = 0;
};

// The parameter's bound value; nullptr for one the set passes by.
inline TWidgetValue* ValueOf(const TParam& AParam) { return TParamPrivate::Of(AParam).Value(); }
// The same, for a kind with a stored form of its own.
TStoredValue* StoredValueOf(const TParam& AParam);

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
