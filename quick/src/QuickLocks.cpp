// What a lock from a system file does to a bound Qt Quick item: the item, or
// a choice's buttons, are held disabled while the key is locked, whatever the
// page does to their enabled meanwhile, and given back the page's own enabled
// once it is not; Velkor.locked tells the page.
#include "QuickLocks.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>
#include <utility>

#include "QuickKinds.h"
#include "VelkorAttached.h"

namespace velkor::quick {

namespace {

constexpr char csLockHold[] = "_velkor_lock_hold";
constexpr char csLockBindingQml[] = "import QtQml\nBinding { property: \"enabled\"; value: false }\n";

// Lives as the item's child while its key is locked. The item is held through
// a QML Binding, not a plain write: the Binding keeps the page's own binding
// or value on enabled, to give back when the lock ends.
//
// The Binding is made only while the item is enabled, so what it keeps is
// what the page gave the item itself: under a disabled box an item reads as
// disabled whatever the page set, and that is already held. Whenever the
// item turns enabled while locked (the box above enabled, or the page writing
// enabled = true in a handler), it is held again at once, by a fresh Binding
// that keeps what the page has now: its own write replaced what the last one
// kept.
class TLockHold : public QObject {
public:
    explicit TLockHold(QObject* AControl) : QObject(AControl) {
        setObjectName(QString::fromLatin1(csLockHold));
        if (auto* Item = qobject_cast<QQuickItem*>(AControl))
            connect(Item, &QQuickItem::enabledChanged, this, [this] { Hold(); });
        Hold();
    }

    void LetGo() {
        disconnect(parent(), nullptr, this, nullptr);
        if (FBinding) {
            FBinding->setProperty("when", false);  // gives back the page's binding or value
        } else if (FWritten) {
            parent()->setProperty("enabled", true);
        }
    }

private:
    void Hold() {
        QObject* const Control = parent();
        if (!Control->property("enabled").toBool()) return;
        delete FBinding.data();  // without giving back: the page replaced what it kept
        FBinding = MakeBinding(Control);
        if (!FBinding) {  // an item made without QML: a plain write is all there is
            FWritten = true;
            Control->setProperty("enabled", false);
        }
    }

    QObject* MakeBinding(QObject* AControl) {
        QQmlEngine* const Engine = qmlEngine(AControl);
        if (!Engine) return nullptr;
        QQmlComponent Component(Engine);
        Component.setData(csLockBindingQml, QUrl());
        QObject* const Binding = Component.beginCreate(qmlContext(AControl));
        if (!Binding) return nullptr;
        Binding->setParent(this);
        Binding->setProperty("target", QVariant::fromValue(AControl));
        Component.completeCreate();
        return Binding;
    }

    QPointer<QObject> FBinding;
    bool FWritten = false;  // disabled by a plain write
};

TLockHold* HoldOf(QObject* AControl) {
    return AControl->findChild<TLockHold*>(QString::fromLatin1(csLockHold), Qt::FindDirectChildrenOnly);
}

}  // namespace

void HoldLocked(QObject* AControl) {
    if (!HoldOf(AControl)) new TLockHold(AControl);
}

void LetGoLocked(QObject* AControl) {
    if (TLockHold* Hold = HoldOf(AControl)) {
        Hold->LetGo();
        delete Hold;
    }
}


void TQuickValue::ShowLocked(bool ALocked) {
    if (!Live()) return;
    // Mostly nothing was locked and nothing is: one look.
    if (const TVelkorAttached* Mark = AttachedTo(FItem.data()); !ALocked && (!Mark || !Mark->Locked())) return;
    QList<QObject*> Marked = Controls();
    for (QObject* Control : std::as_const(Marked)) ALocked ? HoldLocked(Control) : LetGoLocked(Control);
    if (!Marked.contains(FItem.data())) Marked << FItem.data();  // a choice's container or ButtonGroup
    for (QObject* Item : std::as_const(Marked))
        if (TVelkorAttached* Mark = AttachedMade(Item)) Mark->SetLocked(ALocked);
}

}  // namespace velkor::quick
