#include <velkor/uParamKinds.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QGroupBox>
#include <QKeySequence>
#include <QKeySequenceEdit>
#include <QLocale>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QTime>

#include "ControlLimits.h"

using velkor::IntToStr;

namespace {

const QString csDateFormat = QStringLiteral("yyyy-MM-dd");
const QString csTimeFormat = QStringLiteral("HH:mm:ss");
const QString csDateTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

QMetaProperty UserProperty(const TWinControl* ACtrl) { return ACtrl->metaObject()->userProperty(); }

// A double as the shortest text that reads back as it, with "." whatever the locale.
QString DoubleText(double AValue) { return QLocale::c().toString(AValue, 'g', QLocale::FloatingPointShortest); }

// A date, time or date-time in its ISO form; empty for anything else.
QString DateTimeText(const QVariant& AValue) {
    const QLocale C = QLocale::c();
    switch (AValue.metaType().id()) {
        case QMetaType::QDate:
            return C.toString(AValue.toDate(), csDateFormat);
        case QMetaType::QTime:
            return C.toString(AValue.toTime(), csTimeFormat);
        case QMetaType::QDateTime:
            return C.toString(AValue.toDateTime(), csDateTimeFormat);
        default:
            return QString();
    }
}

// The ISO text as a value of the type given; invalid when it does not convert.
QVariant ParseDateTime(int AType, const QString& AText) {
    const QLocale C = QLocale::c();
    QVariant Value;
    switch (AType) {
        case QMetaType::QDate:
            Value = C.toDate(AText, csDateFormat);
            break;
        case QMetaType::QTime:
            Value = C.toTime(AText, csTimeFormat);
            break;
        case QMetaType::QDateTime:
            Value = C.toDateTime(AText, csDateTimeFormat);
            break;
        default:
            return QVariant();
    }
    // Every type here tells an invalid value itself.
    const bool Valid = AType == QMetaType::QDate   ? Value.toDate().isValid()
                       : AType == QMetaType::QTime ? Value.toTime().isValid()
                                                   : Value.toDateTime().isValid();
    return Valid ? Value : QVariant();
}

// A key sequence's portable text as a sequence; nothing when it names a key
// that does not exist.
std::optional<QKeySequence> ParseKeys(const QString& AText) {
    const QKeySequence Keys = QKeySequence::fromString(AText, QKeySequence::PortableText);
    // Text that names no key gives an unknown key, or no sequence at all.
    if (Keys.isEmpty() != AText.trimmed().isEmpty()) return std::nullopt;
    for (int I = 0; I < Keys.count(); ++I)
        if (Keys[I].key() == Qt::Key_unknown) return std::nullopt;
    return Keys;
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
    if (AText)
        if (std::optional<QString> Text = Converted(*AText)) return Text;
    if (std::optional<QString> Text = Converted(DefaultStored())) return Text;
    return StoredValue();
}

QVariant TPropertyParam::Property() const {
    return Ctrl() ? UserProperty(Ctrl()).read(Ctrl()) : QVariant();
}

bool TPropertyParam::SetProperty(const QVariant& AValue) {
    return Ctrl() && UserProperty(Ctrl()).write(Ctrl(), AValue);
}

int TIntegerParam::AsInteger() { return Property().toInt(); }

void TIntegerParam::SetInteger(int val) { SetProperty(val); }

QString TIntegerParam::StoredValue() const { return Ctrl() ? IntToStr(Property().toInt()) : QString(); }

std::optional<QString> TIntegerParam::Converted(const QString& AText) const {
    int Value = 0;
    if (!Ctrl() || !velkor::TryStrToInt(AText, Value)) return std::nullopt;
    return IntToStr(velkor::Bounded(Ctrl(), Value).toInt());
}

bool TIntegerParam::SetStoredValue(const QString& AText) {
    int Value = 0;
    return velkor::TryStrToInt(AText, Value) && SetProperty(Value);
}

QString TIntegerParam::DefaultStored() const { return IntToStr(DefaultInteger()); }

void TIntegerParam::SetDefaultStored(const QString& AText) { SetDefaultInteger(velkor::StrToIntDef(AText, 0)); }

QString TDoubleParam::StoredValue() const {
    if (!Ctrl()) return QString();
    return DoubleText(Property().toDouble());
}

std::optional<QString> TDoubleParam::Converted(const QString& AText) const {
    bool Ok = false;
    const double Value = QLocale::c().toDouble(AText, &Ok);
    if (!Ctrl() || !Ok) return std::nullopt;
    return DoubleText(velkor::Bounded(Ctrl(), Value).toDouble());
}

bool TDoubleParam::SetStoredValue(const QString& AText) {
    bool Ok = false;
    const double Value = QLocale::c().toDouble(AText, &Ok);  // "." whatever the user's locale
    return Ok && SetProperty(Value);
}

bool TBooleanParam::AsBoolean() { return Property().toBool(); }

void TBooleanParam::SetBoolean(bool val) { SetProperty(val); }

QString TBooleanParam::StoredValue() const { return Ctrl() ? TIniFile::BoolText(Property().toBool()) : QString(); }

std::optional<QString> TBooleanParam::Converted(const QString& AText) const {
    // Neither default converts only when the text is no Boolean at all.
    const bool IfTrue = TIniFile::TextToBool(AText, true);
    if (IfTrue != TIniFile::TextToBool(AText, false)) return std::nullopt;
    return TIniFile::BoolText(IfTrue);
}

bool TBooleanParam::SetStoredValue(const QString& AText) {
    const std::optional<QString> Text = Converted(AText);
    return Text && SetProperty(*Text == TIniFile::BoolText(true));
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
    const QVariant Value = ParseDateTime(UserProperty(Ctrl()).metaType().id(), AText);
    if (!Value.isValid()) return std::nullopt;
    // A date-time edit keeps its value between its minimum and maximum.
    switch (Value.metaType().id()) {
        case QMetaType::QDate:
            return DateTimeText(velkor::Bounded(Ctrl(), Value, "minimumDate", "maximumDate"));
        case QMetaType::QTime:
            return DateTimeText(velkor::Bounded(Ctrl(), Value, "minimumTime", "maximumTime"));
        default:
            return DateTimeText(velkor::Bounded(Ctrl(), Value, "minimumDateTime", "maximumDateTime"));
    }
}

bool TDateTimeParam::SetStoredValue(const QString& AText) {
    if (!Ctrl()) return false;
    const QVariant Value = ParseDateTime(UserProperty(Ctrl()).metaType().id(), AText);
    return Value.isValid() && SetProperty(Value);
}

int TComboParam::AsInteger() {
    const auto* Combo = qobject_cast<QComboBox*>(Ctrl());
    return Combo ? Combo->currentIndex() : -1;
}

void TComboParam::SetInteger(int val) {
    if (auto* Combo = qobject_cast<QComboBox*>(Ctrl())) Combo->setCurrentIndex(val);
}

QString TComboParam::StoredValue() const {
    const auto* Combo = qobject_cast<const QComboBox*>(Ctrl());
    return Combo ? Combo->currentText() : QString();
}

std::optional<QString> TComboParam::Converted(const QString& AText) const {
    const auto* Combo = qobject_cast<const QComboBox*>(Ctrl());
    if (!Combo) return std::nullopt;
    if (Combo->isEditable()) return Combo->lineEdit() ? velkor::LineEditWouldHold(Combo->lineEdit(), AText) : AText;
    if (Combo->findText(AText, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) return std::nullopt;
    return AText;
}

bool TComboParam::SetStoredValue(const QString& AText) {
    auto* Combo = qobject_cast<QComboBox*>(Ctrl());
    if (!Combo) return false;
    if (Combo->isEditable()) {
        Combo->setCurrentText(AText);
        return true;
    }
    const int Index = Combo->findText(AText, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (Index < 0) return false;
    Combo->setCurrentIndex(Index);
    return true;
}

QString TRadioGroupParam::StoredValue() const {
    if (!Ctrl()) return QString();
    for (const QRadioButton* Radio : RadioChildren(Ctrl()))
        if (Radio->isChecked()) return Radio->objectName();
    return QString();
}

std::optional<QString> TRadioGroupParam::Converted(const QString& AText) const {
    if (!Ctrl() || AText.isEmpty()) return std::nullopt;
    for (const QRadioButton* Radio : RadioChildren(Ctrl()))
        if (Radio->objectName() == AText) return AText;
    return std::nullopt;
}

void TRadioGroupParam::Watch(QObject* AReceiver, const QMetaMethod& ASlot) const {
    if (!Ctrl()) return;
    for (QRadioButton* Radio : RadioChildren(Ctrl()))
        QObject::connect(Radio, &QAbstractButton::toggled, AReceiver, [AReceiver, ASlot](bool AOn) {
            if (AOn) ASlot.invoke(AReceiver);
        });
}

bool TRadioGroupParam::SetStoredValue(const QString& AText) {
    if (!Ctrl() || AText.isEmpty()) return false;
    for (QRadioButton* Radio : RadioChildren(Ctrl()))
        if (Radio->objectName() == AText) {
            Radio->setChecked(true);
            return true;
        }
    return false;
}

std::optional<QString> TTextParam::Converted(const QString& AText) const {
    if (!Ctrl()) return std::nullopt;
    return velkor::EscapeLines(velkor::UnescapeLines(AText));
}

QString TTextParam::AsString() { return velkor::UnescapeLines(StoredValue()); }

void TTextParam::SetString(const QString& val) { SetStoredValue(velkor::EscapeLines(val)); }

QString TTextParam::StoredValue() const {
    if (const auto* Plain = qobject_cast<QPlainTextEdit*>(Ctrl())) return velkor::EscapeLines(Plain->toPlainText());
    if (const auto* Rich = qobject_cast<QTextEdit*>(Ctrl())) return velkor::EscapeLines(Rich->toPlainText());
    return QString();
}

bool TTextParam::SetStoredValue(const QString& AText) {
    const QString Text = velkor::UnescapeLines(AText);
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
    return Edit ? Edit->keySequence().toString(QKeySequence::PortableText) : QString();
}

std::optional<QString> TKeySequenceParam::Converted(const QString& AText) const {
    if (!qobject_cast<const QKeySequenceEdit*>(Ctrl())) return std::nullopt;
    const std::optional<QKeySequence> Keys = ParseKeys(AText);
    if (!Keys) return std::nullopt;
    return Keys->toString(QKeySequence::PortableText);
}

bool TKeySequenceParam::SetStoredValue(const QString& AText) {
    auto* Edit = qobject_cast<QKeySequenceEdit*>(Ctrl());
    const std::optional<QKeySequence> Keys = ParseKeys(AText);
    if (!Edit || !Keys) return false;
    Edit->setKeySequence(*Keys);
    return true;
}

QString velkor::EscapeLines(const QString& AText) {
    QString Out;
    Out.reserve(AText.size());
    for (const QChar C : AText) {
        if (C == u'\\')
            Out += QStringLiteral("\\\\");
        else if (C == u'\r')
            Out += QStringLiteral("\\r");
        else if (C == u'\n')
            Out += QStringLiteral("\\n");
        else
            Out += C;
    }
    return Out;
}

QString velkor::UnescapeLines(const QString& AText) {
    QString Out;
    Out.reserve(AText.size());
    for (qsizetype I = 0; I < AText.size(); ++I) {
        const QChar Next = I + 1 < AText.size() ? AText[I + 1] : QChar();
        if (AText[I] == u'\\' && (Next == u'\\' || Next == u'r' || Next == u'n')) {
            Out += Next == u'\\' ? QChar(u'\\') : Next == u'r' ? QChar(u'\r') : QChar(u'\n');
            ++I;
        } else {
            Out += AText[I];
        }
    }
    return Out;
}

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
        default:
            return nullptr;
    }
}

// The Qt class whose kind binds the control other than through its user
// property; nullptr where the user property is the way.
const QMetaObject* KnownClass(const TWinControl* ACtrl) {
    for (const QMetaObject* Known : {&QComboBox::staticMetaObject, &QPlainTextEdit::staticMetaObject,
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
