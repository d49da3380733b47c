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

QString Literal(const QStringList& ATexts) {
    QStringList Items;
    for (const QString& Text : ATexts) Items << Literal(Text);
    return QStringLiteral("QStringList{") + Items.join(QStringLiteral(", ")) + u'}';
}

// A checked name as C++: ASCII as it is, any other letter as a universal
// character name, so that the file stays ASCII.
QString Identifier(const QString& AName) {
    QString Out;
    for (const char32_t U : AName.toUcs4()) {
        if (U < 0x80)
            Out += QChar(char16_t(U));
        else if (U <= 0xFFFF)
            Out += QStringLiteral("\\u%1").arg(uint(U), 4, 16, QLatin1Char('0'));
        else
            Out += QStringLiteral("\\U%1").arg(uint(U), 8, 16, QLatin1Char('0'));
    }
    return Out;
}

QString CppType(const TSetting& S) { return QLatin1String(S.Codec->CppType); }

QString ParameterType(const TSetting& S) {
    const QString Type = CppType(S);
    return Type == u"int" || Type == u"bool" || Type == u"double" ? Type : QStringLiteral("const %1&").arg(Type);
}

// A stored text read as the codec reads it, with the arguments that follow
// the text, as C++.
QString ReadCall(const TSetting& S, const QString& AText, const QString& AArgs) {
    if (!S.Codec->CppRead) return AText;
    return QStringLiteral("%1(%2%3)").arg(QLatin1String(S.Codec->CppRead), AText, AArgs);
}

// The statics a getter reads with: its limits, declared once; and the
// arguments that pass them after the text.
void LimitsCode(const TSetting& S, QString& ADeclared, QString& AArgs) {
    const kinds::TLimits& L = S.Limits;
    switch (S.Codec->CppLimits) {
        case kinds::TCppLimits::None:
            return;
        case kinds::TCppLimits::IntegerRange:
            if (!L.Minimum.isValid()) return;
            AArgs = QStringLiteral(", {%1, %2}").arg(Literal(L.Minimum.toInt()), Literal(L.Maximum.toInt()));
            return;
        case kinds::TCppLimits::DoubleRange:
            if (!L.Minimum.isValid()) return;
            AArgs = QStringLiteral(", {%1, %2, %3}").arg(Literal(L.Minimum.toDouble()), Literal(L.Maximum.toDouble())).arg(L.Decimals);
            return;
        case kinds::TCppLimits::Bounds: {
            // Each bound as its stored form, read once by the same codec.
            const auto Bound = [&](const QVariant& AValue) {
                const QString Text = AValue.isValid() ? S.Codec->Text(AValue) : QString();
                return QStringLiteral("%1(%2).value_or(%3())").arg(QLatin1String(S.Codec->CppRead), Literal(Text), CppType(S));
            };
            ADeclared += QStringLiteral("    static const %1 Minimum = %2;\n    static const %1 Maximum = %3;\n")
                             .arg(CppType(S), Bound(L.Minimum), Bound(L.Maximum));
            AArgs = QStringLiteral(", Minimum, Maximum");
            return;
        }
        case kinds::TCppLimits::Length:
            if (L.MaxLength >= 0) AArgs = QStringLiteral(", %1").arg(L.MaxLength);
            return;
        case kinds::TCppLimits::Choices:
            ADeclared += QStringLiteral("    static const QStringList Choices%1;\n").arg(Literal(L.Choices).mid(11));
            AArgs = QStringLiteral(", Choices");
            if (!L.OldForms.isEmpty()) {
                ADeclared += QStringLiteral("    static const QStringList OldForms%1;\n").arg(Literal(L.OldForms).mid(11));
                AArgs += QStringLiteral(", OldForms");
            }
            return;
    }
}

}  // namespace

QStringList Unwritable(const std::vector<TSetting>& ASettings) {
    QStringList Problems;
    for (const TSetting& S : ASettings) {
        const auto Fail = [&](const QString& AWhy) {
            Problems << QStringLiteral("control \"%1\" of class %2: %3").arg(S.Control, S.Class, AWhy);
        };
        if (S.Codec->Form == kinds::TForm::Double) {
            const std::pair<const char*, const QVariant&> Values[] = {{"minimum", S.Limits.Minimum}, {"maximum", S.Limits.Maximum}};
            for (const auto& [What, Value] : Values)
                if (Value.isValid() && !std::isfinite(Value.toDouble()))
                    Fail(QStringLiteral("its %1 %2 is not a finite number").arg(QLatin1String(What), Value.toString()));
            // What a double spin box accepts.
            if (S.Limits.Minimum.isValid() && (S.Limits.Decimals < 0 || S.Limits.Decimals > DBL_MAX_10_EXP + DBL_DIG))
                Fail(QStringLiteral("its decimals %1 is not between 0 and %2")
                         .arg(S.Limits.Decimals)
                         .arg(DBL_MAX_10_EXP + DBL_DIG));
        }
        if (S.Codec->Form == kinds::TForm::Line && S.Limits.MaxLength < 0)
            Fail(QStringLiteral("its maxLength %1 is negative").arg(S.Limits.MaxLength));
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
                        "// control loads it (the user's value, else the system files', else the\n"
                        "// form's default), each setter writes it at once and throws, as\n"
                        "// TIniFile::WriteString does, where a system file locks the key.\n");
    H += QStringLiteral("class %1 {\npublic:\n").arg(AClass);
    H += QStringLiteral("    // AFile is not owned, and must outlive this object.\n");
    H += QStringLiteral("    explicit %1(TIniFile* AFile) : FFile(AFile) {}\n").arg(AClass);
    H += QStringLiteral("    TIniFile* File() const { return FFile; }\n");
    for (const TSetting& S : ASettings) {
        H += QStringLiteral("\n    %1 %2() const;\n").arg(CppType(S), Identifier(S.Name));
        H += QStringLiteral("    void Set%1(%2 AValue);\n").arg(Identifier(S.Name), ParameterType(S));
        H += QStringLiteral("    bool Is%1Locked() const;\n").arg(Identifier(S.Name));
    }
    H += QStringLiteral("\nprivate:\n    TIniFile* FFile;\n};\n");

    QString& C = Out.Source;
    C += QStringLiteral("// Generated from a Designer form by velkor-settings-gen: edit the form, not this file.\n");
    C += QStringLiteral("#include \"%1\"\n\n#include <QStringList>\n#include <climits>\n#include <optional>\n"
                        "#include <velkor/StoredValues.h>\n").arg(AHeaderName);
    for (const TSetting& S : ASettings) {
        const QString Where = QStringLiteral("%1, %2").arg(Literal(S.Section), Literal(S.Key));
        QString Declared, Args;
        LimitsCode(S, Declared, Args);
        const QString Read = ReadCall(S, QStringLiteral("*Text"), Args);
        const QString Fallback = ReadCall(S, Literal(S.Fallback), Args);
        C += QStringLiteral("\n%1 %2::%3() const {\n").arg(CppType(S), AClass, Identifier(S.Name));
        C += Declared;
        C += QStringLiteral("    if (const std::optional<QString> Text = FFile->ReadValue(%1))\n").arg(Where);
        if (S.Codec->CppOptional) {
            C += QStringLiteral("        if (const auto Value = %1) return *Value;\n").arg(Read);
            C += QStringLiteral("    static const %1 Fallback = %2.value_or(%1());\n").arg(CppType(S), Fallback);
        } else {
            C += QStringLiteral("        return %1;\n").arg(Read);
            C += QStringLiteral("    static const %1 Fallback = %2;\n").arg(CppType(S), Fallback);
        }
        C += QStringLiteral("    return Fallback;\n}\n");
        const QString Text = S.Codec->CppText ? QStringLiteral("%1(AValue)").arg(QLatin1String(S.Codec->CppText))
                                              : QStringLiteral("AValue");
        C += QStringLiteral("\nvoid %1::Set%2(%3 AValue) { FFile->WriteString(%4, %5); }\n")
                 .arg(AClass, Identifier(S.Name), ParameterType(S), Where, Text);
        C += QStringLiteral("\nbool %1::Is%2Locked() const { return FFile->IsLocked(%3); }\n")
                 .arg(AClass, Identifier(S.Name), Where);
    }
    return Out;
}

}  // namespace velkor::gen
