#include "WidgetKinds.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QHash>
#include <QKeySequenceEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBox>
#include <algorithm>
#include <typeinfo>

#include <velkor/StoredValues.h>
#include <velkor/uParamKinds.h>

#include "ControlLimits.h"

namespace velkor {

namespace {

using kinds::TAdapter;
using kinds::TForm;

// The table's kind for the widget's class or the closest class it derives
// from, and that class.
std::pair<const kinds::TControlKind*, const QMetaObject*> KindOf(const QObject* ACtrl) {
    // A load asks each control for its limits: the walk through its classes
    // is made once per class, and per thread, so that nothing is shared.
    using TFound = std::pair<const kinds::TControlKind*, const QMetaObject*>;
    thread_local QHash<const QMetaObject*, TFound> Known;
    const QMetaObject* Class = ACtrl->metaObject();
    if (const auto Found = Known.constFind(Class); Found != Known.cend()) return *Found;
    TFound Result{nullptr, nullptr};
    for (const QMetaObject* Meta = Class; Meta && !Result.first; Meta = Meta->superClass())
        if (const kinds::TControlKind* Kind =
                kinds::ControlKindNamed(kinds::TToolkit::Widgets, QLatin1String(Meta->className())))
            Result = {Kind, Meta};
    Known.insert(Class, Result);
    return Result;
}

// Qt's widget kind of a form, whose property names a widget of the
// application's own of that form is read by.
const kinds::TControlKind* QtKindOf(TForm AForm) {
    static const char* const csFirst[] = {"QLineEdit", "QSpinBox", "QDoubleSpinBox", "QDateEdit", "QTimeEdit",
                                          "QDateTimeEdit"};
    for (const char* Class : csFirst)
        if (const kinds::TControlKind* Kind = kinds::ControlKindNamed(kinds::TToolkit::Widgets, QLatin1String(Class));
            Kind && Kind->Form == AForm)
            return Kind;
    return nullptr;
}

// The property's value, or an invalid one where the object has none.
QVariant Read(const QObject* AObject, const char* AName) {
    if (!AName) return QVariant();
    const QMetaObject* Meta = AObject->metaObject();
    const int Index = Meta->indexOfProperty(AName);
    return Index < 0 ? QVariant() : Meta->property(Index).read(AObject);
}

namespace values = velkor::values;

// A one-line control's text in stored form: line breaks a paste put there
// are stored as the spaces the control shows for them, since a key holds
// one line, and a save must not fail on what the user could type.
QString OneLine(const QString& AText) {
    const auto Break = [](QChar C) { return C == u'\n' || C == u'\r'; };
    if (std::none_of(AText.cbegin(), AText.cend(), Break)) return AText;
    QString Line = AText;
    std::replace_if(Line.begin(), Line.end(), Break, u' ');
    return Line;
}

// An edit box: its text, loaded as text or as an integer as the default type
// says, and not at all for a Boolean default.
class TEditValue final : public TWidgetValue {
public:
    using TWidgetValue::TWidgetValue;

    std::optional<QString> Stored() const override {
        if (!Edit()) return std::nullopt;
        return OneLine(Edit()->text());
    }
    bool ShowStored(const std::optional<QString>& AText) override {
        if (!Edit() || FParam.DefaultType() == dtBoolean) return false;  // an edit has no Boolean form
        Edit()->setText(Shown(AText));
        return true;
    }
    std::optional<QString> WouldShow(const std::optional<QString>& AText) const override {
        if (!Edit() || FParam.DefaultType() == dtBoolean) return std::nullopt;
        return LineEditWouldHold(Edit(), Shown(AText));
    }
    // As an integer when the control's dynamic property iniType is integer, else as text.
    void SetDefault(const QString& AStored) override {
        if (Ctrl() && Ctrl()->property("iniType").toString() == QLatin1String("integer"))
            FParam.SetDefaultInteger(StrToIntDef(AStored, 0));
        else
            FParam.SetDefaultString(AStored);
    }
    kinds::TLimits Limits() const override { return Edit() ? WidgetLimits(Edit(), TForm::Line) : kinds::TLimits(); }

private:
    TEdit* Edit() const { return qobject_cast<TEdit*>(Ctrl()); }
    // What the edit shows for a stored text: what was read, as it is, or as
    // an integer.
    QString Shown(const std::optional<QString>& AText) const {
        if (FParam.DefaultType() == dtString) return AText.value_or(FParam.DefaultString());
        return IntToStr(AText ? StrToIntDef(*AText, FParam.DefaultInteger()) : FParam.DefaultInteger());
    }
};

// A check box: "1" or "0", read as TIniFile::TextToBool reads.
class TCheckBoxValue final : public TWidgetValue {
public:
    using TWidgetValue::TWidgetValue;

    std::optional<QString> Stored() const override {
        if (!Box()) return std::nullopt;
        return TIniFile::BoolText(Box()->isChecked());
    }
    bool ShowStored(const std::optional<QString>& AText) override {
        const std::optional<QString> Text = WouldShow(AText);
        if (!Text) return false;
        Box()->setChecked(*Text == TIniFile::BoolText(true));
        return true;
    }
    std::optional<QString> WouldShow(const std::optional<QString>& AText) const override {
        if (!Box()) return std::nullopt;
        const bool Default = FParam.DefaultBoolean();
        return TIniFile::BoolText(AText ? TIniFile::TextToBool(*AText, Default) : Default);
    }
    QString Default() const override { return TIniFile::BoolText(FParam.DefaultBoolean()); }
    void SetDefault(const QString& AStored) override { FParam.SetDefaultBoolean(TIniFile::TextToBool(AStored, false)); }

private:
    TCheckBox* Box() const { return qobject_cast<TCheckBox*>(Ctrl()); }
};

// A control bound through its user property, stored through the codec of
// its type, within the limits the control's kind names.
class TPropertyValue final : public TStoredValue {
public:
    explicit TPropertyValue(TParam& AParam)
        : TStoredValue(AParam), FCodec(kinds::CodecOfType(User().metaType().id())) {}

    QString StoredValue() const override { return FCodec->Text(User().read(Ctrl())); }
    std::optional<QString> Converted(const QString& AText) const override {
        return kinds::Converted(*FCodec, AText, Limits());
    }
    bool SetStoredValue(const QString& AText) override {
        if (!Ctrl()) return false;
        const std::optional<QVariant> Value = FCodec->Read(AText, {});
        if (!Value) return false;
        // The last checked button of an exclusive choice unchecks only with
        // the exclusivity lifted.
        if (auto* Button = qobject_cast<QAbstractButton*>(Ctrl()); Button && FCodec->Form == TForm::Boolean) {
            SetChecked(Button, Value->toBool());
            return true;
        }
        return User().write(Ctrl(), *Value);  // the control brings it within its limits
    }
    // Integers and Booleans by their own defaults, whatever the default type.
    QString Default() const override {
        if (FCodec->Form == TForm::Integer) return values::IntegerText(FParam.DefaultInteger());
        if (FCodec->Form == TForm::Boolean) return TIniFile::BoolText(FParam.DefaultBoolean());
        return TWidgetValue::Default();
    }
    void SetDefault(const QString& AStored) override {
        if (FCodec->Form == TForm::Integer)
            FParam.SetDefaultInteger(StrToIntDef(AStored, 0));
        else if (FCodec->Form == TForm::Boolean)
            FParam.SetDefaultBoolean(TIniFile::TextToBool(AStored, false));
        else
            TWidgetValue::SetDefault(AStored);
    }
    kinds::TLimits Limits() const override { return Ctrl() ? WidgetLimits(Ctrl(), FCodec->Form) : kinds::TLimits(); }

private:
    QMetaProperty User() const { return FParam.Ctrl() ? FParam.Ctrl()->metaObject()->userProperty() : QMetaProperty(); }
    const kinds::TCodec* FCodec;  // of the user property's type when bound
};

// How a non-editable combo box stores its items: by their values from
// iniValues (into AValues), else by their data where items carry data, else
// by their texts.
enum class TComboStores { Values, Data, Texts };

TComboStores ComboStores(const QComboBox* ACombo, QStringList& AValues) {
    if (const QVariant Given = DynamicProperty(ACombo, "iniValues"); Given.isValid()) {
        AValues = kinds::ValuesMark(Given);
        return TComboStores::Values;
    }
    for (int I = 0; I < ACombo->count(); ++I)
        if (ACombo->itemData(I).isValid()) return TComboStores::Data;
    return TComboStores::Texts;
}

// The first item whose text is exactly AText, or -1: a combo box stored by
// its texts is looked through once, without a list of them.
int ComboTextIndex(const QComboBox* ACombo, const QString& AText) {
    for (int I = 0; I < ACombo->count(); ++I)
        if (ACombo->itemText(I) == AText) return I;
    return -1;
}

// What a non-editable combo box stores for each item.
// ATexts: the items' texts, which the caller mostly needs as well.
QStringList ComboChoices(const QComboBox* ACombo, const QStringList& ATexts) {
    if (ACombo->isEditable()) return ATexts;
    QStringList Values;
    switch (ComboStores(ACombo, Values)) {
        case TComboStores::Values:
            return Values;
        case TComboStores::Texts:
            return ATexts;
        case TComboStores::Data:
            break;
    }
    QStringList Data;
    Data.reserve(ACombo->count());
    for (int I = 0; I < ACombo->count(); ++I) Data << ACombo->itemData(I).toString();
    return Data;
}

// A combo box: by iniValues, item data, or item text; editable: its text.
class TComboValue final : public TStoredValue {
public:
    using TStoredValue::TStoredValue;

    QString StoredValue() const override {
        const QComboBox* Combo = Box();
        if (!Combo) return QString();
        const int Index = Combo->currentIndex();
        if (Combo->isEditable()) return OneLine(Combo->currentText());
        if (Index < 0) return Combo->currentText();
        // Only the current item's choice: no list of them all.
        QStringList Values;
        switch (ComboStores(Combo, Values)) {
            case TComboStores::Values:
                return Index < Values.size() ? Values[Index] : Combo->currentText();
            case TComboStores::Data:
                return Combo->itemData(Index).toString();
            case TComboStores::Texts:
                break;
        }
        return Combo->currentText();
    }
    std::optional<QString> Converted(const QString& AText) const override {
        const QComboBox* Combo = Box();
        if (!Combo) return std::nullopt;
        if (Combo->isEditable()) return Combo->lineEdit() ? LineEditWouldHold(Combo->lineEdit(), AText) : AText;
        QStringList Values;
        if (ComboStores(Combo, Values) == TComboStores::Texts) {
            if (ComboTextIndex(Combo, AText) < 0) return std::nullopt;
            return AText;
        }
        return kinds::Converted(kinds::CodecOf(TForm::Choice), AText, Limits());
    }
    bool SetStoredValue(const QString& AText) override {
        QComboBox* Combo = Box();
        if (!Combo) return false;
        if (Combo->isEditable()) {
            Combo->setCurrentText(AText);
            return true;
        }
        QStringList Values;
        if (ComboStores(Combo, Values) == TComboStores::Texts) {
            const int Index = ComboTextIndex(Combo, AText);
            if (Index < 0) return false;
            Combo->setCurrentIndex(Index);
            return true;
        }
        const kinds::TLimits Choices = Limits();
        const std::optional<QString> Choice = values::ReadChoice(AText, Choices.Choices, Choices.OldForms);
        if (!Choice) return false;
        Combo->setCurrentIndex(static_cast<int>(Choices.Choices.indexOf(*Choice)));
        return true;
    }
    // Its choices; a file written before the items had values names the item's text.
    kinds::TLimits Limits() const override {
        kinds::TLimits Limits;
        if (const QComboBox* Combo = Box()) {
            Limits.OldForms = ComboItems(Combo);
            Limits.Choices = ComboChoices(Combo, Limits.OldForms);
        }
        return Limits;
    }

private:
    QComboBox* Box() const { return qobject_cast<QComboBox*>(Ctrl()); }
};

// A font combo box: stored as its current font's family. A stored family
// that no item shows does not convert.
class TFontComboValue final : public TStoredValue {
public:
    using TStoredValue::TStoredValue;

    // The family it shows: an untouched box shows the family the default
    // font resolves to, while the font itself names an alias ("Sans Serif").
    QString StoredValue() const override {
        const QFontComboBox* Combo = Box();
        if (!Combo) return QString();
        return Combo->currentIndex() >= 0 ? Combo->currentText() : Combo->currentFont().family();
    }
    std::optional<QString> Converted(const QString& AText) const override {
        if (!Box()) return std::nullopt;
        const std::optional<QString> Family = kinds::Converted(kinds::CodecOf(TForm::FontFamily), AText, {});
        if (!Family) return std::nullopt;
        const int Index = Box()->findText(*Family, Qt::MatchFixedString);
        if (Index < 0) return std::nullopt;
        return Box()->itemText(Index);
    }
    bool SetStoredValue(const QString& AText) override {
        const std::optional<QString> Family = Converted(AText);
        if (!Family) return false;
        QFontComboBox* Combo = Box();
        Combo->setCurrentFont(QFont(*Family));
        // A family name Qt resolves to another one still shows its own item.
        if (Combo->currentFont().family() != *Family) {
            Combo->setCurrentIndex(-1);
            Combo->setCurrentIndex(Combo->findText(*Family, Qt::MatchFixedString));
        }
        return true;
    }
    void Watch(QObject* AReceiver, const QMetaMethod& ASlot) override {
        if (Box()) QObject::connect(Box(), QMetaMethod::fromSignal(&QFontComboBox::currentFontChanged), AReceiver, ASlot);
    }

private:
    QFontComboBox* Box() const { return qobject_cast<QFontComboBox*>(Ctrl()); }
};

// A choice of radio buttons: the checked one's iniValue, or its name; none
// checked where that is the default.
class TRadioGroupValue final : public TStoredValue {
public:
    using TStoredValue::TStoredValue;

    QString StoredValue() const override {
        for (const QAbstractButton* Radio : RadioButtonsOf(Ctrl()))
            if (Radio->isChecked()) return RadioValue(Radio);
        return QString();
    }
    std::optional<QString> Converted(const QString& AText) const override {
        if (!Ctrl()) return std::nullopt;
        // None checked is a value of its own where it is the default.
        if (AText.isEmpty()) return Default().isEmpty() ? std::optional<QString>(QString()) : std::nullopt;
        return kinds::Converted(kinds::CodecOf(TForm::Choice), AText, Limits());
    }
    bool SetStoredValue(const QString& AText) override {
        const std::optional<QString> Value = Converted(AText);
        if (!Value) return false;
        const QList<QAbstractButton*> Buttons = RadioButtonsOf(Ctrl());
        if (Value->isEmpty()) {
            for (QAbstractButton* Radio : Buttons) SetChecked(Radio, false);
            return true;
        }
        for (QAbstractButton* Radio : Buttons)
            if (RadioValue(Radio) == *Value) {
                Radio->setChecked(true);
                return true;
            }
        return false;
    }
    // The buttons' values; a file written before the values names the button.
    kinds::TLimits Limits() const override {
        kinds::TLimits Limits;
        for (const QAbstractButton* Radio : RadioButtonsOf(Ctrl())) {
            Limits.Choices << RadioValue(Radio);
            Limits.OldForms << Radio->objectName();
        }
        return Limits;
    }
    // One change of choice toggles two buttons: only the one checked counts.
    void Watch(QObject* AReceiver, const QMetaMethod& ASlot) override {
        for (QAbstractButton* Radio : RadioButtonsOf(Ctrl()))
            QObject::connect(Radio, &QAbstractButton::toggled, AReceiver, [AReceiver, ASlot](bool AOn) {
                if (AOn) ASlot.invoke(AReceiver);
            });
    }
};

// Plain-text and text edits: their plain text on one line.
class TTextValue final : public TStoredValue {
public:
    using TStoredValue::TStoredValue;

    QString StoredValue() const override {
        if (const auto* Plain = qobject_cast<QPlainTextEdit*>(Ctrl())) return values::EscapeLines(Plain->toPlainText());
        if (const auto* Rich = qobject_cast<QTextEdit*>(Ctrl())) return values::EscapeLines(Rich->toPlainText());
        return QString();
    }
    std::optional<QString> Converted(const QString& AText) const override {
        if (!Ctrl()) return std::nullopt;
        return kinds::Converted(kinds::CodecOf(TForm::Text), AText, {});
    }
    bool SetStoredValue(const QString& AText) override {
        const QString Text = values::UnescapeLines(AText);
        if (auto* Plain = qobject_cast<QPlainTextEdit*>(Ctrl())) {
            Plain->setPlainText(Text);
            return true;
        }
        if (auto* Rich = qobject_cast<QTextEdit*>(Ctrl())) {
            Rich->setPlainText(Text);
            return true;
        }
        return false;
    }
};

// A list widget: its items' texts, stored as a string list.
class TListValue final : public TStoredValue {
public:
    using TStoredValue::TStoredValue;

    QString StoredValue() const override {
        const QListWidget* List = Widget();
        if (!List) return QString();
        QStringList Texts;
        for (int I = 0; I < List->count(); ++I) Texts << List->item(I)->text();
        return values::StringListText(Texts);
    }
    std::optional<QString> Converted(const QString& AText) const override {
        if (!Widget()) return std::nullopt;
        return kinds::Converted(kinds::CodecOf(TForm::List), AText, {});
    }
    bool SetStoredValue(const QString& AText) override {
        QListWidget* List = Widget();
        if (!List) return false;
        List->clear();
        List->addItems(values::ReadStringList(AText));
        return true;
    }
    // Items added, removed or edited.
    void Watch(QObject* AReceiver, const QMetaMethod& ASlot) override {
        if (!Widget()) return;
        const QAbstractItemModel* Model = Widget()->model();
        for (const QMetaMethod& Signal :
             {QMetaMethod::fromSignal(&QAbstractItemModel::rowsInserted), QMetaMethod::fromSignal(&QAbstractItemModel::rowsRemoved),
              QMetaMethod::fromSignal(&QAbstractItemModel::dataChanged), QMetaMethod::fromSignal(&QAbstractItemModel::modelReset),
              QMetaMethod::fromSignal(&QAbstractItemModel::rowsMoved)})
            QObject::connect(Model, Signal, AReceiver, ASlot);
    }

private:
    QListWidget* Widget() const { return qobject_cast<QListWidget*>(Ctrl()); }
};

// A key sequence edit: the sequence's portable text.
class TKeySequenceValue final : public TStoredValue {
public:
    using TStoredValue::TStoredValue;

    QString StoredValue() const override { return Edit() ? values::KeySequenceText(Edit()->keySequence()) : QString(); }
    std::optional<QString> Converted(const QString& AText) const override {
        if (!Edit()) return std::nullopt;
        return kinds::Converted(kinds::CodecOf(TForm::KeySequence), AText, {});
    }
    bool SetStoredValue(const QString& AText) override {
        const std::optional<QKeySequence> Keys = values::ReadKeySequence(AText);
        if (!Edit() || !Keys) return false;
        Edit()->setKeySequence(*Keys);
        return true;
    }

private:
    QKeySequenceEdit* Edit() const { return qobject_cast<QKeySequenceEdit*>(Ctrl()); }
};

// A font combo box's public class: a value parameter like the others.
class TFontComboParam final : public TValueParam {};

// How a kind is made: its public class, and its bound value.
struct TMaker {
    std::unique_ptr<TParam> (*Param)() = nullptr;
    std::unique_ptr<TWidgetValue> (*Value)(TParam&) = nullptr;
};

template <class TPublic, class TValue>
TMaker Maker() {
    return {[]() -> std::unique_ptr<TParam> { return std::make_unique<TPublic>(); },
            [](TParam& AParam) -> std::unique_ptr<TWidgetValue> { return std::make_unique<TValue>(AParam); }};
}

// Whether the widget binds through its user property: a kind that is one,
// or a user property that a class below Qt's declares, which is what the
// application's own widget means by its value, whatever it derives from.
bool ByUserProperty(const QObject* ACtrl, const kinds::TControlKind* AKind, const QMetaObject* AKnown) {
    if (!AKind || AKind->Adapter == TAdapter::Property) return true;
    const QMetaProperty User = ACtrl->metaObject()->userProperty();
    return User.isValid() && User.enclosingMetaObject() != AKnown && User.enclosingMetaObject()->inherits(AKnown);
}

// The maker for a user property of this type; none for a type without a
// stored form.
TMaker PropertyMaker(const QMetaProperty& AUser, QString& AWhy) {
    if (!AUser.isValid()) {
        AWhy = QStringLiteral("it has no user property, and its class is of no kind that holds a value");
        return {};
    }
    if (!AUser.isWritable()) {
        AWhy = QStringLiteral("its user property \"%1\" cannot be written").arg(QLatin1String(AUser.name()));
        return {};
    }
    const kinds::TCodec* Codec = kinds::CodecOfType(AUser.metaType().id());
    if (Codec) switch (Codec->Form) {
            case TForm::Integer:
                return Maker<TIntegerParam, TPropertyValue>();
            case TForm::Double:
                return Maker<TDoubleParam, TPropertyValue>();
            case TForm::Boolean:
                return Maker<TBooleanParam, TPropertyValue>();
            case TForm::String:
            case TForm::Escaped:
                return Maker<TStringParam, TPropertyValue>();
            case TForm::Date:
            case TForm::Time:
            case TForm::DateTime:
                return Maker<TDateTimeParam, TPropertyValue>();
            case TForm::List:
                return Maker<TStringListParam, TPropertyValue>();
            case TForm::Color:
                return Maker<TColorParam, TPropertyValue>();
            case TForm::Font:
                return Maker<TFontParam, TPropertyValue>();
            case TForm::Url:
                return Maker<TUrlParam, TPropertyValue>();
            case TForm::Integer64:
            case TForm::Unsigned64:
                return Maker<TInteger64Param, TPropertyValue>();
            default:
                break;
        }
    AWhy = QStringLiteral("its user property \"%1\" is of type %2, which has no stored form")
               .arg(QLatin1String(AUser.name()), QLatin1String(AUser.metaType().name()));
    return {};
}

// How the kind that binds ACtrl is made; none, with AWhy saying why, where
// no kind does.
TMaker MakerFor(const TWinControl* ACtrl, QString& AWhy) {
    if (!ACtrl) {
        AWhy = QStringLiteral("there is no control");
        return {};
    }
    const auto [Kind, Known] = KindOf(ACtrl);
    if (Kind && Kind->Adapter == TAdapter::Edit) return Maker<TEditParam, TEditValue>();
    if (Kind && Kind->Adapter == TAdapter::CheckBox) return Maker<TCheckBoxParam, TCheckBoxValue>();
    if (ByUserProperty(ACtrl, Kind, Known)) return PropertyMaker(ACtrl->metaObject()->userProperty(), AWhy);
    switch (Kind->Adapter) {
        case TAdapter::Combo:
            return Maker<TComboParam, TComboValue>();
        case TAdapter::FontCombo:
            return Maker<TFontComboParam, TFontComboValue>();
        case TAdapter::Text:
            return Maker<TTextParam, TTextValue>();
        case TAdapter::List:
            return Maker<TListWidgetParam, TListValue>();
        case TAdapter::KeySequence:
            return Maker<TKeySequenceParam, TKeySequenceValue>();
        case TAdapter::Checkable:
            break;
        default:
            AWhy = QStringLiteral("its class is of no kind a widget binds");
            return {};
    }
    if (const auto* Group = qobject_cast<const QGroupBox*>(ACtrl)) {
        if (Group->isCheckable()) return Maker<TBooleanParam, TPropertyValue>();
        if (RadioButtonsOf(Group).isEmpty()) {
            AWhy = QStringLiteral("a group box binds only when checkable or holding radio buttons of its own");
            return {};
        }
        return Maker<TRadioGroupParam, TRadioGroupValue>();
    }
    if (!static_cast<const QAbstractButton*>(ACtrl)->isCheckable()) {
        AWhy = QStringLiteral("a button that cannot be checked holds no value");
        return {};
    }
    return Maker<TBooleanParam, TPropertyValue>();
}

// A parameter the set passes by: it answers nothing.
class TPassedBy final : public TParamPrivate {
public:
    bool Live() const override { return false; }
    std::optional<QString> Stored() const override { return std::nullopt; }
    bool ShowStored(const std::optional<QString>&) override { return false; }
    std::optional<QString> WouldShow(const std::optional<QString>&) const override { return std::nullopt; }
    QString Default() const override { return QString(); }
    void SetDefault(const QString&) override {}
    kinds::TLimits Limits() const override { return {}; }
    void Watch(QObject*, const QMetaMethod&) override {}
};

// The bound value for the parameter as it is bound now. Only parameters of
// exactly the edit's and check box's classes are loaded and saved: a class
// derived from them is passed by, as is a parameter of a class of the
// program's own.
std::unique_ptr<TWidgetValue> NewWidgetValue(TParam& AParam) {
    if (!AParam.Ctrl()) return nullptr;
    if (typeid(AParam) == typeid(TEditParam)) return std::make_unique<TEditValue>(AParam);
    if (typeid(AParam) == typeid(TCheckBoxParam)) return std::make_unique<TCheckBoxValue>(AParam);
    if (!dynamic_cast<TValueParam*>(&AParam)) return nullptr;
    // A group bound through a button of a marked button group is its choice.
    if (dynamic_cast<TRadioGroupParam*>(&AParam)) return std::make_unique<TRadioGroupValue>(AParam);
    QString Why;
    const TMaker Made = MakerFor(AParam.Ctrl(), Why);
    return Made.Value ? Made.Value(AParam) : nullptr;
}

}  // namespace

QString TWidgetValue::Default() const {
    switch (FParam.DefaultType()) {
        case dtInteger:
            return IntToStr(FParam.DefaultInteger());
        case dtBoolean:
            return TIniFile::BoolText(FParam.DefaultBoolean());
        default:
            return FParam.DefaultString();
    }
}

void TWidgetValue::SetDefault(const QString& AStored) { FParam.SetDefaultString(AStored); }

void TWidgetValue::Watch(QObject* AReceiver, const QMetaMethod& ASlot) {
    // Every kind's value is its user property, and so is its change signal.
    TWinControl* Control = Ctrl();
    if (!Control) return;
    const QMetaProperty User = Control->metaObject()->userProperty();
    if (User.hasNotifySignal()) QObject::connect(Control, User.notifySignal(), AReceiver, ASlot);
}

std::optional<QString> TStoredValue::Stored() const {
    if (!Ctrl()) return std::nullopt;
    return StoredValue();
}

bool TStoredValue::ShowStored(const std::optional<QString>& AText) {
    if (!Ctrl()) return false;
    // Stored text that does not convert leaves the control at its default.
    if (!AText || !SetStoredValue(*AText)) SetStoredValue(Default());
    return true;
}

std::optional<QString> TStoredValue::WouldShow(const std::optional<QString>& AText) const {
    if (!Ctrl()) return std::nullopt;
    return core::ShownFor(
        AText, [this](const QString& AStored) { return Converted(AStored); }, [this] { return Default(); },
        [this] { return StoredValue(); });
}

std::unique_ptr<TParamPrivate> TParamPrivate::Unbound() { return std::make_unique<TPassedBy>(); }

void TParamPrivate::Rebind(TParam& AParam) {
    std::unique_ptr<TParamPrivate> Next = NewWidgetValue(AParam);
    if (!Next) Next = std::make_unique<TPassedBy>();
    Next->Binding.Key = AParam.Indent();
    Next->Set = Of(AParam).Set;
    AParam.FPrivate = std::move(Next);
}

TStoredValue* StoredValueOf(const TParam& AParam) { return dynamic_cast<TStoredValue*>(ValueOf(AParam)); }

std::unique_ptr<TParam> NewWidgetParam(TWinControl* ACtrl, QString& AWhy) {
    const TMaker Made = MakerFor(ACtrl, AWhy);
    return Made.Param ? Made.Param() : nullptr;
}

const kinds::TCodec* WidgetCodec(const TWinControl* ACtrl) {
    const auto [Kind, Known] = KindOf(ACtrl);
    if (Kind && Kind->Adapter != TAdapter::Edit && Kind->Adapter != TAdapter::CheckBox && ByUserProperty(ACtrl, Kind, Known)) {
        const QMetaProperty User = ACtrl->metaObject()->userProperty();
        return User.isValid() ? kinds::CodecOfType(User.metaType().id()) : nullptr;
    }
    if (!Kind) {
        const QMetaProperty User = ACtrl->metaObject()->userProperty();
        return User.isValid() ? kinds::CodecOfType(User.metaType().id()) : nullptr;
    }
    if (Kind->Adapter == TAdapter::Edit && ACtrl->property("iniType").toString() == QLatin1String("integer"))
        return &kinds::CodecOf(TForm::Integer);
    if (const auto* Group = qobject_cast<const QGroupBox*>(ACtrl); Group && !Group->isCheckable())
        return &kinds::CodecOf(TForm::Choice);
    return &kinds::CodecOf(Kind->Form);
}

kinds::TLimits WidgetLimits(const QObject* ACtrl, TForm AForm) {
    kinds::TLimits Limits;
    const kinds::TControlKind* Kind = KindOf(ACtrl).first;
    if (!Kind || Kind->Form != AForm) Kind = QtKindOf(AForm);
    if (!Kind) return Limits;
    Limits.Minimum = Read(ACtrl, Kind->MinimumProperty);
    Limits.Maximum = Read(ACtrl, Kind->MaximumProperty);
    if (const QVariant Decimals = Read(ACtrl, Kind->DecimalsProperty); Decimals.isValid()) Limits.Decimals = Decimals.toInt();
    if (const QVariant Length = Read(ACtrl, Kind->MaxLengthProperty); Length.isValid()) Limits.MaxLength = Length.toInt();
    return Limits;
}

bool IsMarkedGroup(const QObject* AGroup) { return AGroup && DynamicProperty(AGroup, "iniKey").isValid(); }

QList<QAbstractButton*> RadioButtonsOf(const TWinControl* ACtrl) {
    QList<QAbstractButton*> Buttons;
    if (!ACtrl) return Buttons;
    if (const auto* Button = qobject_cast<const QAbstractButton*>(ACtrl); Button && IsMarkedGroup(Button->group()))
        return Button->group()->buttons();
    for (QRadioButton* Radio : ACtrl->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (!IsMarkedGroup(Radio->group())) Buttons << Radio;
    return Buttons;
}

QString RadioValue(const QAbstractButton* AButton) {
    const QVariant Given = DynamicProperty(AButton, "iniValue");
    return Given.isValid() ? Given.toString() : AButton->objectName();
}

void SetChecked(QAbstractButton* AButton, bool AChecked) {
    if (AChecked || !AButton->isChecked()) {
        AButton->setChecked(AChecked);
        return;
    }
    QButtonGroup* Group = AButton->group();
    const bool GroupExclusive = Group && Group->exclusive();
    const bool AutoExclusive = AButton->autoExclusive();
    if (GroupExclusive) Group->setExclusive(false);
    if (AutoExclusive) AButton->setAutoExclusive(false);
    AButton->setChecked(false);
    if (AutoExclusive) AButton->setAutoExclusive(true);
    if (GroupExclusive) Group->setExclusive(true);
}

QList<QObject*> FormChildren(QObject* AParent) {
    QList<QObject*> Pages;
    if (auto* Tabs = qobject_cast<QTabWidget*>(AParent))
        for (int I = 0; I < Tabs->count(); ++I) Pages << Tabs->widget(I);
    else if (auto* Stack = qobject_cast<QStackedWidget*>(AParent))
        for (int I = 0; I < Stack->count(); ++I) Pages << Stack->widget(I);
    else if (auto* Box = qobject_cast<QToolBox*>(AParent))
        for (int I = 0; I < Box->count(); ++I) Pages << Box->widget(I);
    QList<QObject*> Children = Pages;
    for (QObject* Child : AParent->children())
        if (!Pages.contains(Child)) Children << Child;
    return Children;
}

}  // namespace velkor
