#include "ClassWriter.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cfloat>
#include <climits>
#include <cmath>
#include <utility>
#include <velkor/StoredValues.h>

namespace velkor::gen {

namespace {

// A C++ string literal for the text, in UTF-16: only printable ASCII stays
// as it is; every other unit is escaped, so the generated files are ASCII and
// the text survives whatever encoding the compiler reads them in. Quotes,
// backslashes, '?' (trigraphs) and control characters go out as octal
// escapes, which never run into what follows.
QString Literal(const QString& AText) {
    QString Out = QStringLiteral("QStringLiteral(\"");
    for (qsizetype I = 0; I < AText.size(); ++I) {
        const char16_t U = AText[I].unicode();
        if (U < 0x20 || U == 0x7F || U == u'"' || U == u'\\' || U == u'?') {
            Out += QStringLiteral("\\%1").arg(uint(U), 3, 8, QLatin1Char('0'));
        } else if (U < 0x7F) {
            Out += QChar(U);
        } else if (QChar::isHighSurrogate(U) && I + 1 < AText.size() && AText[I + 1].isLowSurrogate()) {
            Out += QStringLiteral("\\U%1").arg(QChar::surrogateToUcs4(U, AText[I + 1].unicode()), 8, 16, QLatin1Char('0'));
            ++I;
        } else if (QChar::isSurrogate(U)) {
            // A lone surrogate has no universal character name; as a hex
            // escape it is one UTF-16 unit, ended by closing the literal.
            Out += QStringLiteral("\\x%1\" \"").arg(uint(U), 4, 16, QLatin1Char('0'));
        } else {
            Out += QStringLiteral("\\u%1").arg(uint(U), 4, 16, QLatin1Char('0'));
        }
    }
    return Out + QStringLiteral("\")");
}

QString Literal(int AValue) { return AValue == INT_MIN ? QStringLiteral("INT_MIN") : QString::number(AValue); }

// Only finite values reach here (Unwritable refuses the others).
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

QStringList Unwritable(const std::vector<TSetting>& ASettings) {
    QStringList Problems;
    for (const TSetting& S : ASettings) {
        const auto Fail = [&](const QString& AWhy) {
            Problems << QStringLiteral("control \"%1\" of class %2: %3").arg(S.Control, S.Class, AWhy);
        };
        if (S.Kind == TKind::Double) {
            const std::pair<const char*, const QVariant&> Values[] = {
                {"minimum", S.Minimum}, {"maximum", S.Maximum}, {"default", S.Fallback}};
            for (const auto& [What, Value] : Values)
                if (Value.isValid() && !std::isfinite(Value.toDouble()))
                    Fail(QStringLiteral("its %1 %2 is not a finite number").arg(QLatin1String(What), Value.toString()));
            // What a double spin box accepts.
            if (S.Minimum.isValid() && (S.Decimals < 0 || S.Decimals > DBL_MAX_10_EXP + DBL_DIG))
                Fail(QStringLiteral("its decimals %1 is not between 0 and %2").arg(S.Decimals).arg(DBL_MAX_10_EXP + DBL_DIG));
        }
        if ((S.Kind == TKind::Line || S.Kind == TKind::EditableChoice) && S.MaxLength < 0)
            Fail(QStringLiteral("its maxLength %1 is negative").arg(S.MaxLength));
    }
    return Problems;
}

TClassText WriteClass(const QString& AClass, const QString& AHeaderName, const std::vector<TSetting>& ASettings) {
    TClassText Out;
    QString& H = Out.Header;
    // Nothing from the form goes into a comment or a preprocessor line: its
    // texts reach this code only as the escaped literals of the source.
    H += QStringLiteral("// Generated from a Designer form by velkor-settings-gen: edit the form, not this file.\n");
    H += QStringLiteral("#pragma once\n#include <QColor>\n#include <QDate>\n#include <QDateTime>\n#include <QFont>\n#include <QKeySequence>\n"
                        "#include <QString>\n#include <QStringList>\n#include <QTime>\n#include <QUrl>\n#include <velkor/IniFiles.h>\n\n");
    H += QStringLiteral("// The settings of the form, typed, without its widgets: each getter reads its\n"
                        "// key (the section and key are the literals in the source) as the form's\n"
                        "// control loads it, each setter writes it at once.\n");
    H += QStringLiteral("class %1 {\npublic:\n").arg(AClass);
    H += QStringLiteral("    // AFile is not owned, and must outlive this object.\n");
    H += QStringLiteral("    explicit %1(TIniFile* AFile) : FFile(AFile) {}\n").arg(AClass);
    H += QStringLiteral("    TIniFile* File() const { return FFile; }\n");
    for (const TSetting& S : ASettings) {
        H += QStringLiteral("\n    %1 %2() const;\n").arg(CppType(S.Kind), S.Name);
        H += QStringLiteral("    void Set%1(%2 AValue);\n").arg(S.Name, ParameterType(S.Kind));
    }
    H += QStringLiteral("\nprivate:\n    TIniFile* FFile;\n};\n");

    QString& C = Out.Source;
    C += QStringLiteral("// Generated from a Designer form by velkor-settings-gen: edit the form, not this file.\n");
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
