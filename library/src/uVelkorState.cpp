// What a dialog asks of its parameter set: whether anything changed, whether
// everything shows its default, restoring defaults, and following the file as
// other programs change it. The set core does the work; this is the widget
// side of it, the change signals.
#include <velkor/uVelkor.h>

#include "uVelkorPrivate.h"

#include <QMetaMethod>

using velkor::TVelkorPrivate;

void TVelkor::ControlChanged() {
    if (!FPrivate->Quiet()) emit Changed();
}

void TVelkor::connectNotify(const QMetaMethod& ASignal) {
    QObject::connectNotify(ASignal);
    if (FPrivate->FWatching || ASignal != QMetaMethod::fromSignal(&TVelkor::Changed)) return;
    FPrivate->FWatching = true;
    for (TParam* Param : FParamList) FPrivate->Watch(Param);
}

void TVelkorPrivate::Watch(TParam* AParam) {
    if (!FWatching) return;
    static const QMetaMethod Slot = [] {
        const QMetaObject& Meta = TVelkor::staticMetaObject;
        return Meta.method(Meta.indexOfMethod("ControlChanged()"));
    }();
    AParam->Watch(&Q, Slot);
}

bool TVelkor::HasChanged() const { return FPrivate->HasChanged(); }

bool TVelkor::IsDefault() const { return FPrivate->IsDefault(); }

void TVelkor::RestoreDefaults() {
    if (FPrivate->RestoreDefaults()) emit Changed();
}

void TVelkor::SetFollowFile(bool val) { FPrivate->SetFollowFile(val); }
