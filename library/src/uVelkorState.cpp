// What a dialog asks of its parameter set: whether anything changed, whether
// everything shows its default, restoring defaults, and following the file as
// other programs change it. The set core does the work; this is the widget
// side of it, the change signals.
#include <velkor/uVelkor.h>

#include "uVelkorPrivate.h"

#include <QMetaMethod>

using velkor::TVelkorPrivate;

void TVelkor::ControlChanged() {
    if (FPrivate->Quiet()) return;
    emit Changed();
    FPrivate->Recheck();
    FPrivate->FAutoSave.Changed();
}

bool TVelkor::AutoSave() const { return FPrivate->FAutoSave.Enabled(); }

void TVelkor::SetAutoSave(bool val) {
    TVelkorPrivate& D = *FPrivate;
    D.FAutoSave.SetEnabled(val);
    if (!val || D.FWatching) return;
    D.FWatching = true;  // a change is heard of from now on
    for (TParam* Param : FParamList) D.Watch(Param);
}

void TVelkorPrivate::AutoSaved() {
    if (!IniFile()) return;
    try {
        Q.SaveParams();
    } catch (const Exception& E) {
        qWarning("%s", qPrintable(E.Message()));
    }
}

void TVelkor::connectNotify(const QMetaMethod& ASignal) {
    QObject::connectNotify(ASignal);
    TVelkorPrivate& D = *FPrivate;
    const bool Telling = ASignal == QMetaMethod::fromSignal(&TVelkor::hasChangedChanged) ||
                         ASignal == QMetaMethod::fromSignal(&TVelkor::isDefaultChanged);
    if (Telling && !D.FTelling) {
        // Told of from now on: from what they are now.
        D.FTelling = true;
        D.Reassess();
    }
    if (D.FWatching || (!Telling && ASignal != QMetaMethod::fromSignal(&TVelkor::Changed))) return;
    D.FWatching = true;
    for (TParam* Param : FParamList) D.Watch(Param);
}

void TVelkorPrivate::Watch(TParam* AParam) {
    if (!FWatching) return;
    static const QMetaMethod Slot = [] {
        const QMetaObject& Meta = TVelkor::staticMetaObject;
        return Meta.method(Meta.indexOfMethod("ControlChanged()"));
    }();
    if (TWidgetValue* Value = ValueOf(*AParam)) Value->Watch(&Q, Slot);
}

void TVelkorPrivate::Recheck() {
    if (!FTelling) return;  // a program that never asks pays nothing
    const TMoved Moved = Reassess();
    if (Moved.Changed) emit Q.hasChangedChanged();
    if (Moved.Default) emit Q.isDefaultChanged();
}

bool TVelkor::HasChanged() const { return FPrivate->HasChanged(); }

bool TVelkor::IsDefault() const { return FPrivate->IsDefault(); }

void TVelkor::RestoreDefaults() {
    const bool Any = FPrivate->RestoreDefaults();
    FPrivate->Recheck();
    if (!Any) return;
    emit Changed();
    FPrivate->FAutoSave.Changed();
}

void TVelkor::SetFollowFile(bool val) { FPrivate->SetFollowFile(val); }
