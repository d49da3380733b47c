#include <velkor/uParamKinds.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QGroupBox>
#include <QKeySequence>
#include <QKeySequenceEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QTime>

#include <velkor/StoredValues.h>

#include "BoundValue.h"
#include "ControlLimits.h"

namespace {

namespace values = velkor::values;

QMetaProperty UserProperty(const TWinControl* ACtrl) { return ACtrl->metaObject()->userProperty(); }

// A date, time or date-time in its stored form; empty for anything else.
QString DateTimeText(const QVariant& AValue) {
    switch (AValue.metaType().id()) {
        case QMetaType::QDate:
            return values::DateText(AValue.toDate());
        case QMetaType::QTime:
            return values::TimeText(AValue.toTime());
        case QMetaType::QDateTime:
            return values::DateTimeText(AValue.toDateTime());
        default:
            return QString();
    }
}

// The stored text as a value of the type given, within the limits the
// control's properties of these names give; invalid when it does not convert.
QVariant ReadDateTime(int AType, const QString& AText, const QObject* ALimits) {
    const auto Limit = [ALimits](const char* AName) { return ALimits ? ALimits->property(AName) : QVariant(); };
    switch (AType) {
        case QMetaType::QDate:
            if (const auto V = values::ReadDate(AText, Limit("minimumDate").toDate(), Limit("maximumDate").toDate()))
                return *V;
            return QVariant();
        case QMetaType::QTime:
            if (const auto V = values::ReadTime(AText, Limit("minimumTime").toTime(), Limit("maximumTime").toTime()))
                return *V;
            return QVariant();
        case QMetaType::QDateTime:
            if (const auto V = values::ReadDateTime(AText, Limit("minimumDateTime").toDateTime(),
                                                     Limit("maximumDateTime").toDateTime()))
                return *V;
            return QVariant();
        default:
            return QVariant();
    }
}

// The direct children of a group box that are radio buttons, in child order.
QList<QRadioButton*> RadioChildren(const TWinControl* AGroup) {
    return AGroup->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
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

int TIntegerParam::AsInteger() { return Property().toInt(); }

void TIntegerParam::SetInteger(int val) { SetProperty(val); }

QString TIntegerParam::StoredValue() const { return Ctrl() ? values::IntegerText(Property().toInt()) : QString(); }

std::optional<QString> TIntegerParam::Converted(const QString& AText) const {
    if (!Ctrl()) return std::nullopt;
    const std::optional<int> Value = values::ReadInteger(AText, velkor::IntegerLimits(Ctrl()));
    if (!Value) return std::nullopt;
    return values::IntegerText(*Value);
}

bool TIntegerParam::SetStoredValue(const QString& AText) {
    const std::optional<int> Value = values::ReadInteger(AText);
    return Value && SetProperty(*Value);
}

QString TIntegerParam::DefaultStored() const { return values::IntegerText(DefaultInteger()); }

void TIntegerParam::SetDefaultStored(const QString& AText) { SetDefaultInteger(velkor::StrToIntDef(AText, 0)); }

QString TDoubleParam::StoredValue() const {
    if (!Ctrl()) return QString();
    return values::DoubleText(Property().toDouble());
}

std::optional<QString> TDoubleParam::Converted(const QString& AText) const {
    if (!Ctrl()) return std::nullopt;
    const std::optional<double> Value = values::ReadDouble(AText, velkor::DoubleLimits(Ctrl()));
    if (!Value) return std::nullopt;
    return values::DoubleText(*Value);
}

bool TDoubleParam::SetStoredValue(const QString& AText) {
    const std::optional<double> Value = values::ReadDouble(AText);
    return Value && SetProperty(*Value);
}

bool TBooleanParam::AsBoolean() { return Property().toBool(); }

void TBooleanParam::SetBoolean(bool val) { SetProperty(val); }

QString TBooleanParam::StoredValue() const { return Ctrl() ? values::BooleanText(Property().toBool()) : QString(); }

std::optional<QString> TBooleanParam::Converted(const QString& AText) const {
    const std::optional<bool> Value = values::ReadBoolean(AText);
    if (!Value) return std::nullopt;
    return values::BooleanText(*Value);
}

bool TBooleanParam::SetStoredValue(const QString& AText) {
    const std::optional<bool> Value = values::ReadBoolean(AText);
    return Value && SetProperty(*Value);
}

QString TBooleanParam::DefaultStored() const { return TIniFile::BoolText(DefaultBoolean()); }

void TBooleanParam::SetDefaultStored(const QString& AText) { SetDefaultBoolean(TIniFile::TextToBool(AText, false)); }

QString TStringParam::StoredValue() const { return Property().toString(); }

std::optional<QString> TStringParam::Converted(const QString& AText) const {
    if (!Ctrl()) return std::nullopt;
    return AText;
}

bool TStringParam::SetStoredValue(const QString& AText) { return SetProperty(AText); }

QString TDateTimeParam::StoredValue() const { return DateTimeText(Property()); }

std::optional<QString> TDateTimeParam::Converted(const QString& AText) const {
    if (!Ctrl()) return std::nullopt;
    // A date-time edit keeps its value between its minimum and maximum.
    const QVariant Value = ReadDateTime(UserProperty(Ctrl()).metaType().id(), AText, Ctrl());
    if (!Value.isValid()) return std::nullopt;
    return DateTimeText(Value);
}

bool TDateTimeParam::SetStoredValue(const QString& AText) {
    if (!Ctrl()) return false;
    const QVariant Value = ReadDateTime(UserProperty(Ctrl()).metaType().id(), AText, nullptr);
    return Value.isValid() && SetProperty(Value);
}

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
        AValues = Given.metaType().id() == QMetaType::QStringList ? Given.toStringList() : Given.toString().split(u',');
        for (QString& Value : AValues) Value = Value.trimmed();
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
    return values::ReadChoice(AText, ComboChoices(Combo, Texts), Texts);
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

// What a radio button stores when checked: its iniValue, else its name.
QString RadioValue(const QRadioButton* ARadio) {
    const QVariant Given = velkor::DynamicProperty(ARadio, "iniValue");
    return Given.isValid() ? Given.toString() : ARadio->objectName();
}

// The group's buttons' stored values, and their names, in child order.
void RadioChoices(const TWinControl* AGroup, QStringList& AValues, QStringList& ANames) {
    for (const QRadioButton* Radio : RadioChildren(AGroup)) {
        AValues << RadioValue(Radio);
        ANames << Radio->objectName();
    }
}

}  // namespace

QString TRadioGroupParam::StoredValue() const {
    if (!Ctrl()) return QString();
    for (const QRadioButton* Radio : RadioChildren(Ctrl()))
        if (Radio->isChecked()) return RadioValue(Radio);
    return QString();
}

std::optional<QString> TRadioGroupParam::Converted(const QString& AText) const {
    if (!Ctrl() || AText.isEmpty()) return std::nullopt;
    QStringList Values, Names;
    RadioChoices(Ctrl(), Values, Names);
    return values::ReadChoice(AText, Values, Names);  // a file written before the values names the button
}

void TRadioGroupParam::Watch(QObject* AReceiver, const QMetaMethod& ASlot) const {
    if (!Ctrl()) return;
    for (QRadioButton* Radio : RadioChildren(Ctrl()))
        QObject::connect(Radio, &QAbstractButton::toggled, AReceiver, [AReceiver, ASlot](bool AOn) {
            if (AOn) ASlot.invoke(AReceiver);
        });
}

bool TRadioGroupParam::SetStoredValue(const QString& AText) {
    const std::optional<QString> Value = Converted(AText);
    if (!Value) return false;
    for (QRadioButton* Radio : RadioChildren(Ctrl()))
        if (RadioValue(Radio) == *Value) {
            Radio->setChecked(true);
            return true;
        }
    return false;
}

std::optional<QString> TTextParam::Converted(const QString& AText) const {
    if (!Ctrl()) return std::nullopt;
    return values::EscapeLines(values::ReadText(AText));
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
    const std::optional<QKeySequence> Keys = values::ReadKeySequence(AText);
    if (!Keys) return std::nullopt;
    return values::KeySequenceText(*Keys);
}

bool TKeySequenceParam::SetStoredValue(const QString& AText) {
    auto* Edit = qobject_cast<QKeySequenceEdit*>(Ctrl());
    const std::optional<QKeySequence> Keys = values::ReadKeySequence(AText);
    if (!Edit || !Keys) return false;
    Edit->setKeySequence(*Keys);
    return true;
}

namespace {

// The stored form of what a codec reads from AText; nothing when it does not read.
template <class TRead, class TWrite>
std::optional<QString> Reread(const QString& AText, TRead ARead, TWrite AWrite) {
    const auto Value = ARead(AText);
    if (!Value) return std::nullopt;
    return AWrite(*Value);
}

}  // namespace

QString TStringListParam::StoredValue() const {
    return Ctrl() ? values::StringListText(Property().toStringList()) : QString();
}

std::optional<QString> TStringListParam::Converted(const QString& AText) const {
    if (!Ctrl()) return std::nullopt;
    return values::StringListText(values::ReadStringList(AText));
}

bool TStringListParam::SetStoredValue(const QString& AText) { return SetProperty(values::ReadStringList(AText)); }

QString TListWidgetParam::StoredValue() const {
    const auto* List = qobject_cast<const QListWidget*>(Ctrl());
    if (!List) return QString();
    QStringList Texts;
    for (int I = 0; I < List->count(); ++I) Texts << List->item(I)->text();
    return values::StringListText(Texts);
}

std::optional<QString> TListWidgetParam::Converted(const QString& AText) const {
    if (!qobject_cast<const QListWidget*>(Ctrl())) return std::nullopt;
    return values::StringListText(values::ReadStringList(AText));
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

QString TColorParam::StoredValue() const { return Ctrl() ? values::ColorText(Property().value<QColor>()) : QString(); }

std::optional<QString> TColorParam::Converted(const QString& AText) const {
    if (!Ctrl()) return std::nullopt;
    return Reread(AText, values::ReadColor, values::ColorText);
}

bool TColorParam::SetStoredValue(const QString& AText) {
    const std::optional<QColor> Value = values::ReadColor(AText);
    return Value && SetProperty(*Value);
}

QString TFontParam::StoredValue() const { return Ctrl() ? values::FontText(Property().value<QFont>()) : QString(); }

std::optional<QString> TFontParam::Converted(const QString& AText) const {
    if (!Ctrl()) return std::nullopt;
    return Reread(AText, values::ReadFont, values::FontText);
}

bool TFontParam::SetStoredValue(const QString& AText) {
    const std::optional<QFont> Value = values::ReadFont(AText);
    return Value && SetProperty(*Value);
}

QString TUrlParam::StoredValue() const { return Ctrl() ? values::UrlText(Property().toUrl()) : QString(); }

std::optional<QString> TUrlParam::Converted(const QString& AText) const {
    if (!Ctrl()) return std::nullopt;
    return Reread(AText, values::ReadUrl, values::UrlText);
}

bool TUrlParam::SetStoredValue(const QString& AText) {
    const std::optional<QUrl> Value = values::ReadUrl(AText);
    return Value && SetProperty(*Value);
}

namespace {

bool IsUnsigned(const TWinControl* ACtrl) { return UserProperty(ACtrl).metaType().id() == QMetaType::ULongLong; }

}  // namespace

QString TInteger64Param::StoredValue() const {
    if (!Ctrl()) return QString();
    return IsUnsigned(Ctrl()) ? values::Unsigned64Text(Property().toULongLong())
                              : values::Integer64Text(Property().toLongLong());
}

std::optional<QString> TInteger64Param::Converted(const QString& AText) const {
    if (!Ctrl()) return std::nullopt;
    if (IsUnsigned(Ctrl())) return Reread(AText, values::ReadUnsigned64, values::Unsigned64Text);
    return Reread(AText, values::ReadInteger64, values::Integer64Text);
}

bool TInteger64Param::SetStoredValue(const QString& AText) {
    if (!Ctrl()) return false;
    if (IsUnsigned(Ctrl())) {
        const std::optional<quint64> Value = values::ReadUnsigned64(AText);
        return Value && SetProperty(*Value);
    }
    const std::optional<qint64> Value = values::ReadInteger64(AText);
    return Value && SetProperty(*Value);
}

QString velkor::EscapeLines(const QString& AText) { return values::EscapeLines(AText); }

QString velkor::UnescapeLines(const QString& AText) { return values::UnescapeLines(AText); }

namespace {

// The kind that binds a user property of this type; nullptr for a type no kind stores.
std::unique_ptr<TValueParam> NewPropertyParam(const QMetaProperty& AUser) {
    if (!AUser.isValid() || !AUser.isWritable()) return nullptr;
    switch (AUser.metaType().id()) {
        case QMetaType::Int:
            return std::make_unique<TIntegerParam>();
        case QMetaType::Double:
            return std::make_unique<TDoubleParam>();
        case QMetaType::Bool:
            return std::make_unique<TBooleanParam>();
        case QMetaType::QString:
            return std::make_unique<TStringParam>();
        case QMetaType::QDate:
        case QMetaType::QTime:
        case QMetaType::QDateTime:
            return std::make_unique<TDateTimeParam>();
        case QMetaType::QStringList:
            return std::make_unique<TStringListParam>();
        case QMetaType::QColor:
            return std::make_unique<TColorParam>();
        case QMetaType::QFont:
            return std::make_unique<TFontParam>();
        case QMetaType::QUrl:
            return std::make_unique<TUrlParam>();
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return std::make_unique<TInteger64Param>();
        default:
            return nullptr;
    }
}

// The Qt class whose kind binds the control other than through its user
// property; nullptr where the user property is the way.
const QMetaObject* KnownClass(const TWinControl* ACtrl) {
    for (const QMetaObject* Known : {&QComboBox::staticMetaObject, &QListWidget::staticMetaObject, &QPlainTextEdit::staticMetaObject,
                                     &QTextEdit::staticMetaObject, &QKeySequenceEdit::staticMetaObject,
                                     &QGroupBox::staticMetaObject, &QAbstractButton::staticMetaObject})
        if (ACtrl->metaObject()->inherits(Known)) return Known;
    return nullptr;
}

}  // namespace

std::unique_ptr<TValueParam> velkor::NewValueParam(TWinControl* ACtrl) {
    if (!ACtrl) return nullptr;
    const QMetaProperty User = UserProperty(ACtrl);
    const QMetaObject* Known = KnownClass(ACtrl);
    // A user property that a class below Qt's declares is what the
    // application's own widget means by its value, whatever it derives from.
    if (!Known || (User.isValid() && User.enclosingMetaObject() != Known &&
                   User.enclosingMetaObject()->inherits(Known)))
        return NewPropertyParam(User);
    if (Known == &QComboBox::staticMetaObject) return std::make_unique<TComboParam>();
    if (Known == &QListWidget::staticMetaObject) return std::make_unique<TListWidgetParam>();
    if (Known == &QPlainTextEdit::staticMetaObject || Known == &QTextEdit::staticMetaObject)
        return std::make_unique<TTextParam>();
    if (Known == &QKeySequenceEdit::staticMetaObject) return std::make_unique<TKeySequenceParam>();
    if (const auto* Group = qobject_cast<QGroupBox*>(ACtrl)) {
        if (Group->isCheckable()) return std::make_unique<TBooleanParam>();
        if (RadioChildren(Group).isEmpty()) return nullptr;
        return std::make_unique<TRadioGroupParam>();
    }
    // A push button that cannot be checked holds no value.
    if (!static_cast<const QAbstractButton*>(ACtrl)->isCheckable()) return nullptr;
    return std::make_unique<TBooleanParam>();
}
