#include "QuickKinds.h"

#include <velkor/StoredValues.h>

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlListReference>
#include <QQuickItem>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <utility>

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

namespace {

// The slot every kind's change signals go to.
QMetaMethod NotifySlot() {
    static const QMetaMethod Slot = [] {
        const QMetaObject& Meta = TQuickValue::staticMetaObject;
        return Meta.method(Meta.indexOfMethod("Notify()"));
    }();
    return Slot;
}

void WatchProperty(QObject* AItem, const char* AName, TQuickValue* AValue) {
    const QMetaObject* Meta = AItem->metaObject();
    const QMetaProperty Property = Meta->property(Meta->indexOfProperty(AName));
    if (Property.hasNotifySignal()) QObject::connect(AItem, Property.notifySignal(), AValue, NotifySlot());
}

// A property's value in stored form, and a stored text as a value the
// property takes; nothing where the text does not convert.
struct TCodec {
    std::function<QString(const QVariant&)> Text;
    std::function<std::optional<QVariant>(const QString&)> Read;
};

template <class T>
std::optional<QVariant> Wrapped(const std::optional<T>& AValue) {
    if (!AValue) return std::nullopt;
    return QVariant::fromValue(*AValue);
}

// The item's range, from its `from` and `to`, lowest first; where it has
// none, every value.
template <class TLimits>
TLimits RangeOf(const QObject* AItem) {
    TLimits Limits;
    const QVariant From = AItem ? AItem->property("from") : QVariant();
    const QVariant To = AItem ? AItem->property("to") : QVariant();
    if (!From.isValid() || !To.isValid()) return Limits;
    using T = decltype(Limits.Minimum);
    const T A = From.value<T>();
    const T B = To.value<T>();
    Limits.Minimum = std::min(A, B);
    Limits.Maximum = std::max(A, B);
    return Limits;
}

TCodec IntegerCodec(const QPointer<QObject>& AItem) {
    return {[](const QVariant& AValue) { return values::IntegerText(AValue.toInt()); },
            [AItem](const QString& AText) {
                return Wrapped(values::ReadInteger(AText, RangeOf<values::TIntegerLimits>(AItem)));
            }};
}

TCodec DoubleCodec(const QPointer<QObject>& AItem) {
    return {[](const QVariant& AValue) { return values::DoubleText(AValue.toDouble()); },
            [AItem](const QString& AText) {
                return Wrapped(values::ReadDouble(AText, RangeOf<values::TDoubleLimits>(AItem)));
            }};
}

TCodec BooleanCodec() {
    return {[](const QVariant& AValue) { return values::BooleanText(AValue.toBool()); },
            [](const QString& AText) { return Wrapped(values::ReadBoolean(AText)); }};
}

// One line of text, cut to the item's maximum length where it has one.
TCodec LineCodec(const QPointer<QObject>& AItem) {
    return {[](const QVariant& AValue) { return AValue.toString(); },
            [AItem](const QString& AText) -> std::optional<QVariant> {
                const QVariant Length = AItem ? AItem->property("maximumLength") : QVariant();
                return Length.isValid() ? values::LineText(AText, Length.toInt()) : AText;
            }};
}

TCodec LinesCodec() {
    return {[](const QVariant& AValue) { return values::EscapeLines(AValue.toString()); },
            [](const QString& AText) -> std::optional<QVariant> { return values::ReadText(AText); }};
}

// The codec of a property of this type, as the widget kinds store it; nothing
// for a type without a stored form.
std::optional<TCodec> CodecOf(QMetaType AType, const QPointer<QObject>& AItem) {
    switch (AType.id()) {
        case QMetaType::Int:
            return IntegerCodec(AItem);
        case QMetaType::Double:
        case QMetaType::Float:
            return DoubleCodec(AItem);
        case QMetaType::Bool:
            return BooleanCodec();
        case QMetaType::QString:
            return LineCodec(AItem);
        case QMetaType::LongLong:
            return TCodec{[](const QVariant& AValue) { return values::Integer64Text(AValue.toLongLong()); },
                          [](const QString& AText) { return Wrapped(values::ReadInteger64(AText)); }};
        case QMetaType::ULongLong:
            return TCodec{[](const QVariant& AValue) { return values::Unsigned64Text(AValue.toULongLong()); },
                          [](const QString& AText) { return Wrapped(values::ReadUnsigned64(AText)); }};
        case QMetaType::QStringList:
            return TCodec{[](const QVariant& AValue) { return values::StringListText(AValue.toStringList()); },
                          [](const QString& AText) -> std::optional<QVariant> { return values::ReadStringList(AText); }};
        case QMetaType::QColor:
            return TCodec{[](const QVariant& AValue) { return values::ColorText(AValue.value<QColor>()); },
                          [](const QString& AText) { return Wrapped(values::ReadColor(AText)); }};
        case QMetaType::QFont:
            return TCodec{[](const QVariant& AValue) { return values::FontText(AValue.value<QFont>()); },
                          [](const QString& AText) { return Wrapped(values::ReadFont(AText)); }};
        case QMetaType::QUrl:
            return TCodec{[](const QVariant& AValue) { return values::UrlText(AValue.toUrl()); },
                          [](const QString& AText) { return Wrapped(values::ReadUrl(AText)); }};
        case QMetaType::QDate:
            return TCodec{[](const QVariant& AValue) { return values::DateText(AValue.toDate()); },
                          [](const QString& AText) { return Wrapped(values::ReadDate(AText)); }};
        case QMetaType::QTime:
            return TCodec{[](const QVariant& AValue) { return values::TimeText(AValue.toTime()); },
                          [](const QString& AText) { return Wrapped(values::ReadTime(AText)); }};
        case QMetaType::QDateTime:
            return TCodec{[](const QVariant& AValue) { return values::DateTimeText(AValue.toDateTime()); },
                          [](const QString& AText) { return Wrapped(values::ReadDateTime(AText)); }};
        default:
            return std::nullopt;
    }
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
    void Watch() override {
        if (FProperty.hasNotifySignal()) connect(FItem, FProperty.notifySignal(), this, NotifySlot());
    }

protected:
    QString StoredValue() const override { return FCodec.Text(FProperty.read(FItem)); }
    std::optional<QString> Converted(const QString& AText) const override {
        const std::optional<QVariant> Value = FCodec.Read(AText);
        if (!Value) return std::nullopt;
        return FCodec.Text(*Value);
    }
    void SetStoredValue(const QString& AText) override {
        if (const std::optional<QVariant> Value = FCodec.Read(AText)) FProperty.write(FItem, *Value);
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
    void Watch() override {
        WatchProperty(FItem, "currentIndex", this);
        WatchProperty(FItem, "editText", this);
    }

protected:
    QString StoredValue() const override {
        if (Editable()) return FItem->property("editText").toString();
        if (HasValues()) return FItem->property("currentValue").toString();
        return FItem->property("currentText").toString();
    }
    std::optional<QString> Converted(const QString& AText) const override {
        if (Editable()) return AText;
        const QStringList Texts = Items(false);
        return HasValues() ? values::ReadChoice(AText, Items(true), Texts) : values::ReadChoice(AText, Texts);
    }
    void SetStoredValue(const QString& AText) override {
        const QStringList Choices = Items(HasValues() && !Editable());
        FItem->setProperty("currentIndex", static_cast<int>(Choices.indexOf(AText)));
        if (Editable()) FItem->setProperty("editText", AText);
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
    void Watch() override {
        for (QObject* Button : Buttons()) connect(Button, SIGNAL(checkedChanged()), this, SLOT(Toggled()));
    }

protected:
    QString StoredValue() const override {
        for (QObject* Button : Buttons())
            if (Button->property("checked").toBool()) return ValueOf(Button);
        return QString();
    }
    std::optional<QString> Converted(const QString& AText) const override {
        QStringList Values;
        QStringList Names;
        for (QObject* Button : Buttons()) {
            Values << ValueOf(Button);
            Names << Button->objectName();
        }
        return values::ReadChoice(AText, Values, Names);
    }
    void SetStoredValue(const QString& AText) override {
        for (QObject* Button : Buttons())
            if (ValueOf(Button) == AText) {
                Button->setProperty("checked", true);
                return;
            }
    }

private Q_SLOTS:
    // One change of choice toggles two buttons: only the one checked counts.
    void Toggled() {
        if (sender() && sender()->property("checked").toBool()) Notify();
    }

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
    if (!ACodec) ACodec = CodecOf(Property.metaType(), AItem);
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
    if (AItem->inherits("QQuickComboBox")) return std::make_unique<TComboValue>(AItem);
    if (AItem->inherits("QQuickButtonGroup")) return std::make_unique<TRadioValue>(AItem);
    if (AItem->inherits("QQuickTextEdit")) return PropertyValue(AItem, "text", LinesCodec(), AWhy);
    if (AItem->inherits("QQuickTextInput")) return PropertyValue(AItem, "text", LineCodec(AItem), AWhy);
    if (AItem->inherits("QQuickSpinBox")) return PropertyValue(AItem, "value", IntegerCodec(AItem), AWhy);
    if (AItem->inherits("QQuickSlider") || AItem->inherits("QQuickDial"))
        return PropertyValue(AItem, "value", DoubleCodec(AItem), AWhy);
    if (AItem->inherits("QQuickAbstractButton")) {
        if (AItem->property("checkable").toBool()) return PropertyValue(AItem, "checked", BooleanCodec(), AWhy);
        AWhy = QStringLiteral("it is a button that cannot be checked");
        return nullptr;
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
