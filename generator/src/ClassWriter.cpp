#include "ClassWriter.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <climits>
#include <velkor/StoredValues.h>

namespace velkor::gen {

namespace {

// A C++ string literal for the text, as UTF-8; control characters, quotes
// and backslashes as octal escapes, which never run into what follows.
QString Literal(const QString& AText) {
    QString Out = QStringLiteral("QStringLiteral(\"");
    for (const char C : AText.toUtf8()) {
        const auto U = static_cast<unsigned char>(C);
        if (U < 0x20 || U == 0x7F || C == '"' || C == '\\' || C == '?')
            Out += QStringLiteral("\\%1").arg(U, 3, 8, QLatin1Char('0'));
        else
            Out += QChar::fromLatin1(C);
    }
    return Out + QStringLiteral("\")");
}

QString Literal(int AValue) { return AValue == INT_MIN ? QStringLiteral("INT_MIN") : QString::number(AValue); }

QString Literal(double AValue) {
    QString Text = QString::number(AValue, 'g', 17);
    if (!Text.contains(u'.') && !Text.contains(u'e')) Text += QStringLiteral(".0");
    return Text;
}

QString Literal(QDate AValue) {
    if (!AValue.isValid()) return QStringLiteral("QDate()");
    return QStringLiteral("QDate(%1, %2, %3)").arg(AValue.year()).arg(AValue.month()).arg(AValue.day());
}

QString Literal(QTime AValue) {
    if (!AValue.isValid()) return QStringLiteral("QTime()");
    return QStringLiteral("QTime(%1, %2, %3, %4)").arg(AValue.hour()).arg(AValue.minute()).arg(AValue.second()).arg(AValue.msec());
}

QString Literal(const QDateTime& AValue) {
    if (!AValue.isValid()) return QStringLiteral("QDateTime()");
    return QStringLiteral("QDateTime(%1, %2)").arg(Literal(AValue.date()), Literal(AValue.time()));
}

QString Literal(const QStringList& ATexts) {
    QStringList Items;
    for (const QString& Text : ATexts) Items << Literal(Text);
    return QStringLiteral("QStringList{") + Items.join(QStringLiteral(", ")) + u'}';
}

// The value in the getter's type, as C++.
QString ValueLiteral(TKind AKind, const QVariant& AValue) {
    switch (AKind) {
        case TKind::LineInteger:
        case TKind::Integer:
            return Literal(AValue.toInt());
        case TKind::Check:
        case TKind::Boolean:
            return AValue.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case TKind::Double:
            return Literal(AValue.toDouble());
        case TKind::Date:
            return Literal(AValue.toDate());
        case TKind::Time:
            return Literal(AValue.toTime());
        case TKind::DateTime:
            return Literal(AValue.toDateTime());
        case TKind::KeySequence:
            return QStringLiteral("QKeySequence::fromString(%1, QKeySequence::PortableText)").arg(Literal(AValue.toString()));
        case TKind::List:
            return Literal(AValue.toStringList());
        case TKind::Color:
            return QStringLiteral("velkor::values::ReadColor(%1).value_or(QColor())").arg(Literal(AValue.toString()));
        case TKind::Font:
            return QStringLiteral("velkor::values::ReadFont(%1).value_or(QFont())").arg(Literal(AValue.toString()));
        case TKind::Url:
            return QStringLiteral("velkor::values::ReadUrl(%1).value_or(QUrl())").arg(Literal(AValue.toString()));
        default:
            return Literal(AValue.toString());
    }
}

// How the getter reads the stored text `*Text`: an expression giving an
// optional value, or (Always) the value itself.
QString ReadExpression(const TSetting& S, bool& AAlways) {
    AAlways = false;
    const QString Min = ValueLiteral(S.Kind, S.Minimum), Max = ValueLiteral(S.Kind, S.Maximum);
    switch (S.Kind) {
        case TKind::Line:
        case TKind::EditableChoice:
            AAlways = true;
            return QStringLiteral("velkor::values::LineText(*Text, %1)").arg(S.MaxLength);
        case TKind::String:
            AAlways = true;
            return QStringLiteral("*Text");
        case TKind::Text:
            AAlways = true;
            return QStringLiteral("velkor::values::ReadText(*Text)");
        case TKind::LineInteger:
            return QStringLiteral("velkor::values::ReadInteger(*Text)");
        case TKind::Integer:
            if (!S.Minimum.isValid()) return QStringLiteral("velkor::values::ReadInteger(*Text)");
            return QStringLiteral("velkor::values::ReadInteger(*Text, {%1, %2})").arg(Min, Max);
        case TKind::Double:
            if (!S.Minimum.isValid()) return QStringLiteral("velkor::values::ReadDouble(*Text)");
            return QStringLiteral("velkor::values::ReadDouble(*Text, {%1, %2, %3})").arg(Min, Max).arg(S.Decimals);
        case TKind::Check:
        case TKind::Boolean:
            return QStringLiteral("velkor::values::ReadBoolean(*Text)");
        case TKind::Date:
            return QStringLiteral("velkor::values::ReadDate(*Text, %1, %2)").arg(Min, Max);
        case TKind::Time:
            return QStringLiteral("velkor::values::ReadTime(*Text, %1, %2)").arg(Min, Max);
        case TKind::DateTime:
            return QStringLiteral("velkor::values::ReadDateTime(*Text, %1, %2)").arg(Min, Max);
        case TKind::Choice:
        case TKind::RadioGroup:
            if (S.OldForms.isEmpty()) return QStringLiteral("velkor::values::ReadChoice(*Text, %1)").arg(Literal(S.Choices));
            return QStringLiteral("velkor::values::ReadChoice(*Text, %1, %2)").arg(Literal(S.Choices), Literal(S.OldForms));
        case TKind::List:
            AAlways = true;
            return QStringLiteral("velkor::values::ReadStringList(*Text)");
        case TKind::Color:
            return QStringLiteral("velkor::values::ReadColor(*Text)");
        case TKind::Font:
            return QStringLiteral("velkor::values::ReadFont(*Text)");
        case TKind::Url:
            return QStringLiteral("velkor::values::ReadUrl(*Text)");
        case TKind::KeySequence:
            return QStringLiteral("velkor::values::ReadKeySequence(*Text)");
    }
    return QString();
}

// The stored text of `AValue`, as C++.
QString TextExpression(TKind AKind) {
    switch (AKind) {
        case TKind::LineInteger:
        case TKind::Integer:
            return QStringLiteral("velkor::values::IntegerText(AValue)");
        case TKind::Check:
        case TKind::Boolean:
            return QStringLiteral("velkor::values::BooleanText(AValue)");
        case TKind::Double:
            return QStringLiteral("velkor::values::DoubleText(AValue)");
        case TKind::Date:
            return QStringLiteral("velkor::values::DateText(AValue)");
        case TKind::Time:
            return QStringLiteral("velkor::values::TimeText(AValue)");
        case TKind::DateTime:
            return QStringLiteral("velkor::values::DateTimeText(AValue)");
        case TKind::KeySequence:
            return QStringLiteral("velkor::values::KeySequenceText(AValue)");
        case TKind::Text:
            return QStringLiteral("velkor::values::EscapeLines(AValue)");
        case TKind::List:
            return QStringLiteral("velkor::values::StringListText(AValue)");
        case TKind::Color:
            return QStringLiteral("velkor::values::ColorText(AValue)");
        case TKind::Font:
            return QStringLiteral("velkor::values::FontText(AValue)");
        case TKind::Url:
            return QStringLiteral("velkor::values::UrlText(AValue)");
        default:
            return QStringLiteral("AValue");
    }
}

QString ParameterType(TKind AKind) {
    const QString Type = CppType(AKind);
    return Type == u"int" || Type == u"bool" || Type == u"double" ? Type : QStringLiteral("const %1&").arg(Type);
}

}  // namespace

TClassText WriteClass(const QString& AClass, const QString& AForm, const QString& AHeaderName,
                      const std::vector<TSetting>& ASettings) {
    TClassText Out;
    QString& H = Out.Header;
    H += QStringLiteral("// Generated from %1 by velkor-settings-gen: edit the form, not this file.\n").arg(AForm);
    H += QStringLiteral("#pragma once\n#include <QColor>\n#include <QDate>\n#include <QDateTime>\n#include <QFont>\n#include <QKeySequence>\n"
                        "#include <QString>\n#include <QStringList>\n#include <QTime>\n#include <QUrl>\n#include <velkor/IniFiles.h>\n\n");
    H += QStringLiteral("// The settings of %1, typed, without its widgets: each getter reads its key as\n"
                        "// the form's control loads it, each setter writes it at once.\n").arg(AForm);
    H += QStringLiteral("class %1 {\npublic:\n").arg(AClass);
    H += QStringLiteral("    // AFile is not owned, and must outlive this object.\n");
    H += QStringLiteral("    explicit %1(TIniFile* AFile) : FFile(AFile) {}\n").arg(AClass);
    H += QStringLiteral("    TIniFile* File() const { return FFile; }\n");
    for (const TSetting& S : ASettings) {
        H += QStringLiteral("\n    // [%1] %2, control \"%3\" (%4)\n").arg(S.Section, S.Key, S.Control, S.Class);
        H += QStringLiteral("    %1 %2() const;\n").arg(CppType(S.Kind), S.Name);
        H += QStringLiteral("    void Set%1(%2 AValue);\n").arg(S.Name, ParameterType(S.Kind));
    }
    H += QStringLiteral("\nprivate:\n    TIniFile* FFile;\n};\n");

    QString& C = Out.Source;
    C += QStringLiteral("// Generated from %1 by velkor-settings-gen: edit the form, not this file.\n").arg(AForm);
    C += QStringLiteral("#include \"%1\"\n\n#include <QStringList>\n#include <climits>\n#include <optional>\n"
                        "#include <velkor/StoredValues.h>\n").arg(AHeaderName);
    for (const TSetting& S : ASettings) {
        const QString Where = QStringLiteral("%1, %2").arg(Literal(S.Section), Literal(S.Key));
        bool Always = false;
        const QString Read = ReadExpression(S, Always);
        C += QStringLiteral("\n%1 %2::%3() const {\n").arg(CppType(S.Kind), AClass, S.Name);
        C += QStringLiteral("    if (const std::optional<QString> Text = FFile->ReadValue(%1))\n").arg(Where);
        if (Always)
            C += QStringLiteral("        return %1;\n").arg(Read);
        else
            C += QStringLiteral("        if (const auto Value = %1) return *Value;\n").arg(Read);
        C += QStringLiteral("    return %1;\n}\n").arg(ValueLiteral(S.Kind, S.Fallback));
        C += QStringLiteral("\nvoid %1::Set%2(%3 AValue) { FFile->WriteString(%4, %5); }\n")
                 .arg(AClass, S.Name, ParameterType(S.Kind), Where, TextExpression(S.Kind));
    }
    return Out;
}

}  // namespace velkor::gen
