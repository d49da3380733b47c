// What a lock from a system file does to a bound widget: the control, its
// buddy labels and a radio group's buttons are disabled while the key is
// locked, and enabled again once it is not, unless the program had
// disabled them itself.
#include <velkor/uParamKinds.h>
#include <velkor/uVelkor.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

#include "ParamPrivate.h"

namespace velkor {

namespace {

// On each widget the set disabled for a lock: only those are enabled again.
constexpr char csDisabledForLock[] = "_velkor_disabled_for_lock";

void Disable(QWidget* AWidget, bool ALocked) {
    // Disabled by its own setEnabled(false), not merely through a parent's.
    const bool Disabled = AWidget->testAttribute(Qt::WA_ForceDisabled);
    if (ALocked && !Disabled) {
        AWidget->setEnabled(false);
        AWidget->setProperty(csDisabledForLock, true);
    } else if (!ALocked && AWidget->property(csDisabledForLock).toBool()) {
        AWidget->setProperty(csDisabledForLock, QVariant());
        AWidget->setEnabled(true);
        // In a checkable group box that is off, disabled the way the box
        // disables its children, so that ticking it enables this one too.
        if (const auto* Box = qobject_cast<const QGroupBox*>(AWidget->parentWidget());
            Box && Box->isCheckable() && !Box->isChecked()) {
            AWidget->setEnabled(false);
            AWidget->setAttribute(Qt::WA_ForceDisabled, false);
        }
    }
}

}  // namespace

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
    for (QWidget* Widget : Widgets) Disable(Widget, ALocked);
}

}  // namespace velkor

bool TParam::IsLocked() const { return velkor::TParamPrivate::Of(*this).Binding.Locked; }
