// What a lock from a system file does to a bound Qt Quick item: the item, or
// a choice's buttons, are held disabled while the key is locked, and given
// back to the page once it is not; Velkor.locked tells the page.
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

// A lock holds an item's enabled at false through a QML Binding, not a
// plain write: the page's own binding on enabled, or a box above the item
// that the page enables, would otherwise enable a locked item again. When
// the lock ends the Binding gives the page back its binding or its value.
constexpr char csLockBinding[] = "_velkor_lock";
// Marks an item locked while a box above it was disabled: the value the
// Binding keeps to give back is then the box's, not the page's.
constexpr char csLockedInDisabled[] = "_velkor_locked_in_disabled";
// Without QML, marks an item the form disabled for a lock, so that only
// those are enabled again when it ends: one the page disabled stays so.
constexpr char csDisabledForLock[] = "_velkor_disabled_for_lock";
constexpr char csLockBindingQml[] = "import QtQml\nBinding { property: \"enabled\"; value: false }\n";

QObject* LockBinding(QObject* AControl) {
    return AControl->findChild<QObject*>(QString::fromLatin1(csLockBinding), Qt::FindDirectChildrenOnly);
}

void HoldDisabled(QObject* AControl) {
    if (LockBinding(AControl)) return;
    const auto* Item = qobject_cast<QQuickItem*>(AControl);
    if (Item && Item->parentItem() && !Item->parentItem()->isEnabled()) AControl->setProperty(csLockedInDisabled, true);
    QObject* Binding = nullptr;
    if (QQmlEngine* Engine = qmlEngine(AControl)) {
        QQmlComponent Component(Engine);
        Component.setData(csLockBindingQml, QUrl());
        Binding = Component.beginCreate(qmlContext(AControl));
        if (Binding) {
            Binding->setProperty("target", QVariant::fromValue(AControl));
            Component.completeCreate();
        }
    }
    if (!Binding) {  // an item made without QML: a plain write is all there is
        if (AControl->property("enabled").toBool()) {
            AControl->setProperty("enabled", false);
            AControl->setProperty(csDisabledForLock, true);
        }
        return;
    }
    Binding->setObjectName(QString::fromLatin1(csLockBinding));
    Binding->setParent(AControl);
}

void LetGo(QObject* AControl) {
    QObject* Binding = LockBinding(AControl);
    if (!Binding) {
        if (AControl->property(csDisabledForLock).toBool()) {
            AControl->setProperty(csDisabledForLock, QVariant());
            AControl->setProperty("enabled", true);
        }
        return;
    }
    Binding->setProperty("when", false);  // gives back the page's binding or value
    delete Binding;
    if (AControl->property(csLockedInDisabled).toBool()) {
        AControl->setProperty(csLockedInDisabled, QVariant());
        // What the page set on the item itself was hidden by the box: enabled.
        AControl->setProperty("enabled", true);
    }
}

}  // namespace

void TQuickValue::ShowLocked(bool ALocked) {
    if (!Live()) return;
    // Mostly nothing was locked and nothing is: one look.
    if (const TVelkorAttached* Mark = AttachedTo(FItem.data()); !ALocked && (!Mark || !Mark->Locked())) return;
    QList<QObject*> Marked = Controls();
    for (QObject* Control : std::as_const(Marked)) ALocked ? HoldDisabled(Control) : LetGo(Control);
    if (!Marked.contains(FItem.data())) Marked << FItem.data();  // a choice's container or ButtonGroup
    for (QObject* Item : std::as_const(Marked))
        if (TVelkorAttached* Mark = AttachedMade(Item)) Mark->SetLocked(ALocked);
}

}  // namespace velkor::quick
