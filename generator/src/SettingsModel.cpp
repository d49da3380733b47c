#include "SettingsModel.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocumentFragment>
#include <QTime>
#include <utility>
#include <velkor/IniFiles.h>
#include <velkor/StoredValues.h>
#include <velkor/SysUtils.h>

namespace velkor::gen {

namespace {

namespace values = velkor::values;

// The widget classes whose kind the binding knows, by the Qt class that
// decides it; a custom widget counts as the class it extends.
const QHash<QString, TKind>& KnownKinds() {
    static const QHash<QString, TKind> Kinds{
        {"QLineEdit", TKind::Line},        {"QCheckBox", TKind::Check},
        {"QSpinBox", TKind::Integer},      {"QSlider", TKind::Integer},
        {"QDial", TKind::Integer},         {"QScrollBar", TKind::Integer},
        {"QDoubleSpinBox", TKind::Double}, {"QRadioButton", TKind::Boolean},
        {"QPushButton", TKind::Boolean},   {"QToolButton", TKind::Boolean},
        {"QGroupBox", TKind::Boolean},     {"QDateEdit", TKind::Date},
        {"QTimeEdit", TKind::Time},        {"QDateTimeEdit", TKind::DateTime},
        {"QComboBox", TKind::Choice},      {"QFontComboBox", TKind::Choice},
        {"QPlainTextEdit", TKind::Text},   {"QTextEdit", TKind::Text},
        {"QKeySequenceEdit", TKind::KeySequence}, {"QListWidget", TKind::List},
    };
    return Kinds;
}

// The kinds iniType gives a widget this generator does not know.
const QHash<QString, TKind>& TypedKinds() {
    static const QHash<QString, TKind> Kinds{
        {"integer", TKind::Integer}, {"double", TKind::Double}, {"boolean", TKind::Boolean},
        {"string", TKind::String},   {"date", TKind::Date},     {"time", TKind::Time},
        {"datetime", TKind::DateTime}, {"stringlist", TKind::List}, {"color", TKind::Color},
        {"font", TKind::Font},         {"url", TKind::Url},
    };
    return Kinds;
}

bool IsIdentifier(const QString& AName) {
    static const QRegularExpression Pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    static const QSet<QString> Reserved{
        "alignas", "alignof", "and", "asm", "auto", "bool", "break", "case", "catch", "char", "class", "const",
        "constexpr", "continue", "default", "delete", "do", "double", "else", "enum", "explicit", "export",
        "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int", "long", "mutable",
        "namespace", "new", "noexcept", "not", "nullptr", "operator", "or", "private", "protected", "public",
        "register", "return", "short", "signed", "sizeof", "static", "struct", "switch", "template", "this",
        "throw", "true", "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual",
        "void", "volatile", "while", "xor", "File", "signals", "slots", "emit"};
    return Pattern.match(AName).hasMatch() && !Reserved.contains(AName) && !AName.startsWith(QLatin1String("__"));
}

// The text as velkor::SameText compares it: ASCII letters in one case,
// every other character as it is. Equal for two texts exactly when SameText
// says they are the same.
QString Folded(const QString& AText) {
    QString Out = AText;
    for (QChar& C : Out)
        if (C >= u'a' && C <= u'z') C = QChar(C.unicode() - 32);
    return Out;
}

class TReader {
public:
    TReader(const TUiForm& AForm, const QString& ADefaultSection, QStringList& AErrors)
        : FForm(AForm), FDefaultSection(ADefaultSection), FErrors(AErrors) {}

    std::vector<TSetting> Read() {
        Visit(FForm.Root, Section(FForm.Root, FDefaultSection));
        Name();
        if (!FErrors.isEmpty()) FSettings.clear();
        return FSettings;
    }

private:
    static QString Section(const TUiWidget& AWidget, const QString& AAbove) {
        const auto Given = AWidget.Properties.constFind("iniSection");
        return Given == AWidget.Properties.cend() || Given->toString().isEmpty() ? AAbove : Given->toString();
    }

    void Fail(const TUiWidget& AWidget, const QString& AWhy) {
        FErrors << QStringLiteral("control \"%1\" of class %2: %3").arg(AWidget.Name, AWidget.Class, AWhy);
    }

    // Depth first in child order, as BindForm visits the widgets; over a
    // stack of its own, so that no nesting depth exhausts the call stack.
    void Visit(const TUiWidget& ARoot, const QString& AAbove) {
        std::vector<std::pair<const TUiWidget*, QString>> Pending;  // a widget and the section above it
        const auto PushChildren = [&Pending](const TUiWidget& AParent, const QString& ASection) {
            for (auto Child = AParent.Children.crbegin(); Child != AParent.Children.crend(); ++Child)
                Pending.emplace_back(&*Child, ASection);
        };
        PushChildren(ARoot, AAbove);
        while (!Pending.empty()) {
            const auto [Child, Above] = std::move(Pending.back());
            Pending.pop_back();
            const QString Section = TReader::Section(*Child, Above);
            if (Child->Properties.contains("iniKey")) Add(*Child, Section);
            PushChildren(*Child, Section);
        }
    }

    // The Qt class a widget's kind comes from: itself, or what it extends.
    QString KnownClass(const TUiWidget& AWidget) const {
        QString Class = AWidget.Class;
        for (int Hop = 0; Hop < 16 && !KnownKinds().contains(Class) && FForm.Extends.contains(Class); ++Hop)
            Class = FForm.Extends.value(Class);
        return KnownKinds().contains(Class) ? Class : QString();
    }

    void Add(const TUiWidget& AWidget, const QString& ASection) {
        TSetting S;
        S.Section = ASection;
        S.Key = AWidget.Properties.value("iniKey").toString();
        S.Control = AWidget.Name;
        S.Class = AWidget.Class;
        if (S.Key.trimmed().isEmpty()) return Fail(AWidget, QStringLiteral("its iniKey is empty"));
        if (const QString Why = TIniFile::Refusal(S.Section, S.Key, QString()); !Why.isEmpty())
            return Fail(AWidget, QStringLiteral("the settings key \"%1/%2\": %3").arg(S.Section, S.Key, Why));
        const auto Taken = FKeys.constFind({Folded(S.Section), Folded(S.Key)});
        if (Taken != FKeys.cend())
            return Fail(AWidget, QStringLiteral("the settings key \"%1/%2\": control \"%3\" has it")
                                     .arg(S.Section, S.Key, *Taken));
        // A widget of the application's own says what it holds through
        // iniType; without it, one extending a Qt class holds what that holds.
        const QString Type = AWidget.Properties.value("iniType").toString();
        const QString Class = KnownClass(AWidget);
        if (!KnownKinds().contains(AWidget.Class) && TypedKinds().contains(Type)) {
            S.Kind = TypedKinds().value(Type);
        } else if (Class.isEmpty()) {
            return Fail(AWidget, QStringLiteral("a widget class the generator does not know needs iniType "
                                                "(integer, double, boolean, string, date, time, datetime, stringlist, color, font or url)"));
        } else if (!Shape(AWidget, Class, Type, S)) {
            return;
        }
        Defaults(AWidget, S);
        FKeys.insert({Folded(S.Section), Folded(S.Key)}, S.Control);
        FSettings.push_back(S);
    }

    // The kind and limits of a widget of a known class; false, with the
    // fault reported, where the binding would refuse it.
    bool Shape(const TUiWidget& AWidget, const QString& AClass, const QString& AType, TSetting& S) {
        const QHash<QString, QVariant>& P = AWidget.Properties;
        S.Kind = KnownKinds().value(AClass);
        switch (S.Kind) {
            case TKind::Line:
                if (AType == u"integer") S.Kind = TKind::LineInteger;
                S.MaxLength = P.value("maxLength", 32767).toInt();
                break;
            case TKind::Integer:
                S.Minimum = P.value("minimum", 0).toInt();
                S.Maximum = P.value("maximum", 99).toInt();
                break;
            case TKind::Double:
                S.Minimum = P.value("minimum", 0.0).toDouble();
                S.Maximum = P.value("maximum", 99.99).toDouble();
                S.Decimals = P.value("decimals", 2).toInt();
                break;
            case TKind::Boolean:
                if (AClass == u"QGroupBox" && !P.value("checkable").toBool()) {
                    for (const TUiWidget& Child : AWidget.Children)
                        if (Child.Class == u"QRadioButton") {
                            S.Choices << Child.Properties.value("iniValue", Child.Name).toString();
                            S.OldForms << Child.Name;
                        }
                    if (S.Choices.isEmpty()) {
                        Fail(AWidget, QStringLiteral("a group box binds only when checkable or holding radio buttons"));
                        return false;
                    }
                    S.Kind = TKind::RadioGroup;
                } else if (AClass != u"QRadioButton" && AClass != u"QGroupBox" && !P.value("checkable").toBool()) {
                    Fail(AWidget, QStringLiteral("a button that cannot be checked holds no value"));
                    return false;
                }
                break;
            case TKind::Date:
                S.Minimum = P.value("minimumDate", QDate(1752, 9, 14));
                S.Maximum = P.value("maximumDate", QDate(9999, 12, 31));
                break;
            case TKind::Time:
                S.Minimum = P.value("minimumTime", QTime(0, 0));
                S.Maximum = P.value("maximumTime", QTime(23, 59, 59, 999));
                break;
            case TKind::DateTime:
                S.Minimum = P.value("minimumDateTime", QDateTime(P.value("minimumDate", QDate(1752, 9, 14)).toDate(), QTime(0, 0)));
                S.Maximum = P.value("maximumDateTime",
                                    QDateTime(P.value("maximumDate", QDate(9999, 12, 31)).toDate(), QTime(23, 59, 59, 999)));
                break;
            case TKind::Choice:
                S.Choices = AWidget.Items;
                if (P.value("editable").toBool()) {
                    S.Kind = TKind::EditableChoice;
                } else if (P.contains("iniValues")) {  // stored as values; item texts are the old form
                    const QVariant Given = P.value("iniValues");
                    S.Choices = Given.metaType().id() == QMetaType::QStringList ? Given.toStringList()
                                                                                 : Given.toString().split(u',');
                    for (QString& Value : S.Choices) Value = Value.trimmed();
                    S.OldForms = AWidget.Items;
                }
                break;
            default:
                break;
        }
        return true;
    }

    // The form's own value of the control, as its stored text.
    static QString FormText(const TUiWidget& AWidget, const TSetting& S) {
        const QHash<QString, QVariant>& P = AWidget.Properties;
        switch (S.Kind) {
            case TKind::Line:
            case TKind::LineInteger:
                return P.value("text").toString();
            case TKind::Check:
                return values::BooleanText(P.value("checked").toBool());
            case TKind::Integer:
                return values::IntegerText(values::Bounded(P.value("value", 0).toInt(), IntegerLimits(S)));
            case TKind::Double:
                return values::DoubleText(values::Bounded(P.value("value", 0.0).toDouble(), DoubleLimits(S)));
            case TKind::Boolean:  // a checkable group box starts checked
                return values::BooleanText(P.value("checked", AWidget.Class == u"QGroupBox").toBool());
            case TKind::Date:
                return values::DateText(Within(P.value("date", QDate(2000, 1, 1)), S).toDate());
            case TKind::Time:
                return values::TimeText(Within(P.value("time", QTime(0, 0)), S).toTime());
            case TKind::DateTime:
                return values::DateTimeText(Within(P.value("dateTime", QDateTime(QDate(2000, 1, 1), QTime(0, 0))), S).toDateTime());
            case TKind::Choice:
            case TKind::EditableChoice: {
                const int Index = P.value("currentIndex", 0).toInt();
                return Index >= 0 && Index < S.Choices.size() ? S.Choices[Index] : P.value("currentText").toString();
            }
            case TKind::RadioGroup: {
                QString Checked;  // the last one checked wins, as with exclusive buttons
                for (const TUiWidget& Child : AWidget.Children)
                    if (Child.Class == u"QRadioButton" && Child.Properties.value("checked").toBool())
                        Checked = Child.Properties.value("iniValue", Child.Name).toString();
                return Checked;
            }
            case TKind::List:
                return values::StringListText(AWidget.Items);
            case TKind::Text:
                if (P.contains("plainText")) return values::EscapeLines(P.value("plainText").toString());
                return values::EscapeLines(QTextDocumentFragment::fromHtml(P.value("html").toString()).toPlainText());
            case TKind::KeySequence:
                return values::KeySequenceText(QKeySequence(P.value("keySequence").toString()));
            case TKind::String:
            case TKind::Color:
            case TKind::Font:
            case TKind::Url:
                return QString();
        }
        return QString();
    }

    static values::TIntegerLimits IntegerLimits(const TSetting& S) {
        if (!S.Minimum.isValid()) return {};
        return {S.Minimum.toInt(), S.Maximum.toInt()};
    }
    static values::TDoubleLimits DoubleLimits(const TSetting& S) {
        values::TDoubleLimits L;
        if (S.Minimum.isValid()) L = {S.Minimum.toDouble(), S.Maximum.toDouble(), S.Decimals};
        return L;
    }
    static QVariant Within(const QVariant& AValue, const TSetting& S) {
        if (!S.Maximum.isValid()) return AValue;
        if (QVariant::compare(AValue, S.Maximum) == QPartialOrdering::Greater) return S.Maximum;
        if (QVariant::compare(AValue, S.Minimum) == QPartialOrdering::Less) return S.Minimum;
        return AValue;
    }

    // What a load shows for a missing key: the default (iniDefault, else the
    // form's value) read as the control reads it; where that does not read,
    // the control keeps the form's value.
    static void Defaults(const TUiWidget& AWidget, TSetting& S) {
        const QString Form = FormText(AWidget, S);
        const QVariant Given = AWidget.Properties.value("iniDefault");
        const QString Default = Given.isValid() ? Given.toString() : Form;
        switch (S.Kind) {
            case TKind::Line:
                S.Fallback = values::LineText(Default, S.MaxLength);
                break;
            case TKind::LineInteger:
                S.Fallback = velkor::StrToIntDef(Default, 0);
                break;
            case TKind::Check:
            case TKind::Boolean:
                S.Fallback = values::ReadBoolean(Default).value_or(false);
                break;
            case TKind::Integer:
                S.Fallback = values::Bounded(velkor::StrToIntDef(Default, 0), IntegerLimits(S));
                break;
            case TKind::Double:
                S.Fallback = values::ReadDouble(Default, DoubleLimits(S)).value_or(values::ReadDouble(Form).value_or(0));
                break;
            case TKind::String:
                S.Fallback = Default;
                break;
            case TKind::Date:
                S.Fallback = values::ReadDate(Default, S.Minimum.toDate(), S.Maximum.toDate())
                                 .value_or(values::ReadDate(Form).value_or(QDate()));
                break;
            case TKind::Time:
                S.Fallback = values::ReadTime(Default, S.Minimum.toTime(), S.Maximum.toTime())
                                 .value_or(values::ReadTime(Form).value_or(QTime()));
                break;
            case TKind::DateTime:
                S.Fallback = values::ReadDateTime(Default, S.Minimum.toDateTime(), S.Maximum.toDateTime())
                                 .value_or(values::ReadDateTime(Form).value_or(QDateTime()));
                break;
            case TKind::Choice:
            case TKind::RadioGroup:
                S.Fallback = Default.isEmpty() ? Form : values::ReadChoice(Default, S.Choices, S.OldForms).value_or(Form);
                break;
            case TKind::List:
                S.Fallback = values::ReadStringList(Default);
                break;
            case TKind::Color:  // kept as stored text: the class reads it back
                S.Fallback = values::ReadColor(Default) ? Default : QString();
                break;
            case TKind::Font:
                S.Fallback = values::ReadFont(Default) ? Default : QString();
                break;
            case TKind::Url:
                S.Fallback = values::ReadUrl(Default) ? Default : QString();
                break;
            case TKind::EditableChoice:
                S.Fallback = Default;
                break;
            case TKind::Text:
                S.Fallback = values::ReadText(Default);
                break;
            case TKind::KeySequence:
                S.Fallback = values::KeySequenceText(
                    values::ReadKeySequence(Default).value_or(values::ReadKeySequence(Form).value_or(QKeySequence())));
                break;
        }
    }

    // Each getter is named after its key; a key name used in more than one
    // section is named after section and key in each.
    void Name() {
        QHash<QString, int> Uses;  // each key name, as SameText compares them: how many settings have it
        for (const TSetting& S : FSettings) ++Uses[Folded(S.Key)];
        for (TSetting& S : FSettings) {
            const bool Shared = Uses.value(Folded(S.Key)) > 1;
            S.Name = Shared ? S.Section + S.Key : S.Key;
            S.Name.remove(u' ');
        }
        QHash<QString, const TSetting*> Taken;
        for (const TSetting& S : FSettings) {
            const TUiWidget Where{S.Class, S.Control, {}, {}, {}};
            if (!IsIdentifier(S.Name)) {
                Fail(Where, QStringLiteral("the settings key \"%1/%2\" gives the name %3, which is not a C++ identifier")
                                .arg(S.Section, S.Key, S.Name));
                continue;
            }
            for (const QString& Member : {S.Name, QStringLiteral("Set") + S.Name}) {
                if (const TSetting* Other = Taken.value(Member)) {
                    Fail(Where, QStringLiteral("the name %1 is also that of control \"%2\"'s setting").arg(Member, Other->Control));
                    break;
                }
                Taken.insert(Member, &S);
            }
        }
    }

    const TUiForm& FForm;
    QString FDefaultSection;
    QStringList& FErrors;
    std::vector<TSetting> FSettings;
    // Each setting's section and key, folded: the control that has them.
    QHash<std::pair<QString, QString>, QString> FKeys;
};

}  // namespace

std::vector<TSetting> ReadSettings(const TUiForm& AForm, const QString& ADefaultSection, QStringList& AErrors) {
    return TReader(AForm, ADefaultSection, AErrors).Read();
}

QString CppType(TKind AKind) {
    switch (AKind) {
        case TKind::LineInteger:
        case TKind::Integer:
            return "int";
        case TKind::Check:
        case TKind::Boolean:
            return "bool";
        case TKind::Double:
            return "double";
        case TKind::Date:
            return "QDate";
        case TKind::Time:
            return "QTime";
        case TKind::DateTime:
            return "QDateTime";
        case TKind::KeySequence:
            return "QKeySequence";
        case TKind::List:
            return "QStringList";
        case TKind::Color:
            return "QColor";
        case TKind::Font:
            return "QFont";
        case TKind::Url:
            return "QUrl";
        default:
            return "QString";
    }
}

}  // namespace velkor::gen
