#include "QuickKinds.h"

#include <velkor/StoredValues.h>

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QQuickItem>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <utility>

#include "Kinds.h"
#include "VelkorAttached.h"

namespace velkor::quick {

std::optional<QString> TQuickValue::Stored() const {
    if (!Live()) return std::nullopt;
    return StoredValue();
}

bool TQuickValue::ShowStored(const std::optional<QString>& AText) {
    const std::optional<QString> Text = WouldShow(AText);
    if (!Text) return false;
    if (*Text != StoredValue()) SetStoredValue(*Text);
    return true;
}

std::optional<QString> TQuickValue::WouldShow(const std::optional<QString>& AText) const {
    if (!Live()) return std::nullopt;
    return core::ShownFor(
        AText, [this](const QString& AStored) { return Converted(AStored); }, [this] { return FDefault; },
        [this] { return StoredValue(); });
}

void TQuickValue::WatchMoves(QObject* AReceiver, const QMetaMethod& ASlot) {
    FReceiver = AReceiver;
    FSlot = ASlot;
    FTold = Stored();
    FToldOffers = Offers();
}

void TQuickValue::Moved() {
    std::optional<QString> Now = Stored();
    if (const int Offers = this->Offers(); Offers != FToldOffers) {
        // The list changed under the choice: the page's doing, not the user's.
        FToldOffers = Offers;
        const std::optional<QString> Before = std::exchange(FTold, std::move(Now));
        emit Offered(Before);
        return;
    }
    if (Now == FTold) return;
    FTold = std::move(Now);
    if (FReceiver) FSlot.invoke(FReceiver);
}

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

namespace {

// A property's change signal to the receiver's slot, by index: a connection
// by index skips the check of two signatures, which a page pays per control.
void Connect(QObject* AItem, const QMetaProperty& AProperty, QObject* AReceiver, const QMetaMethod& ASlot) {
    if (AProperty.hasNotifySignal())
        QMetaObject::connect(AItem, AProperty.notifySignalIndex(), AReceiver, ASlot.methodIndex());
}

QMetaMethod MovedSlot() {
    const QMetaObject& Meta = TQuickValue::staticMetaObject;
    return Meta.method(Meta.indexOfSlot("Moved()"));
}

void WatchProperty(QObject* AItem, const char* AName, QObject* AReceiver, const QMetaMethod& ASlot) {
    const QMetaObject* Meta = AItem->metaObject();
    Connect(AItem, Meta->property(Meta->indexOfProperty(AName)), AReceiver, ASlot);
}

// A stored form and the limits that bound it, read from the item's
// properties of the names its kind gives, as each value is read.
struct TCodec {
    const kinds::TCodec* Codec;
    const kinds::TControlKind* Kind;  // names the limit properties; nullptr: the usual ones

    QString Text(const QVariant& AValue) const { return Codec->Text(AValue); }
    std::optional<QVariant> Read(const QString& AText, const QObject* AItem) const {
        return Codec->Read(AText, LimitsOf(AItem));
    }

    kinds::TLimits LimitsOf(const QObject* AItem) const {
        kinds::TLimits Limits;
        if (!AItem) return Limits;
        const auto Read = [AItem](const char* AName) { return AName ? AItem->property(AName) : QVariant(); };
        // A range, lowest first, where the item has both ends: an item of no
        // kind of the table's by the names Qt Quick's own controls use.
        const QVariant From = Read(Kind ? Kind->MinimumProperty : "from");
        const QVariant To = Read(Kind ? Kind->MaximumProperty : "to");
        if (From.isValid() && To.isValid()) {
            const bool Swapped = QVariant::compare(From, To) == QPartialOrdering::Greater;
            Limits.Minimum = Swapped ? To : From;
            Limits.Maximum = Swapped ? From : To;
        }
        if (const QVariant Length = Read(Kind ? Kind->MaxLengthProperty : "maximumLength"); Length.isValid())
            Limits.MaxLength = Length.toInt();
        return Limits;
    }
};

// The codec of a property of this type, as the widget kinds store it; a
// text is one line. Nothing for a type without a stored form.
std::optional<TCodec> CodecOf(QMetaType AType) {
    if (AType.id() == QMetaType::QString) return TCodec{&kinds::CodecOf(kinds::TForm::Line), nullptr};
    const kinds::TCodec* Codec = kinds::CodecOfType(AType.id());
    if (!Codec) return std::nullopt;
    return TCodec{Codec, nullptr};
}

// An item bound through one of its properties.
class TPropertyValue final : public TQuickValue {
public:
    TPropertyValue(QObject* AItem, const QMetaProperty& AProperty, TCodec ACodec)
        : TQuickValue(AItem), FProperty(AProperty), FCodec(std::move(ACodec)) {}

    std::optional<QString> StoredOf(const QVariant& AValue) const override {
        QVariant Value = AValue;
        if (!Value.isValid() || !Value.convert(FProperty.metaType())) return std::nullopt;
        return FCodec.Text(Value);
    }
    kinds::TLimits Limits() const override { return FCodec.LimitsOf(FItem); }
    void Watch(QObject* AReceiver, const QMetaMethod& ASlot) override { Connect(FItem, FProperty, AReceiver, ASlot); }

protected:
    QString StoredValue() const override { return FCodec.Text(FProperty.read(FItem)); }
    std::optional<QString> Converted(const QString& AText) const override {
        const std::optional<QVariant> Value = FCodec.Read(AText, FItem);
        if (!Value) return std::nullopt;
        return FCodec.Text(*Value);
    }
    void SetStoredValue(const QString& AText) override {
        if (const std::optional<QVariant> Value = FCodec.Read(AText, FItem)) FProperty.write(FItem, *Value);
    }

private:
    QMetaProperty FProperty;
    TCodec FCodec;
};

// A combo box: with a value role, the current value as text, and a stored
// value selects the item of that value; else the current text. A stored item
// text still selects its item. An editable one stores its text as it is.
class TComboValue final : public TQuickValue {
public:
    using TQuickValue::TQuickValue;

    std::optional<QString> StoredOf(const QVariant& AValue) const override {
        if (!AValue.isValid()) return std::nullopt;
        return AValue.toString();
    }
    kinds::TLimits Limits() const override {
        kinds::TLimits Limits;
        if (Editable()) return Limits;
        Limits.OldForms = Items(false);
        Limits.Choices = HasValues() ? Items(true) : Limits.OldForms;
        return Limits;
    }
    void Watch(QObject* AReceiver, const QMetaMethod& ASlot) override {
        WatchMoves(AReceiver, ASlot);
        static const QMetaMethod csMoved = MovedSlot();
        for (const char* Name : {"count", "currentIndex", "currentText", "currentValue", "editText"})
            WatchProperty(FItem, Name, this, csMoved);
    }

protected:
    int Offers() const override { return Editable() ? -1 : FItem->property("count").toInt(); }
    QString StoredValue() const override {
        if (Editable()) return FItem->property("editText").toString();
        if (HasValues()) return FItem->property("currentValue").toString();
        return FItem->property("currentText").toString();
    }
    std::optional<QString> Converted(const QString& AText) const override {
        if (Editable()) return AText;
        return kinds::Converted(kinds::CodecOf(kinds::TForm::Choice), AText, Limits());
    }
    void SetStoredValue(const QString& AText) override {
        const QStringList Choices = Items(HasValues() && !Editable());
        FItem->setProperty("currentIndex", static_cast<int>(Choices.indexOf(AText)));
        if (FItem && Editable()) FItem->setProperty("editText", AText);  // a handler may have ended it
    }

private:
    bool Editable() const { return FItem->property("editable").toBool(); }
    bool HasValues() const { return !FItem->property("valueRole").toString().isEmpty(); }
    // Every item's text, or its value as text.
    QStringList Items(bool AValues) const {
        QStringList Result;
        const int Count = FItem->property("count").toInt();
        for (int I = 0; I < Count; ++I) {
            if (AValues) {
                QVariant Value;
                QMetaObject::invokeMethod(FItem, "valueAt", Qt::DirectConnection, Q_RETURN_ARG(QVariant, Value),
                                          Q_ARG(int, I));
                Result << Value.toString();
            } else {
                QString Text;
                QMetaObject::invokeMethod(FItem, "textAt", Qt::DirectConnection, Q_RETURN_ARG(QString, Text),
                                          Q_ARG(int, I));
                Result << Text;
            }
        }
        return Result;
    }
};

bool IsRadioButton(const QObject* AItem) { return AItem->inherits("QQuickRadioButton"); }

// The radio buttons among the item's descendants, in the QML tree's order.
void RadioButtonsIn(const QQuickItem* AItem, QList<QObject*>& AButtons) {
    for (QQuickItem* Child : AItem->childItems()) {
        if (IsRadioButton(Child))
            AButtons << Child;
        else
            RadioButtonsIn(Child, AButtons);
    }
}

// One key for a choice of radio buttons, those of a ButtonGroup or those a
// container item holds: stored as the checked button's Velkor.value, or its
// objectName where it has none. A stored objectName still selects its button.
class TRadioValue final : public TQuickValue {
    Q_OBJECT

public:
    using TQuickValue::TQuickValue;

    std::optional<QString> StoredOf(const QVariant& AValue) const override {
        if (!AValue.isValid()) return std::nullopt;
        return Converted(AValue.toString());
    }
    kinds::TLimits Limits() const override {
        kinds::TLimits Limits;
        for (QObject* Button : Buttons()) {
            Limits.Choices << ValueOf(Button);
            Limits.OldForms << Button->objectName();
        }
        return Limits;
    }
    void Watch(QObject* AReceiver, const QMetaMethod& ASlot) override {
        WatchMoves(AReceiver, ASlot);
        // One change of choice toggles two buttons, a choice cleared in code one.
        for (QObject* Button : Buttons()) connect(Button, SIGNAL(checkedChanged()), this, SLOT(Moved()));
    }

protected:
    QString StoredValue() const override {
        for (QObject* Button : Buttons())
            if (Button->property("checked").toBool()) return ValueOf(Button);
        return QString();
    }
    std::optional<QString> Converted(const QString& AText) const override {
        // None checked is a value of its own where it is the default.
        if (AText.isEmpty()) return Default().isEmpty() ? std::optional<QString>(QString()) : std::nullopt;
        return kinds::Converted(kinds::CodecOf(kinds::TForm::Choice), AText, Limits());
    }
    void SetStoredValue(const QString& AText) override {
        if (AText.isEmpty()) {
            // Each uncheck runs the page's handlers, which may end a button.
            QList<QPointer<QObject>> Guarded;
            for (QObject* Button : Buttons()) Guarded << Button;
            for (const QPointer<QObject>& Button : std::as_const(Guarded))
                if (Button) Button->setProperty("checked", false);
            return;
        }
        for (QObject* Button : Buttons())
            if (ValueOf(Button) == AText) {
                Button->setProperty("checked", true);
                return;
            }
    }

    QList<QObject*> Controls() const override { return Buttons(); }

private:
    QList<QObject*> Buttons() const {
        QList<QObject*> Result;
        if (FItem->inherits("QQuickButtonGroup")) {
            const QQmlListReference List(FItem, "buttons");
            for (qsizetype I = 0; I < List.count(); ++I) Result << List.at(I);
        } else if (const auto* Item = qobject_cast<const QQuickItem*>(FItem.data())) {
            RadioButtonsIn(Item, Result);
        }
        return Result;
    }
    static QString ValueOf(const QObject* AButton) {
        const TVelkorAttached* Mark = AttachedTo(AButton);
        return Mark && Mark->Value().isValid() ? Mark->Value().toString() : AButton->objectName();
    }
};

// The table's kind for the item's class or the closest class it derives from.
const kinds::TControlKind* KindOf(const QObject* AItem) {
    for (const QMetaObject* Meta = AItem->metaObject(); Meta; Meta = Meta->superClass())
        if (const kinds::TControlKind* Kind = kinds::ControlKindNamed(kinds::TToolkit::Quick, QLatin1String(Meta->className())))
            return Kind;
    return nullptr;
}

std::unique_ptr<TQuickValue> PropertyValue(QObject* AItem, const char* AName, std::optional<TCodec> ACodec,
                                           QString& AWhy) {
    const QMetaObject* Meta = AItem->metaObject();
    const QMetaProperty Property = Meta->property(Meta->indexOfProperty(AName));
    if (!Property.isValid()) {
        AWhy = QStringLiteral("it has no property \"%1\"").arg(QLatin1String(AName));
        return nullptr;
    }
    if (!Property.isWritable()) {
        AWhy = QStringLiteral("its property \"%1\" cannot be written").arg(QLatin1String(AName));
        return nullptr;
    }
    if (!ACodec) ACodec = CodecOf(Property.metaType());
    if (!ACodec) {
        AWhy = QStringLiteral("its property \"%1\" is of type %2, which has no stored form")
                   .arg(QLatin1String(AName), QLatin1String(Property.metaType().name()));
        return nullptr;
    }
    return std::make_unique<TPropertyValue>(AItem, Property, std::move(*ACodec));
}

}  // namespace

std::unique_ptr<TQuickValue> NewQuickValue(QObject* AItem, const QString& AProperty, QString& AWhy) {
    if (!AProperty.isEmpty()) return PropertyValue(AItem, AProperty.toUtf8().constData(), std::nullopt, AWhy);
    if (const kinds::TControlKind* Kind = KindOf(AItem)) switch (Kind->Adapter) {
            case kinds::TAdapter::Combo:
                return std::make_unique<TComboValue>(AItem);
            case kinds::TAdapter::RadioGroup:
                return std::make_unique<TRadioValue>(AItem);
            case kinds::TAdapter::Checkable:
                if (!AItem->property("checkable").toBool()) {
                    AWhy = QStringLiteral("a button that cannot be checked holds no value");
                    return nullptr;
                }
                [[fallthrough]];
            default:
                return PropertyValue(AItem, Kind->ValueProperty, TCodec{&kinds::CodecOf(Kind->Form), Kind}, AWhy);
        }
    if (const auto* Item = qobject_cast<const QQuickItem*>(AItem)) {
        QList<QObject*> Buttons;
        RadioButtonsIn(Item, Buttons);
        if (!Buttons.isEmpty()) return std::make_unique<TRadioValue>(AItem);
    }
    AWhy = QStringLiteral("it is of a kind without a value to store; name one with Velkor.property");
    return nullptr;
}

}  // namespace velkor::quick

#include "QuickKinds.moc"
