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
#include <QSignalBlocker>
#include <QTextEdit>
#include <QTime>

using velkor::IntToStr;

namespace {

const QString csDateFormat = QStringLiteral("yyyy-MM-dd");
const QString csTimeFormat = QStringLiteral("HH:mm:ss");
const QString csDateTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

QMetaProperty UserProperty(const TWinControl* ACtrl) { return ACtrl->metaObject()->userProperty(); }

// The direct children of a group box that are radio buttons, in child order.
QList<QRadioButton*> RadioChildren(const TWinControl* AGroup) {
    return AGroup->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

std::optional<QString> TValueParam::Converted(const QString& AText) {
    // Tried on the control itself, which knows its limits (a spin box's range,
    // a combo box's items), and put back, with nobody told.
    if (!Ctrl()) return std::nullopt;
    const QSignalBlocker Quiet(Ctrl());
    const QString Before = StoredValue();
    if (!SetStoredValue(AText)) return std::nullopt;
    const QString After = StoredValue();
    SetStoredValue(Before);
    return After;
}

QVariant TPropertyParam::Property() const {
    return Ctrl() ? UserProperty(Ctrl()).read(Ctrl()) : QVariant();
}

bool TPropertyParam::SetProperty(const QVariant& AValue) {
    return Ctrl() && UserProperty(Ctrl()).write(Ctrl(), AValue);
}

int TIntegerParam::AsInteger() { return Property().toInt(); }

void TIntegerParam::SetInteger(int val) { SetProperty(val); }

QString TIntegerParam::StoredValue() { return Ctrl() ? IntToStr(AsInteger()) : QString(); }

bool TIntegerParam::SetStoredValue(const QString& AText) {
    int Value = 0;
    return velkor::TryStrToInt(AText, Value) && SetProperty(Value);
}

QString TIntegerParam::DefaultStored() const { return IntToStr(DefaultInteger()); }

void TIntegerParam::SetDefaultStored(const QString& AText) { SetDefaultInteger(velkor::StrToIntDef(AText, 0)); }

QString TDoubleParam::StoredValue() {
    if (!Ctrl()) return QString();
    return QLocale::c().toString(Property().toDouble(), 'g', QLocale::FloatingPointShortest);
}

bool TDoubleParam::SetStoredValue(const QString& AText) {
    bool Ok = false;
    const double Value = QLocale::c().toDouble(AText, &Ok);  // "." whatever the user's locale
    return Ok && SetProperty(Value);
}

bool TBooleanParam::AsBoolean() { return Property().toBool(); }

void TBooleanParam::SetBoolean(bool val) { SetProperty(val); }

QString TBooleanParam::StoredValue() { return Ctrl() ? TIniFile::BoolText(AsBoolean()) : QString(); }

bool TBooleanParam::SetStoredValue(const QString& AText) {
    // Neither default converts only when the text is no Boolean at all.
    const bool IfTrue = TIniFile::TextToBool(AText, true);
    if (IfTrue != TIniFile::TextToBool(AText, false)) return false;
    return SetProperty(IfTrue);
}

QString TBooleanParam::DefaultStored() const { return TIniFile::BoolText(DefaultBoolean()); }

void TBooleanParam::SetDefaultStored(const QString& AText) { SetDefaultBoolean(TIniFile::TextToBool(AText, false)); }

QString TStringParam::StoredValue() { return Property().toString(); }

bool TStringParam::SetStoredValue(const QString& AText) { return SetProperty(AText); }

QString TDateTimeParam::StoredValue() {
    const QVariant Value = Property();
    const QLocale C = QLocale::c();
    switch (Value.metaType().id()) {
        case QMetaType::QDate:
            return C.toString(Value.toDate(), csDateFormat);
        case QMetaType::QTime:
            return C.toString(Value.toTime(), csTimeFormat);
        case QMetaType::QDateTime:
            return C.toString(Value.toDateTime(), csDateTimeFormat);
        default:
            return QString();
    }
}

bool TDateTimeParam::SetStoredValue(const QString& AText) {
    if (!Ctrl()) return false;
    const QLocale C = QLocale::c();
    switch (UserProperty(Ctrl()).metaType().id()) {
        case QMetaType::QDate: {
            const QDate Date = C.toDate(AText, csDateFormat);
            return Date.isValid() && SetProperty(Date);
        }
        case QMetaType::QTime: {
            const QTime Time = C.toTime(AText, csTimeFormat);
            return Time.isValid() && SetProperty(Time);
        }
        case QMetaType::QDateTime: {
            const QDateTime DateTime = C.toDateTime(AText, csDateTimeFormat);
            return DateTime.isValid() && SetProperty(DateTime);
        }
        default:
            return false;
    }
}

int TComboParam::AsInteger() {
    const auto* Combo = qobject_cast<QComboBox*>(Ctrl());
    return Combo ? Combo->currentIndex() : -1;
}

void TComboParam::SetInteger(int val) {
    if (auto* Combo = qobject_cast<QComboBox*>(Ctrl())) Combo->setCurrentIndex(val);
}

QString TComboParam::StoredValue() {
    const auto* Combo = qobject_cast<QComboBox*>(Ctrl());
    return Combo ? Combo->currentText() : QString();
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

QString TRadioGroupParam::StoredValue() {
    if (!Ctrl()) return QString();
    for (const QRadioButton* Radio : RadioChildren(Ctrl()))
        if (Radio->isChecked()) return Radio->objectName();
    return QString();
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

std::optional<QString> TTextParam::Converted(const QString& AText) {
    // Every text converts; trying it on the control would clear its undo history.
    if (!Ctrl()) return std::nullopt;
    return velkor::EscapeLines(velkor::UnescapeLines(AText));
}

QString TTextParam::AsString() { return velkor::UnescapeLines(StoredValue()); }

void TTextParam::SetString(const QString& val) { SetStoredValue(velkor::EscapeLines(val)); }

QString TTextParam::StoredValue() {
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

QString TKeySequenceParam::StoredValue() {
    const auto* Edit = qobject_cast<QKeySequenceEdit*>(Ctrl());
    return Edit ? Edit->keySequence().toString(QKeySequence::PortableText) : QString();
}

bool TKeySequenceParam::SetStoredValue(const QString& AText) {
    auto* Edit = qobject_cast<QKeySequenceEdit*>(Ctrl());
    if (!Edit) return false;
    const QKeySequence Keys = QKeySequence::fromString(AText, QKeySequence::PortableText);
    // Text that names no key gives an unknown key, or no sequence at all.
    if (Keys.isEmpty() != AText.trimmed().isEmpty()) return false;
    for (int I = 0; I < Keys.count(); ++I)
        if (Keys[I].key() == Qt::Key_unknown) return false;
    Edit->setKeySequence(Keys);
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

std::unique_ptr<TValueParam> velkor::NewValueParam(TWinControl* ACtrl) {
    if (!ACtrl) return nullptr;
    if (qobject_cast<QComboBox*>(ACtrl)) return std::make_unique<TComboParam>();
    if (qobject_cast<QPlainTextEdit*>(ACtrl) || qobject_cast<QTextEdit*>(ACtrl)) return std::make_unique<TTextParam>();
    if (qobject_cast<QKeySequenceEdit*>(ACtrl)) return std::make_unique<TKeySequenceParam>();
    if (const auto* Group = qobject_cast<QGroupBox*>(ACtrl)) {
        if (Group->isCheckable()) return std::make_unique<TBooleanParam>();
        if (RadioChildren(Group).isEmpty()) return nullptr;
        return std::make_unique<TRadioGroupParam>();
    }
    // A push button that cannot be checked holds no value.
    if (const auto* Button = qobject_cast<QAbstractButton*>(ACtrl)) {
        if (!Button->isCheckable()) return nullptr;
        return std::make_unique<TBooleanParam>();
    }
    const QMetaProperty User = UserProperty(ACtrl);
    if (!User.isValid() || !User.isWritable()) return nullptr;
    switch (User.metaType().id()) {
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
