#pragma once
// What a parameter holds beyond the fields its class shows: what the set that
// holds it keeps of the binding, the bound value its class and control make
// (none for a parameter the set passes by), and the set, told when the
// parameter is bound anew. The bound value points back at neither.
#include <QPointer>
#include <QString>
#include <memory>

#include <velkor/uVelkor.h>

#include "SetCore.h"
#include "WidgetValue.h"

namespace velkor {

class TParamPrivate {
public:
    static TParamPrivate& Of(const TParam& AParam) { return *AParam.FPrivate; }

    // The bound value for the parameter's class and control now; the
    // binding record starts afresh under its key.
    void Rebind(const TParam& AParam);

    core::TBinding Binding;
    std::unique_ptr<TWidgetValue> Value;
    QPointer<TVelkor> Set;
};

// The parameter's bound value; nullptr for one the set passes by.
inline TWidgetValue* ValueOf(const TParam& AParam) { return TParamPrivate::Of(AParam).Value.get(); }

// A new, unbound parameter of the public class of the kind that binds ACtrl;
// nothing, with AWhy saying why, where none does.
std::unique_ptr<TParam> NewWidgetParam(TWinControl* ACtrl, QString& AWhy);

}  // namespace velkor
