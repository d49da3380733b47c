#include "WidgetAdapters.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QFontComboBox>
#include <QKeySequenceEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <velkor/StoredValues.h>

#include "ControlLimits.h"
#include "Marks.h"
#include "RadioButtons.h"
#include "RadioChoice.h"
#include "WidgetResolve.h"

namespace velkor {

namespace {

using kinds::TAdapter;
using kinds::TForm;
namespace values = velkor::values;

// A one-line control's text in stored form: line breaks a paste put there
// are stored as the spaces the control shows for them, since a key holds
// one line, and a save must not fail on what the user could type.
QString OneLine(const QString& AText) {
    // Qt's own search: every save asks this of every edit.
    if (!AText.contains(u'\n') && !AText.contains(u'\r')) return AText;
    QString Line = AText;
    Line.replace(u'\n', u' ').replace(u'\r', u' ');
    return Line;
}

// An edit box: its text, loaded as text or as an integer as the default type
// says, and not at all for a Boolean default.
class TEditValue final : public TWidgetValue {
public:
    TEditValue(TWinControl* ACtrl, bool AInteger) : TWidgetValue(ACtrl), FInteger(AInteger) {}

    bool ShowStored(const std::optional<QString>& AText) override {
        return !Boolean() && TWidgetValue::ShowStored(AText);  // an edit has no Boolean form
    }
    std::optional<QString> WouldShow(const std::optional<QString>& AText) const override {
        if (Boolean()) return std::nullopt;
        return TWidgetValue::WouldShow(AText);
    }
    QString StoredValue() const override { return OneLine(Edit()->text()); }
    std::optional<QString> Converted(const QString& AText) const override {
        const std::optional<QString> Text = Shown(AText);
        if (!Text || !Edit()) return std::nullopt;
        return LineEditWouldHold(Edit(), *Text);
    }
    bool SetStoredValue(const QString& AText) override {
        const std::optional<QString> Text = Shown(AText);
        if (!Text || !Edit()) return false;
        Edit()->setText(*Text);
        return true;
    }
    // As an integer when the control's iniType is integer, else as text.
    TParamDefault DefaultFor(const QString& AStored) const override {
        if (FInteger) return {dtInteger, StrToIntDef(AStored, 0), QString(), false};
        return TWidgetValue::DefaultFor(AStored);
    }

private:
    // The kind binds line edits only: no cast to check on each look.
    TEdit* Edit() const { return static_cast<TEdit*>(Ctrl()); }
    bool Boolean() const { return FGiven && FGiven->Type == dtBoolean; }
    // What the edit shows for a stored text: the text as it is, or as an
    // integer; nothing where that is no integer.
    std::optional<QString> Shown(const QString& AText) const {
        if (FGiven && FGiven->Type == dtString) return AText;
        int Value = 0;
        if (!TryStrToInt(AText, Value)) return std::nullopt;
        return IntToStr(Value);
    }
    bool FInteger;  // iniType says integer
};

// A check box: "1" or "0", read as TIniFile::TextToBool reads.
class TCheckBoxValue final : public TWidgetValue {
public:
    using TWidgetValue::TWidgetValue;

    QString StoredValue() const override { return TIniFile::BoolText(Box()->isChecked()); }
    std::optional<QString> Converted(const QString& AText) const override {
        const bool Value = TIniFile::TextToBool(AText, false);
        if (Value != TIniFile::TextToBool(AText, true)) return std::nullopt;  // reads as neither
        return TIniFile::BoolText(Value);
    }
    bool SetStoredValue(const QString& AText) override {
        const std::optional<QString> Text = Converted(AText);
        if (!Text || !Box()) return false;
        Box()->setChecked(*Text == TIniFile::BoolText(true));
        return true;
    }
    TParamDefault DefaultFor(const QString& AStored) const override {
        return {dtBoolean, 0, QString(), TIniFile::TextToBool(AStored, false)};
    }

protected:
    QString DefaultText(const TParamDefault& ADefault) const override { return TIniFile::BoolText(ADefault.Boolean); }

private:
    // The kind binds check boxes only.
    TCheckBox* Box() const { return static_cast<TCheckBox*>(Ctrl()); }
};

// A control bound through its user property, stored through the codec the
// kind gives, within the limits its properties give.
class TPropertyValue final : public TWidgetValue {
public:
    TPropertyValue(TWinControl* ACtrl, const kinds::TResolved& AKind)
        : TWidgetValue(ACtrl), FCodec(AKind.Codec), FLimitKind(AKind.LimitKind) {}

    QString StoredValue() const override { return FCodec->Text(User().read(Ctrl())); }
    std::optional<QString> Converted(const QString& AText) const override {
        if (!Ctrl()) return std::nullopt;
        return kinds::Converted(*FCodec, AText, WidgetLimits(Ctrl(), FLimitKind));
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
    TParamDefault DefaultFor(const QString& AStored) const override {
        if (FCodec->Form == TForm::Integer) return {dtInteger, StrToIntDef(AStored, 0), QString(), false};
        if (FCodec->Form == TForm::Boolean) return {dtBoolean, 0, QString(), TIniFile::TextToBool(AStored, false)};
        return TWidgetValue::DefaultFor(AStored);
    }

protected:
    QString DefaultText(const TParamDefault& ADefault) const override {
        if (FCodec->Form == TForm::Integer) return values::IntegerText(ADefault.Integer);
        if (FCodec->Form == TForm::Boolean) return TIniFile::BoolText(ADefault.Boolean);
        return TWidgetValue::DefaultText(ADefault);
    }

private:
    QMetaProperty User() const { return Ctrl() ? Ctrl()->metaObject()->userProperty() : QMetaProperty(); }
    const kinds::TCodec* FCodec;
    const kinds::TControlKind* FLimitKind;
};

// The first item whose text is exactly AText, or -1: a combo box stored by
// its texts is looked through once, without a list of them.
int ComboTextIndex(const QComboBox* ACombo, const QString& AText) {
    for (int I = 0; I < ACombo->count(); ++I)
        if (ACombo->itemText(I) == AText) return I;
    return -1;
}

// A combo box: by iniValues, item data, or item text; editable: its text.
// Which, the kinds' rule decides from what the box holds now: a program may
// fill it after binding.
class TComboValue final : public TWidgetValue {
public:
    using TWidgetValue::TWidgetValue;

    QString StoredValue() const override {
        const QComboBox* Combo = Box();
        const int Index = Combo->currentIndex();
        if (Combo->isEditable()) return OneLine(Combo->currentText());
        if (Index < 0) return Combo->currentText();
        switch (Stores()) {
            case kinds::TComboStores::Values: {  // only the current item's choice: no list of them all
                const QStringList Values = kinds::ValuesMark(DynamicProperty(Combo, kinds::csWidgetMarks.Values));
                return Index < Values.size() ? Values[Index] : Combo->currentText();
            }
            case kinds::TComboStores::Data:
                return Combo->itemData(Index).toString();
            default:
                return Combo->currentText();
        }
    }
    std::optional<QString> Converted(const QString& AText) const override {
        const QComboBox* Combo = Box();
        if (!Combo) return std::nullopt;
        switch (Stores()) {
            case kinds::TComboStores::Text:
                return Combo->lineEdit() ? LineEditWouldHold(Combo->lineEdit(), AText) : AText;
            case kinds::TComboStores::Texts:
                if (ComboTextIndex(Combo, AText) < 0) return std::nullopt;
                return AText;
            default:
                return kinds::Converted(kinds::CodecOf(TForm::Choice), AText, Limits());
        }
    }
    bool SetStoredValue(const QString& AText) override {
        QComboBox* Combo = Box();
        if (!Combo) return false;
        switch (Stores()) {
            case kinds::TComboStores::Text:
                Combo->setCurrentText(AText);
                return true;
            case kinds::TComboStores::Texts: {
                const int Index = ComboTextIndex(Combo, AText);
                if (Index < 0) return false;
                Combo->setCurrentIndex(Index);
                return true;
            }
            default: {
                const kinds::TLimits Choices = Limits();
                const std::optional<QString> Choice = values::ReadChoice(AText, Choices.Choices, Choices.OldForms);
                if (!Choice) return false;
                Combo->setCurrentIndex(static_cast<int>(Choices.Choices.indexOf(*Choice)));
                return true;
            }
        }
    }

private:
    QComboBox* Box() const { return qobject_cast<QComboBox*>(Ctrl()); }
    kinds::TComboStores Stores() const {
        const QComboBox* Combo = Box();
        bool Data = false;
        for (int I = 0; I < Combo->count() && !Data; ++I) Data = Combo->itemData(I).isValid();
        return kinds::ComboStores(Combo->isEditable(), DynamicProperty(Combo, kinds::csWidgetMarks.Values).isValid(),
                                  Data);
    }
    // Its choices; a file written before the items had values names the item's text.
    kinds::TLimits Limits() const {
        kinds::TLimits Limits;
        const QComboBox* Combo = Box();
        Limits.OldForms = ComboItems(Combo);
        switch (Stores()) {
            case kinds::TComboStores::Values:
                Limits.Choices = kinds::ValuesMark(DynamicProperty(Combo, kinds::csWidgetMarks.Values));
                break;
            case kinds::TComboStores::Data:
                for (int I = 0; I < Combo->count(); ++I) Limits.Choices << Combo->itemData(I).toString();
                break;
            default:
                Limits.Choices = Limits.OldForms;
        }
        return Limits;
    }
};

// A font combo box: stored as its current font's family. A stored family
// that no item shows does not convert.
class TFontComboValue final : public TWidgetValue {
public:
    using TWidgetValue::TWidgetValue;

    // The family it shows: an untouched box shows the family the default
    // font resolves to, while the font itself names an alias ("Sans Serif").
    QString StoredValue() const override {
        const QFontComboBox* Combo = Box();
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

// A choice of radio buttons, by the kinds' rules of a choice.
class TRadioGroupValue final : public TWidgetValue, private kinds::TRadioButtons {
public:
    using TWidgetValue::TWidgetValue;

    QString StoredValue() const override { return kinds::radio::Stored(*this); }
    std::optional<QString> Converted(const QString& AText) const override {
        if (!Ctrl()) return std::nullopt;
        return kinds::radio::Converted(*this, AText, FDefault);
    }
    bool SetStoredValue(const QString& AText) override { return Ctrl() && kinds::radio::Show(*this, AText, FDefault); }
    void Watch(QObject* AReceiver, const QMetaMethod& ASlot) override {
        kinds::radio::Watch(*this, AReceiver, ASlot);
    }
    QList<QWidget*> Controls() const override {
        QList<QWidget*> Widgets;
        for (QAbstractButton* Button : RadioButtonsOf(Ctrl())) Widgets << Button;
        return Widgets;
    }

private:
    QList<QObject*> Buttons() const override {
        QList<QObject*> Objects;
        for (QAbstractButton* Button : RadioButtonsOf(Ctrl())) Objects << Button;
        return Objects;
    }
    QString ValueOf(const QObject* AButton) const override {
        return RadioValue(static_cast<const QAbstractButton*>(AButton));
    }
    void SetChecked(QObject* AButton, bool AChecked) const override {
        velkor::SetChecked(static_cast<QAbstractButton*>(AButton), AChecked);
    }
};

// Plain-text and text edits: their plain text on one line.
class TTextValue final : public TWidgetValue {
public:
    using TWidgetValue::TWidgetValue;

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
class TListValue final : public TWidgetValue {
public:
    using TWidgetValue::TWidgetValue;

    QString StoredValue() const override {
        const QListWidget* List = Widget();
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
class TKeySequenceValue final : public TWidgetValue {
public:
    using TWidgetValue::TWidgetValue;

    QString StoredValue() const override { return values::KeySequenceText(Edit()->keySequence()); }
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

}  // namespace

void TParamDefault::ApplyTo(TParam& AParam) const {
    switch (Type) {
        case dtInteger:
            AParam.SetDefaultInteger(Integer);
            break;
        case dtBoolean:
            AParam.SetDefaultBoolean(Boolean);
            break;
        default:
            AParam.SetDefaultString(String);
    }
}

QString TWidgetValue::DefaultText(const TParamDefault& ADefault) const {
    switch (ADefault.Type) {
        case dtInteger:
            return IntToStr(ADefault.Integer);
        case dtBoolean:
            return TIniFile::BoolText(ADefault.Boolean);
        default:
            return ADefault.String;
    }
}

void TWidgetValue::Watch(QObject* AReceiver, const QMetaMethod& ASlot) {
    // Every kind's value is its user property, and so is its change signal.
    TWinControl* Control = Ctrl();
    if (!Control) return;
    const QMetaProperty User = Control->metaObject()->userProperty();
    if (User.hasNotifySignal()) QObject::connect(Control, User.notifySignal(), AReceiver, ASlot);
}

std::unique_ptr<TWidgetValue> NewWidgetValue(const kinds::TResolved& AKind, TWinControl* ACtrl) {
    if (!AKind || !ACtrl) return nullptr;
    switch (AKind.Adapter) {
        case TAdapter::Edit:
            return std::make_unique<TEditValue>(ACtrl, AKind.Codec->Form == TForm::Integer);
        case TAdapter::CheckBox:
            return std::make_unique<TCheckBoxValue>(ACtrl);
        case TAdapter::Combo:
            return std::make_unique<TComboValue>(ACtrl);
        case TAdapter::FontCombo:
            return std::make_unique<TFontComboValue>(ACtrl);
        case TAdapter::RadioGroup:
            return std::make_unique<TRadioGroupValue>(ACtrl);
        case TAdapter::Text:
            return std::make_unique<TTextValue>(ACtrl);
        case TAdapter::List:
            return std::make_unique<TListValue>(ACtrl);
        case TAdapter::KeySequence:
            return std::make_unique<TKeySequenceValue>(ACtrl);
        default:
            return std::make_unique<TPropertyValue>(ACtrl, AKind);
    }
}

}  // namespace velkor
