/*
 * Turns the facts a front end gathers about one control into a single answer: an adapter, a codec
 * and perhaps a kind to read limits by, or a worded refusal. Resolve tries button groups first,
 * then controls that bind through a property, and last the table's kind, adjusted by facts such as
 * checkable or editable. The helpers above it build the two sorts of answer. ComboStores and
 * LimitsProblem are separate questions, which Resolve does not ask. Nothing here touches a control
 * or keeps state, so the answer rests on the facts and the kind table alone.
 */
#include "Resolver.h"

#include <QMetaType>

namespace velkor::kinds {

namespace {

// The toolkit's kind of a stored form, whose limit property names a control
// of the application's own of that form is read by.
const TControlKind* ToolkitKindOf(TToolkit AToolkit, TForm AForm) {
    if (AToolkit == TToolkit::Quick) return nullptr;  // Qt Quick's own names: from, to, maximumLength
    static const char* const csFirst[] = {"QLineEdit", "QSpinBox", "QDoubleSpinBox", "QDateEdit", "QTimeEdit",
                                          "QDateTimeEdit"};
    // The first listed class whose kind has the wanted form wins; a name the table lacks is
    // skipped.
    for (const char* Class : csFirst)
        if (const TControlKind* Kind = ControlKindNamed(TToolkit::Widgets, QLatin1String(Class));
            Kind && Kind->Form == AForm)
            return Kind;
    return nullptr;
}

// AWhy must not be empty: an empty Problem reads as success, while Codec is still nullptr here.
// Callers test the result before they use Codec.
TResolved Refused(const QString& AWhy) {
    TResolved R;
    R.Problem = AWhy;
    return R;
}

TResolved Made(TAdapter AAdapter, TForm AForm, const TControlKind* ALimitKind) {
    return {AAdapter, &CodecOf(AForm), ALimitKind, QString()};
}

// A control bound through a property that holds its value.
TResolved ByProperty(const TControlFacts& F) {
    const TValueProperty& P = F.Property;
    const QString Word = F.Toolkit == TToolkit::Quick ? QStringLiteral("property") : QStringLiteral("user property");
    if (F.PropertyUnknown) {
        // The type word alone picks the codec here, and no limits are read, since the property
        // itself cannot be seen.
        if (const TCodec* Typed = CodecOfWord(F.Type)) return {TAdapter::Property, Typed, nullptr, QString()};
        return Refused(QStringLiteral("a widget class the generator does not know needs iniType (%1)").arg(TypeWords()));
    }
    // Tested before Writable, which is true by default and so says nothing about a property that
    // does not exist.
    if (P.MetaType == QMetaType::UnknownType)
        return Refused(F.Toolkit == TToolkit::Quick
                           ? QStringLiteral("it has no property \"%1\"").arg(P.Name)
                           : QStringLiteral("it has no user property, and its class is of no kind that holds a value"));
    if (!P.Writable) return Refused(QStringLiteral("its %1 \"%2\" cannot be written").arg(Word, P.Name));
    // A text property of a Qt Quick item is one line, as its text fields are.
    const TCodec* Codec = F.Toolkit == TToolkit::Quick && P.MetaType == QMetaType::QString ? &CodecOf(TForm::Line)
                                                                                           : CodecOfType(P.MetaType);
    if (!Codec)
        return Refused(QStringLiteral("its %1 \"%2\" is of type %3, which has no stored form")
                           .arg(Word, P.Name, QLatin1String(QMetaType(P.MetaType).name())));
    // The control's own kind names the limits only while its form matches the codec's. Where a
    // derived class declares a value of another form, the toolkit's kind of that form is used, or
    // none.
    const TControlKind* Limits = F.Kind && F.Kind->Form == Codec->Form ? F.Kind : ToolkitKindOf(F.Toolkit, Codec->Form);
    return {TAdapter::Property, Codec, Limits, QString()};
}

TResolved RadioChoice(bool AAny, const QString& AWhy) {
    if (!AAny) return Refused(AWhy);
    return Made(TAdapter::RadioGroup, TForm::Choice, nullptr);
}

}  // namespace

TResolved Resolve(const TControlFacts& F) {
    // Comes before any look at Kind, which ButtonGroup() leaves null.
    if (F.GroupOfButton)
        return RadioChoice(F.HasButtons, QStringLiteral("a button group binds only when it has buttons"));
    const TControlKind* Kind = F.Kind;
    // Edits and check boxes keep their own kinds, whatever property a class
    // derived from them declares.
    const bool Own = F.OwnProperty && !(Kind && (Kind->Adapter == TAdapter::Edit || Kind->Adapter == TAdapter::CheckBox));
    // Every path in this branch returns, so the switch below can rely on Kind being set.
    if (Own || !Kind) {
        if (!Kind && F.Toolkit == TToolkit::Quick && F.Property.Name.isEmpty()) {
            if (F.HasRadioChildren) return Made(TAdapter::RadioGroup, TForm::Choice, nullptr);
            return Refused(QStringLiteral("it is of a kind without a value to store; name one with Velkor.property"));
        }
        // Kept apart from ByProperty, whose answer for an unknown property asks for iniType; that
        // advice is meant for the application's own classes.
        if (!Kind && F.Toolkit == TToolkit::Widgets && !F.OwnClass && F.PropertyUnknown)
            return Refused(QStringLiteral("it has no user property, and its class is of no kind that holds a value"));
        return ByProperty(F);
    }
    switch (Kind->Adapter) {
        case TAdapter::Edit:
            // The match is exact: "integer" gives the integer form, while "Integer", another word
            // or no type gives a line of text.
            return Made(TAdapter::Edit, F.Type == u"integer" ? TForm::Integer : TForm::Line, Kind);
        case TAdapter::Property:
            return Made(TAdapter::Property, Kind->Form, Kind);
        case TAdapter::GroupBox:
            // Checkable wins over radio children: a checkable box that holds radio buttons stores
            // its own check state, not the choice.
            if (F.Checkable) return Made(TAdapter::Checkable, TForm::Boolean, nullptr);
            return RadioChoice(F.HasRadioChildren,
                               QStringLiteral("a group box binds only when checkable or holding radio buttons of its own"));
        case TAdapter::Checkable:
            if (!F.Checkable) return Refused(QStringLiteral("a button that cannot be checked holds no value"));
            return Made(TAdapter::Checkable, TForm::Boolean, nullptr);
        case TAdapter::Combo:
            // Filled in code: only the program knows its items, and the
            // stored text is read as it is.
            if (F.Editable) return Made(TAdapter::Combo, TForm::Line, ControlKindNamed(F.Toolkit, "QLineEdit"));
            if (!F.HasItems && !F.HasValues) return Made(TAdapter::Combo, TForm::String, nullptr);
            return Made(TAdapter::Combo, TForm::Choice, nullptr);
        case TAdapter::RadioGroup:
            return RadioChoice(F.HasButtons, QStringLiteral("a button group binds only when it has buttons"));
        default:
            return Made(Kind->Adapter, Kind->Form, Kind);
    }
}

// The order of the tests is the precedence: an editable box with iniValues still gives Text, and a
// box with both values and item data gives Values.
TComboStores ComboStores(bool AEditable, bool AHasValues, bool AHasData) {
    if (AEditable) return TComboStores::Text;
    if (AHasValues) return TComboStores::Values;
    return AHasData ? TComboStores::Data : TComboStores::Texts;
}

QString LimitsProblem(const TLimits& ALimits) {
    if (!ALimits.Minimum.isValid() || !ALimits.Maximum.isValid()) return QString();
    // Only a definite Greater is a problem: 10 to 5 is reported, while 5 to 5 passes, as do two
    // values that QVariant cannot order.
    if (QVariant::compare(ALimits.Minimum, ALimits.Maximum) != QPartialOrdering::Greater) return QString();
    return QStringLiteral("its minimum %1 is above its maximum %2")
        .arg(ALimits.Minimum.toString(), ALimits.Maximum.toString());
}

}  // namespace velkor::kinds
