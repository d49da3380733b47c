#include "CppNames.h"

#include <QChar>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <utility>

namespace velkor::gen {

namespace {

// [lex.key]: a keyword is never an identifier.
const QSet<QString>& Keywords() {
    static const QSet<QString> Names{
        "alignas", "alignof", "asm", "auto", "bool", "break", "case", "catch", "char", "char8_t", "char16_t",
        "char32_t", "class", "concept", "const", "consteval", "constexpr", "constinit", "const_cast", "continue",
        "co_await", "co_return", "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast", "else",
        "enum", "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int",
        "long", "mutable", "namespace", "new", "noexcept", "nullptr", "operator", "private", "protected", "public",
        "register", "reinterpret_cast", "requires", "return", "short", "signed", "sizeof", "static",
        "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local", "throw", "true",
        "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile",
        "wchar_t", "while"};
    return Names;
}

// [lex.digraph]: spellings of operators.
const QSet<QString>& AlternativeTokens() {
    static const QSet<QString> Names{"and", "and_eq", "bitand", "bitor", "compl", "not", "not_eq", "or", "or_eq",
                                     "xor", "xor_eq"};
    return Names;
}

// The names a build in g++'s own dialect (CMake's default, -std=gnu++20)
// takes otherwise: typeof is a keyword there, and the others macros for the
// system and processor (i386 on 32-bit x86).
const QSet<QString>& GnuKeywords() {
    static const QSet<QString> Names{"typeof"};
    return Names;
}
const QSet<QString>& GnuMacros() {
    static const QSet<QString> Names{"linux", "unix", "i386"};
    return Names;
}

// Macros of the C headers that Qt's own headers pull in, or that a program
// includes beside the class, which a key might plausibly be named. Those
// that expand to a name of the same shape (stdout, setjmp(env)) are left
// out: a member of that name still compiles, and means what it says.
const QSet<QString>& CMacros() {
    static const QSet<QString> Names{
        "NULL", "EOF", "errno", "assert", "offsetof", "va_arg", "va_copy", "va_start", "math_errhandling", "BUFSIZ",
        "NAN", "INFINITY", "EDOM", "ERANGE", "EILSEQ", "EINTR", "EINVAL", "ENOENT", "EACCES", "EAGAIN", "EPERM",
        "EIO", "ENOMEM", "EEXIST", "EBUSY", "ENOSPC", "EPIPE", "ETIMEDOUT"};
    return Names;
}

// Qt's macros whose names are not in capitals: its keywords for signals and
// loops, its connection and logging macros.
const QSet<QString>& QtMacros() {
    static const QSet<QString> Names{
        "emit", "signals", "slots", "foreach", "forever", "SIGNAL", "SLOT", "METHOD", "qDebug", "qInfo",
        "qWarning", "qCritical", "qFatal", "qCDebug", "qCInfo", "qCWarning", "qCCritical", "qPrintable",
        "qUtf8Printable", "qUtf16Printable", "qApp", "qGuiApp", "qMove", "QStringLiteral", "QByteArrayLiteral"};
    return Names;
}

// What the class itself declares or names, whatever the form: its file and
// the field holding it, and the types its header and source use (a member
// of a type's name hides the type inside the class). The class writer's
// includes; the C++ type of every stored form.
const QHash<QString, const char*>& OwnNames() {
    static const QHash<QString, const char*> Names{
        {"File", "the class's own query of its file"},
        {"FFile", "the class's own field"},
        {"TIniFile", "a type the class uses"},
        {"QString", "a type the class uses"},
        {"QStringList", "a type the class uses"},
        {"QColor", "a type the class uses"},
        {"QDate", "a type the class uses"},
        {"QTime", "a type the class uses"},
        {"QDateTime", "a type the class uses"},
        {"QFont", "a type the class uses"},
        {"QKeySequence", "a type the class uses"},
        {"QUrl", "a type the class uses"},
        {"qint64", "a type the class uses"},
        {"quint64", "a type the class uses"},
    };
    return Names;
}

bool IsAsciiUpper(QChar C) { return C >= u'A' && C <= u'Z'; }

// Letters, digits and '_', not first a digit; letters beyond ASCII too
// (written as universal character names), as a key in the user's language
// gives them.
bool IsIdentifier(const QString& AName) {
    const QList<uint> Units = AName.toUcs4();
    if (Units.isEmpty()) return false;
    for (qsizetype I = 0; I < Units.size(); ++I) {
        const char32_t U = Units[I];
        const bool Ascii = (U >= 'A' && U <= 'Z') || (U >= 'a' && U <= 'z') || U == '_' || (I > 0 && U >= '0' && U <= '9');
        const bool Letter = U >= 0xC0 && (QChar::isLetter(U) || (I > 0 && QChar::isNumber(U)));
        if (!Ascii && !Letter) return false;
    }
    return true;
}

// [lex.name]: "__" anywhere, or '_' and a capital first, belongs to the
// compiler and its library (_Pragma, _Bool, their macros).
bool IsReserved(const QString& AName) {
    return AName.contains(QLatin1String("__")) || (AName.size() > 1 && AName[0] == u'_' && IsAsciiUpper(AName[1]));
}

// Capitals, digits and at least one '_': how C, POSIX and Qt name their
// macros, by the thousand (INT_MAX, EXIT_SUCCESS, Q_OBJECT, QT_VERSION).
bool IsMacroStyle(const QString& AName) {
    if (!IsAsciiUpper(AName[0]) || !AName.contains(u'_')) return false;
    return std::all_of(AName.begin(), AName.end(),
                       [](QChar C) { return IsAsciiUpper(C) || C == u'_' || (C >= u'0' && C <= u'9'); });
}

}  // namespace

std::vector<TMember> MembersOf(const QString& AName) {
    return {{AName, "getter"},
            {QStringLiteral("Set") + AName, "setter"},
            {QStringLiteral("Is%1Locked").arg(AName), "lock query"},
            {AName + QStringLiteral("Changed"), "change signal"}};
}

QString NameProblem(const QString& AName) {
    if (!IsIdentifier(AName)) return QStringLiteral("is not a C++ identifier");
    if (Keywords().contains(AName)) return QStringLiteral("is a C++20 keyword");
    if (AlternativeTokens().contains(AName)) return QStringLiteral("is an operator in C++ (an alternative token)");
    if (GnuKeywords().contains(AName)) return QStringLiteral("is a keyword of g++'s GNU dialect");
    if (GnuMacros().contains(AName)) return QStringLiteral("is a macro g++'s GNU dialect predefines");
    if (CMacros().contains(AName)) return QStringLiteral("is a macro of the C library");
    if (QtMacros().contains(AName)) return QStringLiteral("is a macro of Qt");
    if (IsReserved(AName)) return QStringLiteral("is reserved to the compiler and its library");
    if (IsMacroStyle(AName)) return QStringLiteral("is written as C, POSIX and Qt name their macros (capitals and '_')");
    if (const char* Own = OwnNames().value(AName)) return QStringLiteral("is ") + QLatin1String(Own);
    return {};
}

std::vector<TNameClash> NameClashes(const std::vector<TSetting>& ASettings, const QString& AClass) {
    std::vector<TNameClash> Clashes;
    QHash<QString, std::pair<const TSetting*, const char*>> Taken;  // each member name: whose, and what it is
    for (std::size_t I = 0; I < ASettings.size(); ++I) {
        const TSetting& S = ASettings[I];
        const std::vector<TMember> Members = MembersOf(S.Name);
        QString Why;
        for (const TMember& M : Members) {
            const auto Named = [&](const QString& AProblem) {
                return M.Name == S.Name ? QStringLiteral("it gives the name %1, which %2").arg(M.Name, AProblem)
                                        : QStringLiteral("its %1 would be %2, which %3").arg(QLatin1String(M.What), M.Name, AProblem);
            };
            if (const QString Problem = NameProblem(M.Name); !Problem.isEmpty())
                Why = Named(Problem);
            else if (M.Name == AClass)
                Why = Named(QStringLiteral("is the class's own name"));
            else if (const auto Other = Taken.constFind(M.Name); Other != Taken.cend())
                Why = QStringLiteral("the name %1 is also that of control \"%2\"'s setting, its %3")
                          .arg(M.Name, Other->first->Control, QLatin1String(Other->second));
            if (!Why.isEmpty()) break;
        }
        if (!Why.isEmpty()) {
            Clashes.push_back({I, Why});
            continue;
        }
        for (const TMember& M : Members) Taken.insert(M.Name, {&S, M.What});
    }
    return Clashes;
}

}  // namespace velkor::gen
