// The names a generated class declares: a key whose getter, setter, lock
// query or change signal would not compile, or would mean something else,
// is refused with the form, the control and the reason, beside the form's
// other problems; ordinary names, near misses included, still make a class.
#include <QProcess>
#include <QRegularExpression>

#include "TestSupport.h"

namespace {

QByteArray Marked(const QByteArray& AName, const QByteArray& AKey, const QByteArray& AClass = "QLineEdit") {
    return "<item><widget class=\"" + AClass + "\" name=\"" + AName + "\"><property name=\"iniKey\" stdset=\"0\"><string>" +
           AKey + "</string></property></widget></item>";
}

QByteArray Form(const QByteArray& AWidgets) {
    return "<ui version=\"4.0\"><widget class=\"QWidget\" name=\"Prefs\"><layout class=\"QVBoxLayout\">" + AWidgets +
           "</layout></widget></ui>";
}

class GeneratorNamesTest : public ScratchFolder {
protected:
    // Runs the generator on a form for a class AClass; its exit code and
    // what it printed, one line each.
    std::pair<int, QStringList> Generate(const QByteArray& AForm, const QString& AClass = "Prefs") {
        WriteBytes(Path("names.ui"), AForm);
        QProcess Gen;
        Gen.start(VELKOR_SETTINGS_GEN, {Path("names.ui"), AClass, "Main", Path("Prefs.h"), Path("Prefs.cpp")});
        Gen.waitForFinished();
        return {Gen.exitCode(), QString::fromUtf8(Gen.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts)};
    }
};

// Each key, the reason the generator gives, and why the class could not
// take it: what the compiler would do with the getter `int Key() const;`,
// the setter, `Prefs::Key()` in the source, or which name it would share.
struct TClash {
    const char* Key;
    const char* Reason;  // in the message
    const char* Why;     // what would happen in the generated code
};
const TClash csClashes[] = {
    {"requires", "which is a C++20 keyword", "a keyword starts a requires-clause, not a name"},
    {"co_await", "which is a C++20 keyword", "an operator of coroutines"},
    {"char8_t", "which is a C++20 keyword", "a type: `QString char8_t() const` declares nothing"},
    {"concept", "which is a C++20 keyword", "starts a concept definition"},
    {"constinit", "which is a C++20 keyword", "a specifier"},
    {"consteval", "which is a C++20 keyword", "a specifier"},
    {"thread_local", "which is a C++20 keyword", "a storage class"},
    {"reinterpret_cast", "which is a C++20 keyword", "a cast expects <type>"},
    {"wchar_t", "which is a C++20 keyword", "a type"},
    {"bitand", "which is an operator in C++ (an alternative token)", "is &: `QString &() const`"},
    {"and_eq", "which is an operator in C++ (an alternative token)", "is &="},
    {"compl", "which is an operator in C++ (an alternative token)", "is ~: `Prefs::~()`"},
    {"not_eq", "which is an operator in C++ (an alternative token)", "is !="},
    {"typeof", "which is a keyword of g++'s GNU dialect", "-std=gnu++20, CMake's default, takes typeof(expr) as a type"},
    {"linux", "which is a macro g++'s GNU dialect predefines", "-std=gnu++20 defines linux as 1: `QString 1() const`"},
    {"unix", "which is a macro g++'s GNU dialect predefines", "defined as 1 the same way"},
    {"i386", "which is a macro g++'s GNU dialect predefines", "defined as 1 on 32-bit x86"},
    {"errno", "which is a macro of the C library", "<cerrno>, which Qt includes: (*__errno_location ())"},
    {"assert", "which is a macro of the C library", "<cassert>: a function-like macro given no argument"},
    {"NULL", "which is a macro of the C library", "<cstddef>: __null"},
    {"EOF", "which is a macro of the C library", "<cstdio>: (-1)"},
    {"offsetof", "which is a macro of the C library", "<cstddef>: function-like, two arguments"},
    {"va_start", "which is a macro of the C library", "<cstdarg>: function-like"},
    {"ERANGE", "which is a macro of the C library", "<cerrno>: 34"},
    {"INFINITY", "which is a macro of the C library", "<cmath>: (__builtin_inff ())"},
    {"emit", "which is a macro of Qt", "defined empty by <QObject>: `QString () const`"},
    {"signals", "which is a macro of Qt", "public __attribute__((annotate(\"qt_signal\")))"},
    {"slots", "which is a macro of Qt", "__attribute__((annotate(\"qt_slot\")))"},
    {"foreach", "which is a macro of Qt", "Q_FOREACH, function-like"},
    {"forever", "which is a macro of Qt", "for (;;)"},
    {"SIGNAL", "which is a macro of Qt", "function-like, one argument"},
    {"qDebug", "which is a macro of Qt", "QMessageLogger(...).debug"},
    {"QStringLiteral", "which is a macro of Qt", "function-like; the source itself calls it"},
    {"Q_OBJECT", "which is written as C, POSIX and Qt name their macros (capitals and '_')", "Qt's macro: declares the meta-object members"},
    {"INT_MIN", "which is written as C, POSIX and Qt name their macros (capitals and '_')", "<climits>, which the source includes and uses"},
    {"EXIT_SUCCESS", "which is written as C, POSIX and Qt name their macros (capitals and '_')", "<cstdlib>: 0"},
    {"QT_VERSION", "which is written as C, POSIX and Qt name their macros (capitals and '_')", "a number"},
    {"_Pragma", "which is reserved to the compiler and its library", "an operator of the preprocessor"},
    {"__LINE__", "which is reserved to the compiler and its library", "the line number"},
    {"my__name", "which is reserved to the compiler and its library", "[lex.name]: \"__\" anywhere is the implementation's"},
    {"FFile", "which is the class's own field", "the class's TIniFile* FFile: a member declared twice"},
    {"File", "which is the class's own query of its file", "the class's File(): the same signature twice"},
    {"TIniFile", "which is a type the class uses", "`TIniFile* FFile;` after it finds the getter"},
    {"QString", "which is a type the class uses", "the getters after it return a function"},
    {"Prefs", "which is the class's own name", "a member named as its class is a constructor: no return type"},
};

TEST_F(GeneratorNamesTest, EachNameTheClassCannotTakeIsRefusedWithTheFormTheControlAndTheReason) {
    // All in one form, with a problem of another kind: every one is listed.
    QByteArray Widgets;
    for (const TClash& C : csClashes) Widgets += Marked(QByteArray("ctl_") + C.Key, C.Key);
    Widgets += Marked("pbGo", "Go", "QPushButton");
    const auto [Code, Printed] = Generate(Form(Widgets));
    EXPECT_EQ(Code, 1);
    EXPECT_EQ(Printed.size(), std::size(csClashes) + 1) << Printed.join(u'\n').toStdString();
    EXPECT_TRUE(Printed.filter("control \"pbGo\" of class QPushButton").size() == 1) << Printed.join(u'\n').toStdString();
    for (const TClash& C : csClashes) {
        const QString Line = Path("names.ui") + QStringLiteral(": control \"ctl_%1\" of class QLineEdit, key \"%1\": it gives the name %1, %2")
                                                    .arg(QLatin1String(C.Key), QLatin1String(C.Reason));
        EXPECT_TRUE(Printed.contains(Line)) << C.Key << " (" << C.Why << ")\nexpected: " << Line.toStdString() << "\nin:\n"
                                            << Printed.join(u'\n').toStdString();
    }
    EXPECT_FALSE(QFile::exists(Path("Prefs.h")));
}

TEST_F(GeneratorNamesTest, ASettingsMembersClashWithAnothersAndTheClassNameIsCheckedToo) {
    struct TCase {
        const char* Name;
        QByteArray Widgets;
        const char* Expected;  // the line, after the form's name
    };
    const TCase Cases[] = {
        // bool IsPortLocked() const, declared twice.
        {"a key named as another's lock query", Marked("sbPort", "Port", "QSpinBox") + Marked("cbLock", "IsPortLocked", "QCheckBox"),
         "control \"cbLock\" of class QCheckBox, key \"IsPortLocked\": the name IsPortLocked is also that of control "
         "\"sbPort\"'s setting, its lock query"},
        // void SetSpeed(int) beside int SetSpeed() const: it compiles, but
        // SetSpeed() would read and SetSpeed(1) write.
        {"a key named as another's setter", Marked("sbSpeed", "Speed", "QSpinBox") + Marked("leSet", "SetSpeed"),
         "control \"leSet\" of class QLineEdit, key \"SetSpeed\": the name SetSpeed is also that of control "
         "\"sbSpeed\"'s setting, its setter"},
        // The other way round: the later setting's setter is the earlier getter.
        {"a setter named as another's getter", Marked("leSet", "SetSpeed") + Marked("sbSpeed", "Speed", "QSpinBox"),
         "control \"sbSpeed\" of class QSpinBox, key \"Speed\": the name SetSpeed is also that of control "
         "\"leSet\"'s setting, its getter"},
        // Kept free for the change signal, so that adding it breaks no form.
        {"a key named as another's change signal", Marked("sbMode", "Mode", "QSpinBox") + Marked("leChanged", "ModeChanged"),
         "control \"leChanged\" of class QLineEdit, key \"ModeChanged\": the name ModeChanged is also that of control "
         "\"sbMode\"'s setting, its change signal"},
    };
    for (const TCase& C : Cases) {
        const auto [Code, Printed] = Generate(Form(C.Widgets));
        EXPECT_EQ(Code, 1) << C.Name;
        EXPECT_EQ(Printed, QStringList(Path("names.ui") + ": " + C.Expected)) << C.Name;
    }

    // The class's own name, from CMake, under the same rule.
    for (const char* Class : {"requires", "QString", "linux", "emit", "Q_OBJECT"}) {
        const auto [Code, Printed] = Generate(Form(Marked("leName", "Name")), Class);
        EXPECT_EQ(Code, 1) << Class;
        ASSERT_EQ(Printed.size(), 1) << Class;
        EXPECT_TRUE(Printed[0].startsWith(Path("names.ui") + ": the class name \"" + Class + "\" is ")) << Printed[0].toStdString();
    }
    // A member named as the class would be a constructor.
    const auto [Code, Printed] = Generate(Form(Marked("sbPort", "Port", "QSpinBox")), "SetPort");
    EXPECT_EQ(Code, 1);
    EXPECT_EQ(Printed, QStringList(Path("names.ui") + ": control \"sbPort\" of class QSpinBox, key \"Port\": its setter would "
                                                      "be SetPort, which is the class's own name"));
}

TEST_F(GeneratorNamesTest, EveryTypeTheHeaderIncludesIsRefusedAsAName) {
    // The names are kept apart from the writer: this ties them together.
    ASSERT_EQ(Generate(Form(Marked("leName", "Name"))).first, 0);
    const QString Header = QString::fromUtf8(ReadBytes(Path("Prefs.h")));
    QStringList Types;
    for (const QRegularExpressionMatch& M : QRegularExpression("#include <(Q[A-Za-z]+)>").globalMatch(Header)) Types << M.captured(1);
    ASSERT_GE(Types.size(), 5) << Header.toStdString();
    QByteArray Widgets;
    for (const QString& Type : Types) Widgets += Marked(("le" + Type).toUtf8(), Type.toUtf8());
    const auto [Code, Printed] = Generate(Form(Widgets));
    EXPECT_EQ(Code, 1);
    for (const QString& Type : Types)
        EXPECT_EQ(Printed.filter(QStringLiteral("key \"%1\": it gives the name %1, which is a type the class uses").arg(Type)).size(), 1)
            << Type.toStdString() << "\n" << Printed.join(u'\n').toStdString();
}

TEST_F(GeneratorNamesTest, OrdinaryNamesAndNearMissesMakeAClass) {
    // Case, a prefix or a suffix away from a refused name; capitals without
    // '_'; a leading '_' and a small letter; letters beyond ASCII; macros
    // that expand to a name of the same shape, which still compile.
    const char* const Keys[] = {"Port", "Requires", "requires_", "Linux", "Unix", "Emit", "Signals", "Foreach", "Null",
                                "errno2", "DPI", "URL", "Q", "QObject_", "_private", "Gr\xC3\xB6\xC3\x9F" "e", "Typeof",
                                "Locked", "IsPort", "Changed", "Files", "FFiles", "stdout", "setjmp"};
    QByteArray Widgets;
    int I = 0;
    for (const char* Key : Keys) Widgets += Marked("le" + QByteArray::number(I++), Key);
    const auto [Code, Printed] = Generate(Form(Widgets));
    ASSERT_EQ(Code, 0) << Printed.join(u'\n').toStdString();
    const QString Header = QString::fromUtf8(ReadBytes(Path("Prefs.h")));
    EXPECT_TRUE(Header.contains("QString requires_() const;"));
    EXPECT_TRUE(Header.contains("bool IsPortLocked() const;"));
    EXPECT_TRUE(Header.contains("QString Gr\\u00f6\\u00dfe() const;"));
    EXPECT_EQ(Header.count(QRegularExpression("QString \\S+\\(\\) const;")), std::size(Keys));
}

}  // namespace
