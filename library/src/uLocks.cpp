// What a lock from a system file does to a bound widget: the control, its
// buddy labels and a radio group's buttons are disabled while the key is
// locked, whatever the program does to them meanwhile, and enabled again once
// it is not, or once the set goes, unless the program had disabled them
// itself.
#include <velkor/uParamKinds.h>
#include <velkor/uVelkor.h>

#include <QAbstractButton>
#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QLabel>

#include "ParamPrivate.h"

namespace velkor {

namespace {

// The widgets disabled for a lock, and the event filter that keeps them so:
// a program's own setEnabled(true) on one, a rule such as
// toggled -> setEnabled, is undone at once while the lock lasts, so the user
// never edits a value that no save would store.
class TLockHolds : public QObject {
public:
    struct THold {
        const TWidgetValue* Owner;  // the value whose set disabled it
        bool WasDisabled;           // by the program itself: left so when the lock ends
        QMetaObject::Connection Gone;
    };

    void Hold(QWidget* AWidget, const TWidgetValue* AOwner) {
        if (FHeld.contains(AWidget)) return;
        // Disabled by its own setEnabled(false), not merely through a parent's.
        const bool WasDisabled = AWidget->testAttribute(Qt::WA_ForceDisabled);
        FHeld.insert(AWidget, {AOwner, WasDisabled,
                               connect(AWidget, &QObject::destroyed, this, [this, AWidget] { FHeld.remove(AWidget); })});
        AWidget->installEventFilter(this);
        if (!WasDisabled) AWidget->setEnabled(false);
    }

    // Ends the lock on AWidget: enabled again unless the program had
    // disabled it itself.
    void LetGo(QWidget* AWidget) {
        const auto Found = FHeld.find(AWidget);
        if (Found == FHeld.end()) return;
        const bool WasDisabled = Found->WasDisabled;
        disconnect(Found->Gone);
        FHeld.erase(Found);
        AWidget->removeEventFilter(this);
        if (WasDisabled) return;
        AWidget->setEnabled(true);
        // In a checkable group box that is off, disabled the way the box
        // disables its children, so that ticking it enables this one too.
        if (const auto* Box = qobject_cast<const QGroupBox*>(AWidget->parentWidget());
            Box && Box->isCheckable() && !Box->isChecked()) {
            AWidget->setEnabled(false);
            AWidget->setAttribute(Qt::WA_ForceDisabled, false);
        }
    }

    // A set's value going away gives back what it held, as it found it.
    void LetGoAll(const TWidgetValue* AOwner) {
        QList<QWidget*> Mine;
        for (auto It = FHeld.cbegin(); It != FHeld.cend(); ++It)
            if (It->Owner == AOwner) Mine << It.key();
        for (QWidget* Widget : std::as_const(Mine)) LetGo(Widget);
    }

    bool Empty() const { return FHeld.isEmpty(); }

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override {
        if (AEvent->type() != QEvent::EnabledChange) return false;
        auto* const Widget = static_cast<QWidget*>(AObject);  // filters widgets only
        const auto Found = FHeld.find(Widget);
        if (Found == FHeld.end() || Widget->testAttribute(Qt::WA_ForceDisabled)) return false;
        // The program enabled it: that is its wish once the lock ends.
        Found->WasDisabled = false;
        Widget->setEnabled(false);
        return false;
    }

private:
    QHash<QWidget*, THold> FHeld;
};

TLockHolds& Holds() {
    static TLockHolds* const Holds = new TLockHolds;  // lives as long as the widgets it may hold
    return *Holds;
}

}  // namespace

TWidgetValue::~TWidgetValue() {
    if (!Holds().Empty()) Holds().LetGoAll(this);
}

void TWidgetValue::ShowLocked(bool ALocked) {
    TWinControl* const Control = Ctrl();
    if (!Control) return;
    // A choice of radio buttons is its buttons, wherever they sit; the group
    // box around them stays enabled.
    QList<QWidget*> Widgets = Controls();
    // The labels that name them, as a dialog's buddies.
    const QList<QWidget*> Controls = Widgets;
    for (QLabel* Label : Control->window()->findChildren<QLabel*>())
        if (Label->buddy() && Controls.contains(Label->buddy())) Widgets << Label;
    for (QWidget* Widget : Widgets) ALocked ? Holds().Hold(Widget, this) : Holds().LetGo(Widget);
}

}  // namespace velkor

bool TParam::IsLocked() const { return velkor::TParamPrivate::Of(*this).Binding.Locked; }
