#pragma once
// A widget's bound value: the set core's value skeleton with the glue to a
// widget, which it holds by a guarded pointer. It points at neither its
// public parameter nor its set: the set hands it the parameter's default,
// whose home is the parameter's public fields, whenever it asks it anything.
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

#include <velkor/uVelkor.h>

#include "Marks.h"
#include "ShownValue.h"

class QWidget;

namespace velkor {

// A parameter's default as its public fields hold it.
struct TParamDefault {
    TDefaultType Type = dtInteger;
    int Integer = 0;
    QString String;
    bool Boolean = false;

    static TParamDefault Of(const TParam& AParam) {
        return {AParam.DefaultType(), AParam.DefaultInteger(), AParam.DefaultString(), AParam.DefaultBoolean()};
    }
    // Into the parameter's fields, through its setters.
    void ApplyTo(TParam& AParam) const;
    bool operator==(const TParamDefault&) const = default;
};

class TWidgetValue : public core::TShownValue {
public:
    explicit TWidgetValue(TWinControl* ACtrl) : FCtrl(ACtrl) {}
    // Gives back the controls a lock disabled (uLocks.cpp).
    ~TWidgetValue() override;

    bool Live() const override { return !FCtrl.isNull(); }
    QString ControlName() const override {
        return FCtrl ? kinds::TControlName{FCtrl->objectName(), QLatin1String(FCtrl->metaObject()->className())}.Text()
                     : QString();
    }
    // The control's user property, whose change signal every kind but a few has.
    void Watch(QObject* AReceiver, const QMetaMethod& ASlot) override;
    // Disables the controls, and their buddy labels, for a lock (uLocks.cpp).
    void ShowLocked(bool ALocked) override;

    // Takes the parameter's default as its fields give it now; asked each
    // time the set looks at the value, so mostly nothing changed.
    void TakeDefault(const TParam& AParam) {
        if (FGiven && FGiven->Type == AParam.DefaultType() && FGiven->Integer == AParam.DefaultInteger() &&
            FGiven->Boolean == AParam.DefaultBoolean() && SameString(FGiven->String, AParam.DefaultString()))
            return;
        FGiven = TParamDefault::Of(AParam);
        FDefault = DefaultText(*FGiven);
    }
    // The parameter's default for one given in stored form: iniDefault, or
    // what the control shows when its form is bound.
    virtual TParamDefault DefaultFor(const QString& AStored) const { return {dtString, 0, AStored, false}; }
    // The widgets a user changes the value with: the control, or a choice's buttons.
    virtual QList<QWidget*> Controls() const { return {FCtrl.data()}; }

protected:
    // Whether two texts are the same: mostly one shared copy, told apart
    // without comparing characters, since the set asks this of every value
    // each time it looks at it.
    static bool SameString(const QString& A, const QString& B) {
        return A.size() == B.size() && (A.constData() == B.constData() || A == B);
    }
    // The default in stored form, as the parameter's fields give it.
    virtual QString DefaultText(const TParamDefault& ADefault) const;
    TWinControl* Ctrl() const { return FCtrl.data(); }

    QPointer<TWinControl> FCtrl;
    std::optional<TParamDefault> FGiven;  // what FDefault was made from
};

}  // namespace velkor
