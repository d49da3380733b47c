#include <velkor/uParamKinds.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QKeySequenceEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

#include <velkor/StoredValues.h>

#include "BoundValue.h"
#include "ControlLimits.h"
#include "Kinds.h"
#include "WidgetKinds.h"

namespace {

namespace values = velkor::values;
namespace kinds = velkor::kinds;

QMetaProperty UserProperty(const TWinControl* ACtrl) { return ACtrl->metaObject()->userProperty(); }

// The codec of the control's user property; nullptr for a type without one.
const kinds::TCodec* UserCodec(const TWinControl* ACtrl) {
    return ACtrl ? kinds::CodecOfType(UserProperty(ACtrl).metaType().id()) : nullptr;
}

// The user property in stored form, through its type's codec.
QString UserStored(const TWinControl* ACtrl) {
    const kinds::TCodec* Codec = UserCodec(ACtrl);
    return Codec ? Codec->Text(UserProperty(ACtrl).read(ACtrl)) : QString();
}

// What the control would show for AText, within its limits.
std::optional<QString> UserConverted(const TWinControl* ACtrl, const QString& AText) {
    const kinds::TCodec* Codec = UserCodec(ACtrl);
    if (!Codec) return std::nullopt;
    return kinds::Converted(*Codec, AText, velkor::WidgetLimits(ACtrl, Codec->Form));
}

// Shows AText through the user property; the control brings it within its limits.
bool SetUserStored(TWinControl* ACtrl, const QString& AText) {
    const kinds::TCodec* Codec = UserCodec(ACtrl);
    if (!Codec) return false;
    const std::optional<QVariant> Value = Codec->Read(AText, {});
    return Value && UserProperty(ACtrl).write(ACtrl, *Value);
}

}  // namespace

std::optional<QString> TValueParam::Stored() const {
    if (!Ctrl()) return std::nullopt;
    return StoredValue();
}

bool TValueParam::ShowStored(const std::optional<QString>& AText) {
    if (!Ctrl()) return false;
    // Stored text that does not convert leaves the control at its default.
    if (!AText || !SetStoredValue(*AText)) SetStoredValue(DefaultStored());
    return true;
}

std::optional<QString> TValueParam::WouldShow(const std::optional<QString>& AText) const {
    if (!Ctrl()) return std::nullopt;
    return velkor::core::ShownFor(
        AText, [this](const QString& AStored) { return Converted(AStored); }, [this] { return DefaultStored(); },
        [this] { return StoredValue(); });
}

QVariant TPropertyParam::Property() const {
    return Ctrl() ? UserProperty(Ctrl()).read(Ctrl()) : QVariant();
}

bool TPropertyParam::SetProperty(const QVariant& AValue) {
    return Ctrl() && UserProperty(Ctrl()).write(Ctrl(), AValue);
}

// The kinds bound through their user property: each stores it through the
// codec of its type, within the limits the control's kind names.

int TIntegerParam::AsInteger() { return Property().toInt(); }

void TIntegerParam::SetInteger(int val) { SetProperty(val); }

QString TIntegerParam::StoredValue() const { return UserStored(Ctrl()); }

std::optional<QString> TIntegerParam::Converted(const QString& AText) const { return UserConverted(Ctrl(), AText); }

bool TIntegerParam::SetStoredValue(const QString& AText) { return SetUserStored(Ctrl(), AText); }

QString TIntegerParam::DefaultStored() const { return values::IntegerText(DefaultInteger()); }

void TIntegerParam::SetDefaultStored(const QString& AText) { SetDefaultInteger(velkor::StrToIntDef(AText, 0)); }

QString TDoubleParam::StoredValue() const { return UserStored(Ctrl()); }

std::optional<QString> TDoubleParam::Converted(const QString& AText) const { return UserConverted(Ctrl(), AText); }

bool TDoubleParam::SetStoredValue(const QString& AText) { return SetUserStored(Ctrl(), AText); }

bool TBooleanParam::AsBoolean() { return Property().toBool(); }

void TBooleanParam::SetBoolean(bool val) { SetStoredValue(values::BooleanText(val)); }

QString TBooleanParam::StoredValue() const { return UserStored(Ctrl()); }

std::optional<QString> TBooleanParam::Converted(const QString& AText) const {
    return kinds::Converted(kinds::CodecOf(kinds::TForm::Boolean), AText, {});
}

bool TBooleanParam::SetStoredValue(const QString& AText) {
    const std::optional<bool> Value = values::ReadBoolean(AText);
    if (!Value) return false;
    // The last checked button of an exclusive choice unchecks only with the
    // exclusivity lifted.
    if (auto* Button = qobject_cast<QAbstractButton*>(Ctrl()); Button && !*Value) {
        velkor::SetChecked(Button, false);
        return true;
    }
    return SetProperty(*Value);
}

QString TBooleanParam::DefaultStored() const { return TIniFile::BoolText(DefaultBoolean()); }

void TBooleanParam::SetDefaultStored(const QString& AText) { SetDefaultBoolean(TIniFile::TextToBool(AText, false)); }

QString TStringParam::StoredValue() const { return UserStored(Ctrl()); }

std::optional<QString> TStringParam::Converted(const QString& AText) const { return UserConverted(Ctrl(), AText); }

bool TStringParam::SetStoredValue(const QString& AText) { return SetUserStored(Ctrl(), AText); }

QString TDateTimeParam::StoredValue() const { return UserStored(Ctrl()); }

std::optional<QString> TDateTimeParam::Converted(const QString& AText) const { return UserConverted(Ctrl(), AText); }

bool TDateTimeParam::SetStoredValue(const QString& AText) { return SetUserStored(Ctrl(), AText); }

QString TStringListParam::StoredValue() const { return UserStored(Ctrl()); }

std::optional<QString> TStringListParam::Converted(const QString& AText) const { return UserConverted(Ctrl(), AText); }

bool TStringListParam::SetStoredValue(const QString& AText) { return SetUserStored(Ctrl(), AText); }

QString TColorParam::StoredValue() const { return UserStored(Ctrl()); }

std::optional<QString> TColorParam::Converted(const QString& AText) const { return UserConverted(Ctrl(), AText); }

bool TColorParam::SetStoredValue(const QString& AText) { return SetUserStored(Ctrl(), AText); }

QString TFontParam::StoredValue() const { return UserStored(Ctrl()); }

std::optional<QString> TFontParam::Converted(const QString& AText) const { return UserConverted(Ctrl(), AText); }

bool TFontParam::SetStoredValue(const QString& AText) { return SetUserStored(Ctrl(), AText); }

QString TUrlParam::StoredValue() const { return UserStored(Ctrl()); }

std::optional<QString> TUrlParam::Converted(const QString& AText) const { return UserConverted(Ctrl(), AText); }

bool TUrlParam::SetStoredValue(const QString& AText) { return SetUserStored(Ctrl(), AText); }

QString TInteger64Param::StoredValue() const { return UserStored(Ctrl()); }

std::optional<QString> TInteger64Param::Converted(const QString& AText) const { return UserConverted(Ctrl(), AText); }

bool TInteger64Param::SetStoredValue(const QString& AText) { return SetUserStored(Ctrl(), AText); }

int TComboParam::AsInteger() {
    const auto* Combo = qobject_cast<QComboBox*>(Ctrl());
    return Combo ? Combo->currentIndex() : -1;
}

void TComboParam::SetInteger(int val) {
    if (auto* Combo = qobject_cast<QComboBox*>(Ctrl())) Combo->setCurrentIndex(val);
}

namespace {

// How a non-editable combo box stores its items: by their values from
// iniValues (into AValues), else by their data where items carry data, else
// by their texts.
enum class TComboStores { Values, Data, Texts };

TComboStores ComboStores(const QComboBox* ACombo, QStringList& AValues) {
    if (const QVariant Given = velkor::DynamicProperty(ACombo, "iniValues"); Given.isValid()) {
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

}  // namespace

QString TComboParam::StoredValue() const {
    const auto* Combo = qobject_cast<const QComboBox*>(Ctrl());
    if (!Combo) return QString();
    const int Index = Combo->currentIndex();
    if (Combo->isEditable() || Index < 0) return Combo->currentText();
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

std::optional<QString> TComboParam::Converted(const QString& AText) const {
    const auto* Combo = qobject_cast<const QComboBox*>(Ctrl());
    if (!Combo) return std::nullopt;
    if (Combo->isEditable()) return Combo->lineEdit() ? velkor::LineEditWouldHold(Combo->lineEdit(), AText) : AText;
    QStringList Values;
    if (ComboStores(Combo, Values) == TComboStores::Texts) {
        if (ComboTextIndex(Combo, AText) < 0) return std::nullopt;
        return AText;
    }
    const QStringList Texts = velkor::ComboItems(Combo);
    // A file written before the items had values names the item's text.
    kinds::TLimits Limits;
    Limits.Choices = ComboChoices(Combo, Texts);
    Limits.OldForms = Texts;
    return kinds::Converted(kinds::CodecOf(kinds::TForm::Choice), AText, Limits);
}

bool TComboParam::SetStoredValue(const QString& AText) {
    auto* Combo = qobject_cast<QComboBox*>(Ctrl());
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
    const QStringList Texts = velkor::ComboItems(Combo);
    const QStringList Choices = ComboChoices(Combo, Texts);
    const std::optional<QString> Choice = values::ReadChoice(AText, Choices, Texts);
    if (!Choice) return false;
    Combo->setCurrentIndex(static_cast<int>(Choices.indexOf(*Choice)));
    return true;
}

namespace {

// The group's buttons' stored values, and their names, in order.
void RadioChoices(const QList<QAbstractButton*>& AButtons, QStringList& AValues, QStringList& ANames) {
    for (const QAbstractButton* Radio : AButtons) {
        AValues << velkor::RadioValue(Radio);
        ANames << Radio->objectName();
    }
}

}  // namespace

QString TRadioGroupParam::StoredValue() const {
    for (const QAbstractButton* Radio : velkor::RadioButtonsOf(Ctrl()))
        if (Radio->isChecked()) return velkor::RadioValue(Radio);
    return QString();
}

std::optional<QString> TRadioGroupParam::Converted(const QString& AText) const {
    if (!Ctrl()) return std::nullopt;
    // None checked is a value of its own where it is the default.
    if (AText.isEmpty()) return DefaultStored().isEmpty() ? std::optional<QString>(QString()) : std::nullopt;
    QStringList Values, Names;
    RadioChoices(velkor::RadioButtonsOf(Ctrl()), Values, Names);
    kinds::TLimits Limits;
    Limits.Choices = Values;
    Limits.OldForms = Names;  // a file written before the values names the button
    return kinds::Converted(kinds::CodecOf(kinds::TForm::Choice), AText, Limits);
}

void TRadioGroupParam::Watch(QObject* AReceiver, const QMetaMethod& ASlot) const {
    for (QAbstractButton* Radio : velkor::RadioButtonsOf(Ctrl()))
        QObject::connect(Radio, &QAbstractButton::toggled, AReceiver, [AReceiver, ASlot](bool AOn) {
            if (AOn) ASlot.invoke(AReceiver);
        });
}

bool TRadioGroupParam::SetStoredValue(const QString& AText) {
    const std::optional<QString> Value = Converted(AText);
    if (!Value) return false;
    const QList<QAbstractButton*> Buttons = velkor::RadioButtonsOf(Ctrl());
    if (Value->isEmpty()) {
        for (QAbstractButton* Radio : Buttons) velkor::SetChecked(Radio, false);
        return true;
    }
    for (QAbstractButton* Radio : Buttons)
        if (velkor::RadioValue(Radio) == *Value) {
            Radio->setChecked(true);
            return true;
        }
    return false;
}

std::optional<QString> TTextParam::Converted(const QString& AText) const {
    if (!Ctrl()) return std::nullopt;
    return kinds::Converted(kinds::CodecOf(kinds::TForm::Text), AText, {});
}

QString TTextParam::AsString() { return values::UnescapeLines(StoredValue()); }

void TTextParam::SetString(const QString& val) { SetStoredValue(values::EscapeLines(val)); }

QString TTextParam::StoredValue() const {
    if (const auto* Plain = qobject_cast<QPlainTextEdit*>(Ctrl())) return values::EscapeLines(Plain->toPlainText());
    if (const auto* Rich = qobject_cast<QTextEdit*>(Ctrl())) return values::EscapeLines(Rich->toPlainText());
    return QString();
}

bool TTextParam::SetStoredValue(const QString& AText) {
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

QString TKeySequenceParam::StoredValue() const {
    const auto* Edit = qobject_cast<const QKeySequenceEdit*>(Ctrl());
    return Edit ? values::KeySequenceText(Edit->keySequence()) : QString();
}

std::optional<QString> TKeySequenceParam::Converted(const QString& AText) const {
    if (!qobject_cast<const QKeySequenceEdit*>(Ctrl())) return std::nullopt;
    return kinds::Converted(kinds::CodecOf(kinds::TForm::KeySequence), AText, {});
}

bool TKeySequenceParam::SetStoredValue(const QString& AText) {
    auto* Edit = qobject_cast<QKeySequenceEdit*>(Ctrl());
    const std::optional<QKeySequence> Keys = values::ReadKeySequence(AText);
    if (!Edit || !Keys) return false;
    Edit->setKeySequence(*Keys);
    return true;
}

QString TListWidgetParam::StoredValue() const {
    const auto* List = qobject_cast<const QListWidget*>(Ctrl());
    if (!List) return QString();
    QStringList Texts;
    for (int I = 0; I < List->count(); ++I) Texts << List->item(I)->text();
    return values::StringListText(Texts);
}

std::optional<QString> TListWidgetParam::Converted(const QString& AText) const {
    if (!qobject_cast<const QListWidget*>(Ctrl())) return std::nullopt;
    return kinds::Converted(kinds::CodecOf(kinds::TForm::List), AText, {});
}

bool TListWidgetParam::SetStoredValue(const QString& AText) {
    auto* List = qobject_cast<QListWidget*>(Ctrl());
    if (!List) return false;
    List->clear();
    List->addItems(values::ReadStringList(AText));
    return true;
}

void TListWidgetParam::Watch(QObject* AReceiver, const QMetaMethod& ASlot) const {
    const auto* List = qobject_cast<const QListWidget*>(Ctrl());
    if (!List) return;
    const QAbstractItemModel* Model = List->model();
    for (const QMetaMethod& Signal :
         {QMetaMethod::fromSignal(&QAbstractItemModel::rowsInserted), QMetaMethod::fromSignal(&QAbstractItemModel::rowsRemoved),
          QMetaMethod::fromSignal(&QAbstractItemModel::dataChanged), QMetaMethod::fromSignal(&QAbstractItemModel::modelReset),
          QMetaMethod::fromSignal(&QAbstractItemModel::rowsMoved)})
        QObject::connect(Model, Signal, AReceiver, ASlot);
}

QString velkor::EscapeLines(const QString& AText) { return values::EscapeLines(AText); }

QString velkor::UnescapeLines(const QString& AText) { return values::UnescapeLines(AText); }

std::unique_ptr<TValueParam> velkor::NewValueParam(TWinControl* ACtrl) {
    QString Why;
    std::unique_ptr<TParam> Param = NewWidgetParam(ACtrl, Why);
    if (!Param || velkor::IsKind<TEdit>(ACtrl) || velkor::IsKind<TCheckBox>(ACtrl)) return nullptr;
    return std::unique_ptr<TValueParam>(static_cast<TValueParam*>(Param.release()));
}
