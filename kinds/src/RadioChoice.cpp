/*
 * Treats a group of radio buttons as one stored value, reading and setting it through the
 * TRadioButtons it is given. Stored reads the checked button's value, Show checks the button a
 * text stands for, and both Show and Converted rest on Limits for what may be stored. Watch
 * reports later changes to a receiver through a relay object that the receiver owns.
 */
#include "RadioChoice.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>

namespace velkor::kinds {

namespace {

bool IsChecked(const QObject* AButton) { return AButton->property("checked").toBool(); }

// Calls a receiver's slot when a button of a choice becomes checked; lives as
// long as the receiver.
class TCheckedRelay final : public QObject {
    Q_OBJECT

public:
    TCheckedRelay(QObject* AReceiver, const QMetaMethod& ASlot) : QObject(AReceiver), FReceiver(AReceiver), FSlot(ASlot) {}

public Q_SLOTS:
    void Toggled() {
        // Moving the choice from one button to another changes both; the one that became unchecked
        // is ignored, so the slot runs once. It is invoked without arguments and must accept that.
        if (sender() && IsChecked(sender()) && FReceiver) FSlot.invoke(FReceiver);
    }

private:
    QPointer<QObject> FReceiver;
    QMetaMethod FSlot;
};

}  // namespace

namespace radio {

QString Stored(const TRadioButtons& AChoice) {
    for (const QObject* Button : AChoice.Buttons())
        if (IsChecked(Button)) return AChoice.ValueOf(Button);
    return QString();
}

std::optional<QString> Converted(const TRadioButtons& AChoice, const QString& AText, const QString& ADefault) {
    // None checked is a value of its own where it is the default.
    if (AText.isEmpty()) return ADefault.isEmpty() ? std::optional<QString>(QString()) : std::nullopt;
    return kinds::Converted(CodecOf(TForm::Choice), AText, Limits(AChoice));
}

// False means that the text fits no button, and then no button has been touched.
bool Show(const TRadioButtons& AChoice, const QString& AText, const QString& ADefault) {
    const std::optional<QString> Value = Converted(AChoice, AText, ADefault);
    if (!Value) return false;
    const QList<QObject*> All = AChoice.Buttons();
    if (Value->isEmpty()) {
        // Each uncheck runs the page's handlers, which may end a button.
        QList<QPointer<QObject>> Guarded;
        for (QObject* Button : All) Guarded << Button;
        for (const QPointer<QObject>& Button : std::as_const(Guarded))
            if (Button) AChoice.SetChecked(Button, false);
        return true;
    }
    for (QObject* Button : All)
        if (AChoice.ValueOf(Button) == *Value) {
            AChoice.SetChecked(Button, true);
            // Returning at once matters: handlers run by the check may have ended buttons that All
            // still points to.
            return true;
        }
    return false;
}

// Both lists grow together, so an object name in OldForms has the same index as the value it
// stands for in Choices.
TLimits Limits(const TRadioButtons& AChoice) {
    TLimits Limits;
    for (const QObject* Button : AChoice.Buttons()) {
        Limits.Choices << AChoice.ValueOf(Button);
        Limits.OldForms << Button->objectName();
    }
    return Limits;
}

// Covers the buttons present at the call. Each call adds a relay, so watching twice runs the slot
// twice.
void Watch(const TRadioButtons& AChoice, QObject* AReceiver, const QMetaMethod& ASlot) {
    auto* Relay = new TCheckedRelay(AReceiver, ASlot);
    const int Slot = Relay->metaObject()->indexOfSlot("Toggled()");
    for (QObject* Button : AChoice.Buttons()) {
        const QMetaObject* Meta = Button->metaObject();
        // A button without a "checked" property gives an invalid QMetaProperty, which has no
        // notify signal, so it is skipped.
        const QMetaProperty Checked = Meta->property(Meta->indexOfProperty("checked"));
        if (Checked.hasNotifySignal()) QMetaObject::connect(Button, Checked.notifySignalIndex(), Relay, Slot);
    }
}

}  // namespace radio

}  // namespace velkor::kinds

#include "RadioChoice.moc"
