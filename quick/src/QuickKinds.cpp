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
#include "Marks.h"
#include "RadioChoice.h"
#include "Resolver.h"
#include "VelkorAttached.h"

namespace velkor::quick {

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
        // A range, lowest first, where the item has both ends: Qt Quick's
        // controls run from "from" to "to" either way round. An item of no
        // kind of the table's is read by the names Qt Quick's own use.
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
    void Watch(QObject* AReceiver, const QMetaMethod& ASlot) override { Connect(FItem, FProperty, AReceiver, ASlot); }
    QString StoredValue() const override { return FCodec.Text(FProperty.read(FItem)); }
    std::optional<QString> Converted(const QString& AText) const override {
        if (!Live()) return std::nullopt;
        const std::optional<QVariant> Value = FCodec.Read(AText, FItem);
        if (!Value) return std::nullopt;
        return FCodec.Text(*Value);
    }
    bool SetStoredValue(const QString& AText) override {
        if (!Live()) return false;
        const std::optional<QVariant> Value = FCodec.Read(AText, FItem);
        if (!Value) return false;
        FProperty.write(FItem, *Value);
        return true;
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
    void Watch(QObject* AReceiver, const QMetaMethod& ASlot) override {
        WatchMoves(AReceiver, ASlot);
        static const QMetaMethod csMoved = MovedSlot();
        for (const char* Name : {"count", "currentIndex", "currentText", "currentValue", "editText"})
            WatchProperty(FItem, Name, this, csMoved);
    }

protected:
    int Offers() const override { return Stores() == kinds::TComboStores::Text ? -1 : FItem->property("count").toInt(); }

public:
    QString StoredValue() const override {
        switch (Stores()) {
            case kinds::TComboStores::Text:
                return FItem->property("editText").toString();
            case kinds::TComboStores::Values:
                return FItem->property("currentValue").toString();
            default:
                return FItem->property("currentText").toString();
        }
    }
    std::optional<QString> Converted(const QString& AText) const override {
        if (!Live()) return std::nullopt;
        if (Stores() == kinds::TComboStores::Text) return AText;
        return kinds::Converted(kinds::CodecOf(kinds::TForm::Choice), AText, Limits());
    }
    bool SetStoredValue(const QString& AText) override {
        const std::optional<QString> Text = Converted(AText);
        if (!Text) return false;
        const kinds::TComboStores How = Stores();
        const QStringList Choices = Items(How == kinds::TComboStores::Values);
        FItem->setProperty("currentIndex", static_cast<int>(Choices.indexOf(*Text)));
        if (FItem && How == kinds::TComboStores::Text) FItem->setProperty("editText", *Text);  // a handler may have ended it
        return true;
    }

private:
    // A value role is what iniValues is to a widget's combo box.
    kinds::TComboStores Stores() const {
        return kinds::ComboStores(FItem->property("editable").toBool(),
                                  !FItem->property("valueRole").toString().isEmpty(), false);
    }
    kinds::TLimits Limits() const {
        kinds::TLimits Limits;
        Limits.OldForms = Items(false);
        Limits.Choices = Stores() == kinds::TComboStores::Values ? Items(true) : Limits.OldForms;
        return Limits;
    }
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
// container item holds, by the kinds' rules of a choice: the checked
// button's Velkor.value, or its objectName where it has none.
class TRadioValue final : public TQuickValue, private kinds::TRadioButtons {
public:
    using TQuickValue::TQuickValue;

    std::optional<QString> StoredOf(const QVariant& AValue) const override {
        if (!AValue.isValid()) return std::nullopt;
        return Converted(AValue.toString());
    }
    void Watch(QObject* AReceiver, const QMetaMethod& ASlot) override {
        WatchMoves(AReceiver, ASlot);
        // One change of choice toggles two buttons, a choice cleared in code one.
        static const QMetaMethod csMoved = MovedSlot();
        for (QObject* Button : Buttons()) WatchProperty(Button, "checked", this, csMoved);
    }
    QString StoredValue() const override { return kinds::radio::Stored(*this); }
    std::optional<QString> Converted(const QString& AText) const override {
        if (!Live()) return std::nullopt;
        return kinds::radio::Converted(*this, AText, FDefault);
    }
    bool SetStoredValue(const QString& AText) override { return Live() && kinds::radio::Show(*this, AText, FDefault); }

protected:
    QList<QObject*> Controls() const override { return Buttons(); }

private:
    QList<QObject*> Buttons() const override {
        QList<QObject*> Result;
        if (FItem->inherits("QQuickButtonGroup")) {
            const QQmlListReference List(FItem, "buttons");
            for (qsizetype I = 0; I < List.count(); ++I) Result << List.at(I);
        } else if (const auto* Item = qobject_cast<const QQuickItem*>(FItem.data())) {
            RadioButtonsIn(Item, Result);
        }
        return Result;
    }
    QString ValueOf(const QObject* AButton) const override {
        const TVelkorAttached* Mark = AttachedTo(AButton);
        return Mark && Mark->Value().isValid() ? Mark->Value().toString() : AButton->objectName();
    }
    void SetChecked(QObject* AButton, bool AChecked) const override { AButton->setProperty("checked", AChecked); }
};

// The table's kind for the item's class or the closest class it derives from.
const kinds::TControlKind* KindOf(const QObject* AItem) {
    for (const QMetaObject* Meta = AItem->metaObject(); Meta; Meta = Meta->superClass())
        if (const kinds::TControlKind* Kind = kinds::ControlKindNamed(kinds::TToolkit::Quick, QLatin1String(Meta->className())))
            return Kind;
    return nullptr;
}

// The item's facts, for the kinds' resolver.
kinds::TControlFacts FactsOf(QObject* AItem, const QString& AProperty) {
    kinds::TControlFacts F;
    F.Toolkit = kinds::TToolkit::Quick;
    F.Kind = KindOf(AItem);
    if (!AProperty.isEmpty()) {
        const QMetaObject* Meta = AItem->metaObject();
        const QMetaProperty Property = Meta->property(Meta->indexOfProperty(AProperty.toUtf8().constData()));
        F.OwnProperty = true;
        F.Property = {AProperty, Property.isValid() ? Property.metaType().id() : 0, Property.isWritable()};
    }
    F.Checkable = AItem->property("checkable").toBool();
    F.Editable = AItem->property("editable").toBool();
    F.HasItems = AItem->property("count").toInt() > 0;
    F.HasValues = !AItem->property("valueRole").toString().isEmpty();
    if (AItem->inherits("QQuickButtonGroup")) {
        F.HasButtons = QQmlListReference(AItem, "buttons").count() > 0;
    } else if (const auto* Item = qobject_cast<const QQuickItem*>(AItem); Item && !F.Kind) {
        QList<QObject*> Buttons;
        RadioButtonsIn(Item, Buttons);
        F.HasRadioChildren = !Buttons.isEmpty();
    }
    return F;
}

}  // namespace

std::unique_ptr<TQuickValue> NewQuickValue(QObject* AItem, const QString& AProperty, QString& AWhy) {
    const kinds::TControlFacts Facts = FactsOf(AItem, AProperty);
    const kinds::TResolved Kind = kinds::Resolve(Facts);
    if (!Kind) {
        AWhy = Kind.Problem;
        return nullptr;
    }
    switch (Kind.Adapter) {
        case kinds::TAdapter::Combo:
            return std::make_unique<TComboValue>(AItem);
        case kinds::TAdapter::RadioGroup:
            return std::make_unique<TRadioValue>(AItem);
        default: {
            const QMetaObject* Meta = AItem->metaObject();
            const QByteArray Name = AProperty.isEmpty() ? QByteArray(Facts.Kind->ValueProperty) : AProperty.toUtf8();
            const QMetaProperty Property = Meta->property(Meta->indexOfProperty(Name.constData()));
            return std::make_unique<TPropertyValue>(AItem, Property, TCodec{Kind.Codec, AProperty.isEmpty() ? Facts.Kind : nullptr});
        }
    }
}

QString TypeName(const QObject* AItem) {
    QString Type = QString::fromLatin1(AItem->metaObject()->className());
    if (const auto Cut = Type.indexOf(QLatin1String("_QML")); Cut > 0) Type.truncate(Cut);
    if (Type.startsWith(QLatin1String("QQuick"))) Type.remove(0, 6);
    return Type;
}

QString TQuickValue::ControlName() const {
    const QObject* Item = FItem.data();
    return Item ? kinds::TControlName{Item->objectName(), TypeName(Item)}.Text() : QString();
}

}  // namespace velkor::quick

