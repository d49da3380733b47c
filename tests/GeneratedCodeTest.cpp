// What the generator writes from a hostile form: every text of the form
// (names, classes, keys, sections, defaults, items, the file's name) reaches
// the code only as a literal that reads back to the same text, or fails the
// generator naming the form, the control and the reason. The code built
// from such a form is compiled and run here, as a build would.
#include <QDir>
#include <QProcess>
#include <velkor/IniFiles.h>
#include <velkor/StoredValues.h>

#include "TestSupport.h"

namespace {

// A text for an XML attribute or element: line breaks and tabs as
// character references, which a parser keeps.
QByteArray Xml(const QString& AText) {
    QString Out;
    for (const QChar C : AText) {
        if (C == u'&') Out += "&amp;";
        else if (C == u'<') Out += "&lt;";
        else if (C == u'>') Out += "&gt;";
        else if (C == u'"') Out += "&quot;";
        else if (C.unicode() < 0x20) Out += QStringLiteral("&#%1;").arg(C.unicode());
        else Out += C;
    }
    return Out.toUtf8();
}

QByteArray Prop(const char* AName, const QByteArray& AValue, const char* AType = "string") {
    return QByteArray("<property name=\"") + AName + "\" stdset=\"0\"><" + AType + ">" + AValue + "</" + AType +
           "></property>";
}

QByteArray Widget(const char* AClass, const QString& AName, const QByteArray& AInside) {
    return "<widget class=\"" + Xml(QString::fromUtf8(AClass)) + "\" name=\"" + Xml(AName) + "\">" + AInside + "</widget>";
}

QByteArray Form(const QByteArray& AWidgets, const QByteArray& ACustom = {}) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ui version=\"4.0\"><widget class=\"QWidget\" name=\"Prefs\">"
           "<layout class=\"QVBoxLayout\">" + AWidgets + "</layout></widget><customwidgets>" + ACustom +
           "</customwidgets></ui>";
}

// Text that ends a comment or a literal, starts a preprocessor line or a
// trigraph, and is not ASCII, followed by code that, compiled, would run.
const QString& Hostile() {
    static const QString Text = QStringLiteral(
        "a\n*/ /* \" \\ ?\?= ?\?/ # \\u0041 \u00e9 Gr\u00f6\u00dfe \U0001F600 \t\n"
        "static const int Pwned = [] { return std::system(\"touch PWNED\"); }();\n//");
    return Text;
}

// The same without line breaks, as a value a setter may write.
QString OneLine() { return QString(Hostile()).replace(u'\n', u' '); }

// Runs a program; its exit code, standard output and standard error.
struct TRun {
    int Code;
    QByteArray Out;
    QString Err;
};
TRun RunProgram(const QString& AProgram, const QStringList& AArgs, const QString& AFolder) {
    QProcess P;
    P.setWorkingDirectory(AFolder);
    P.start(AProgram, AArgs);
    P.waitForFinished(120000);
    return {P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1, P.readAllStandardOutput(),
            QString::fromUtf8(P.readAllStandardError())};
}

TRun Generate(const QString& AForm, const QString& AFolder) {
    return RunProgram(VELKOR_SETTINGS_GEN, {AForm, "Prefs", "Main", AFolder + "/Prefs.h", AFolder + "/Prefs.cpp"}, AFolder);
}

bool IsAscii(const QByteArray& ABytes) {
    return std::all_of(ABytes.begin(), ABytes.end(), [](char C) { return static_cast<unsigned char>(C) < 0x80; });
}

// How the generator prints a text of the form in a message: one line.
QString OnOneLine(const QString& AText) {
    QString Out;
    for (const QChar C : AText)
        Out += C.unicode() < 0x20 ? QStringLiteral("\\x%1").arg(C.unicode(), 2, 16, QLatin1Char('0')) : QString(C);
    return Out;
}

// A program over the class: prints what each getter reads, one line each
// as UTF-8 in hex; given a text (hex UTF-8), then writes it through every
// setter.
const char* const csCheckProgram = R"(#include "Prefs.h"
#include <cstdio>
int main(int argc, char** argv) {
    TIniFile Ini(QString::fromUtf8(argv[1]));
    Prefs S(&Ini);
    for (const QString& Text : {S.Name(), S.Ink(), S.Choice(), S.Radio(), S.Weight()})
        std::printf("%s\n", Text.toUtf8().toHex().constData());
    if (argc > 2) {
        const QString Text = QString::fromUtf8(QByteArray::fromHex(argv[2]));
        S.SetName(Text);
        S.SetInk(Text);
        S.SetChoice(Text);
        S.SetRadio(Text);
        S.SetWeight(Text);
    }
    return 0;
}
)";

class GeneratedCodeTest : public ScratchFolder {};

TEST_F(GeneratedCodeTest, AHostileFormBuildsIntoCodeThatReadsItsKeysAndRunsNothingElse) {
    const QString& H = Hostile();
    const QString Section = QStringLiteral("Gr\u00f6\u00dfe \" \\ ?\?= # */ \u00e9");
    const QByteArray Widgets =
        // A line edit named and defaulting to the hostile text.
        "<item>" + Widget("QLineEdit", "le" + H, Prop("iniKey", "Name") + Prop("iniDefault", Xml(H))) + "</item>"
        // A custom widget whose class is hostile.
        "<item>" + Widget(("Ink" + H).toUtf8().constData(), H,
                          Prop("iniKey", "Ink") + Prop("iniType", "string") + Prop("iniDefault", Xml("d" + H))) + "</item>"
        // A combo box whose items are hostile; the second shows.
        "<item>" + Widget("QComboBox", "cb" + H,
                          Prop("iniKey", "Choice") + "<property name=\"currentIndex\"><number>1</number></property>"
                          "<item><property name=\"text\"><string>one</string></property></item>"
                          "<item><property name=\"text\"><string>" + Xml(H) + "</string></property></item>") + "</item>"
        // A group of radio buttons named with it; the second is checked.
        "<item>" + Widget("QGroupBox", "gb" + H,
                          Prop("iniKey", "Radio") + "<layout class=\"QVBoxLayout\"><item>" +
                              Widget("QRadioButton", "rb1" + H, {}) + "</item><item>" +
                              Widget("QRadioButton", "rb2" + H, "<property name=\"checked\"><bool>true</bool></property>") +
                              "</item></layout>") + "</item>"
        // A section of its own, not ASCII, for a key with a default that is not.
        "<item>" + Widget("QGroupBox", "gbSection",
                          Prop("iniSection", Xml(Section)) + "<layout class=\"QVBoxLayout\"><item>" +
                              Widget("QLineEdit", "leWeight", Prop("iniKey", "Weight") + Prop("iniDefault", "caf\xC3\xA9")) +
                              "</item></layout>") + "</item>"
        // Limits no class can hold, on a control with no key: no matter.
        "<item>" + Widget("QDoubleSpinBox", "dsFree", "<property name=\"maximum\"><double>inf</double></property>") +
        "</item>";
    const QByteArray Custom = "<customwidget><class>" + Xml("Ink" + H) + "</class><extends>QWidget</extends></customwidget>";
    // The form's path is hostile too (a folder name ending in '*' puts "*/" in it).
    ASSERT_TRUE(QDir(Folder()).mkdir("forms*"));
    const QString FormFile = Path(QStringLiteral("forms*/form \" ?\?= # \\ \u00e9\n.ui"));
    WriteBytes(FormFile, Form(Widgets, Custom));

    const TRun Gen = Generate(FormFile, Folder());
    ASSERT_EQ(Gen.Code, 0) << Gen.Err.toStdString();
    const QByteArray Header = ReadBytes(Path("Prefs.h")), Source = ReadBytes(Path("Prefs.cpp"));
    EXPECT_TRUE(IsAscii(Header)) << Header.toStdString();
    EXPECT_TRUE(IsAscii(Source)) << Source.toStdString();
    // The header holds nothing of the form: its texts are the source's literals.
    EXPECT_FALSE(Header.contains("Pwned") || Header.contains("Gr") || Header.contains("forms*"));

    // Compiled and linked as velkor_add_settings would.
    WriteBytes(Path("check.cpp"), csCheckProgram);
    const TRun Cxx = RunProgram(VELKOR_CXX,
                         {VELKOR_CLASS_COMPILE_FLAGS, "-I" + Folder(), Path("check.cpp"), Path("Prefs.cpp"),
                          VELKOR_CLASS_LINK_FLAGS, "-o", Path("check")},
                         Folder());
    ASSERT_EQ(Cxx.Code, 0) << Cxx.Err.toStdString();

    const auto Lines = [](const QStringList& ATexts) {
        QByteArray Out;
        for (const QString& Text : ATexts) Out += Text.toUtf8().toHex() + '\n';
        return Out;
    };
    // No file: each getter gives its control's default, to the character.
    const TRun Defaults = RunProgram(Path("check"), {Path("s.ini")}, Folder());
    ASSERT_EQ(Defaults.Code, 0) << Defaults.Err.toStdString();
    EXPECT_EQ(Defaults.Out, Lines({velkor::values::LineText(H, 32767), "d" + H, H, "rb2" + H, QStringLiteral("caf\u00e9")}));
    EXPECT_TRUE(Defaults.Err.isEmpty()) << Defaults.Err.toStdString();

    // What a dialog stored, in UTF-8, is read from the right section and key.
    WriteBytes(Path("s.ini"), "[Main]\nName=n\xC3\xA9\nInk=i\nChoice=one\n[" + Section.toUtf8() + "]\nWeight=caf\xC3\xA9 au lait\n[Gr\xC3\xB6\xC3\x9F" "e]\nWeight=no\n");
    const TRun Stored = RunProgram(Path("check"), {Path("s.ini")}, Folder());
    ASSERT_EQ(Stored.Code, 0) << Stored.Err.toStdString();
    EXPECT_EQ(Stored.Out, Lines({QStringLiteral("n\u00e9"), "i", "one", "rb2" + H, QStringLiteral("caf\u00e9 au lait")}));

    // What the setters write, the settings file holds under the same names.
    const QString Text = OneLine();
    const TRun Written = RunProgram(Path("check"), {Path("w.ini"), Text.toUtf8().toHex()}, Folder());
    ASSERT_EQ(Written.Code, 0) << Written.Err.toStdString();
    TIniFile Ini(Path("w.ini"));
    for (const char* Key : {"Name", "Choice", "Radio"})
        EXPECT_EQ(Ini.ReadString("Main", Key, "<none>"), Text) << Key;
    // A widget's text (iniType string) keeps its backslashes escaped, as its line breaks.
    EXPECT_EQ(Ini.ReadString("Main", "Ink", "<none>"), velkor::values::EscapeLines(Text));
    EXPECT_EQ(Ini.ReadString(Section, "Weight", "<none>"), Text);
    EXPECT_TRUE(ReadBytes(Path("w.ini")).contains("[" + Section.toUtf8() + "]\nWeight=" + Text.toUtf8()));

    // Nothing the form held ran: not in the generator, not in the program.
    EXPECT_EQ(QDir(Folder()).entryList({"PWNED"}), QStringList());
}

TEST_F(GeneratedCodeTest, HostileKeysSectionsAndNumbersFailWithTheFormTheControlAndTheReason) {
    const QString& H = Hostile();
    const auto Marked = [](const char* AClass, const QString& AName, const QByteArray& AKey, const QByteArray& AMore = {}) {
        return "<item>" + Widget(AClass, AName, Prop("iniKey", AKey) + AMore) + "</item>";
    };
    const auto Number = [](const char* AName, const char* AType, const char* AValue) {
        return QByteArray("<property name=\"") + AName + "\"><" + AType + ">" + AValue + "</" + AType + "></property>";
    };
    struct TCase {
        QByteArray Widget;
        QString Expected;  // a line of what it prints, after the form's name
    };
    const TCase Cases[] = {
        {Marked("QLineEdit", "le" + H, "Na&#10;me"),
         "control \"" + OnOneLine("le" + H) + "\" of class QLineEdit, key \"Na\\x0ame\": the key contains a line break"},
        {Marked("QLineEdit", "leQuote", "a\"b"), "control \"leQuote\" of class QLineEdit, key \"a\"b\": it gives the name a\"b"},
        {Marked("QLineEdit", "leBack", "a\\b"), "key \"a\\b\": it gives the name a\\b, which is not a C++ identifier"},
        {Marked("QLineEdit", "leTri", "a?\?=b"), "control \"leTri\" of class QLineEdit, key \"a?\?=b\": the key contains '='"},
        {Marked("QLineEdit", "leTri2", "a?\?/b"), "gives the name a?\?/b, which is not a C++ identifier"},
        {Marked("QLineEdit", "leHash", "#define"), "gives the name #define, which is not a C++ identifier"},
        {Marked("QLineEdit", "leEnd", "x*/"), "gives the name x*/, which is not a C++ identifier"},
        // Letters of any language name a getter; a sign that is no letter does not.
        {Marked("QLineEdit", "leSmile", "a\xF0\x9F\x98\x80"), QStringLiteral("gives the name a\U0001F600, which is not a C++ identifier")},
        {Marked("QLineEdit", "leHostile", Xml(H)), "control \"leHostile\" of class QLineEdit, key \"" + OnOneLine(H) +
                                                         "\": the key contains a line break"},
        {Marked("QLineEdit", "leSection", "Size", Prop("iniSection", "a]&#10;b")),
         "control \"leSection\" of class QLineEdit, key \"a]\\x0ab/Size\": the section name contains"},
        {Marked("QSpinBox", "sbHuge", "Huge", Number("maximum", "number", "99999999999")),
         "control \"sbHuge\" of class QSpinBox: its property maximum: \"99999999999\" is not a whole number that fits an int"},
        {Marked("QSpinBox", "sbFloat", "Float", Number("minimum", "number", "1e3")),
         "control \"sbFloat\" of class QSpinBox: its property minimum: \"1e3\" is not a whole number"},
        {Marked("QDoubleSpinBox", "dsInf", "Inf", Number("maximum", "double", "inf")),
         "control \"dsInf\" of class QDoubleSpinBox: its property maximum: \"inf\" is not a finite number"},
        {Marked("QDoubleSpinBox", "dsNan", "Nan", Number("minimum", "double", "nan")),
         "control \"dsNan\" of class QDoubleSpinBox: its property minimum: \"nan\" is not a finite number"},
        {Marked("QDoubleSpinBox", "dsBig", "Big", Number("value", "double", "1e999")),
         "control \"dsBig\" of class QDoubleSpinBox: its property value: \"1e999\" is not a finite number"},
        {Marked("QLineEdit", "leLong", "Long", Number("maxLength", "number", "inf")),
         "control \"leLong\" of class QLineEdit: its property maxLength: \"inf\" is not a whole number"},
    };
    // All in one form: each problem is listed. Then each alone.
    QByteArray All;
    for (const TCase& C : Cases) All += C.Widget;
    ASSERT_TRUE(QDir(Folder()).mkdir("forms*"));
    const QString FormFile = Path(QStringLiteral("forms*/bad \" ?\?= #\n\u00e9.ui"));
    const QString Prefix = OnOneLine(FormFile) + ": ";
    WriteBytes(FormFile, Form(All));
    const TRun Gen = Generate(FormFile, Folder());
    EXPECT_EQ(Gen.Code, 1);
    const QStringList Printed = Gen.Err.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(Printed.size(), std::size(Cases)) << Gen.Err.toStdString();
    for (const TCase& C : Cases) {
        const bool Listed = std::any_of(Printed.begin(), Printed.end(), [&](const QString& L) {
            return L.startsWith(Prefix) && L.contains(C.Expected);
        });
        EXPECT_TRUE(Listed) << C.Expected.toStdString() << "\nin:\n" << Gen.Err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(Path("Prefs.h")));

    // Limits that read as numbers but that no literal or control holds.
    const TCase Unwritable[] = {
        {Marked("QDoubleSpinBox", "dsText", "Text", "<property name=\"maximum\"><string>inf</string></property>"),
         "control \"dsText\" of class QDoubleSpinBox: its maximum inf is not a finite number"},
        {Marked("QDoubleSpinBox", "dsDecimals", "Decimals", Number("decimals", "number", "400")),
         "control \"dsDecimals\" of class QDoubleSpinBox: its decimals 400 is not between 0 and 323"},
        {Marked("QLineEdit", "leShort", "Short", Number("maxLength", "number", "-1")),
         "control \"leShort\" of class QLineEdit: its maxLength -1 is negative"},
    };
    for (const TCase& C : Unwritable) {
        WriteBytes(Path("limits.ui"), Form(C.Widget));
        const TRun One = Generate(Path("limits.ui"), Folder());
        EXPECT_EQ(One.Code, 1) << C.Expected.toStdString();
        EXPECT_TRUE(One.Err.startsWith(Path("limits.ui") + ": ")) << One.Err.toStdString();
        EXPECT_TRUE(One.Err.contains(C.Expected)) << C.Expected.toStdString() << "\nin: " << One.Err.toStdString();
        EXPECT_FALSE(QFile::exists(Path("Prefs.h")));
    }
}

}  // namespace

namespace {

// Forms far larger than any dialog: the reader has no recursion to run out
// of, and the work grows with the number of controls, not its square.
class GeneratorScaleTest : public ScratchFolder {};

TEST_F(GeneratorScaleTest, FiftyThousandNestedWidgetsMakeAClass) {
    const int Depth = 50000;
    QByteArray Ui = "<ui version=\"4.0\">";
    // Each widget in a layout of the one above, as Designer writes them.
    for (int I = 0; I < Depth; ++I)
        Ui += "<widget class=\"QWidget\" name=\"w" + QByteArray::number(I) + "\"><layout class=\"QVBoxLayout\"><item>";
    Ui += "<widget class=\"QLineEdit\" name=\"leDeep\">" + Prop("iniKey", "Deep") + "</widget>";
    for (int I = 0; I < Depth; ++I) Ui += "</item></layout></widget>";
    Ui += "</ui>";
    WriteBytes(Path("deep.ui"), Ui);
    const TRun Gen = Generate(Path("deep.ui"), Folder());
    ASSERT_EQ(Gen.Code, 0) << Gen.Err.toStdString();
    EXPECT_TRUE(ReadBytes(Path("Prefs.h")).contains("QString Deep() const;"));
}

TEST_F(GeneratorScaleTest, FortyThousandControlsMakeAClassOrOneMessage) {
    const int Count = 40000;
    QByteArray Widgets;
    for (int I = 0; I < Count; ++I)
        Widgets += "<item>" + Widget("QLineEdit", "le" + QString::number(I), Prop("iniKey", "Key" + QByteArray::number(I))) + "</item>";
    WriteBytes(Path("many.ui"), Form(Widgets));
    const TRun Gen = Generate(Path("many.ui"), Folder());
    ASSERT_EQ(Gen.Code, 0) << Gen.Err.toStdString();
    EXPECT_EQ(ReadBytes(Path("Prefs.h")).count("QString Key"), Count);

    // One more control on a key taken, in other case: that one is named.
    QFile::remove(Path("Prefs.h"));
    Widgets += "<item>" + Widget("QLineEdit", "leAgain", Prop("iniKey", "KEY123")) + "</item>";
    WriteBytes(Path("many.ui"), Form(Widgets));
    const TRun Again = Generate(Path("many.ui"), Folder());
    EXPECT_EQ(Again.Code, 1);
    EXPECT_EQ(Again.Err, Path("many.ui") +
                             ": control \"leAgain\" of class QLineEdit, key \"KEY123\": control \"le123\" of class QLineEdit has it\n");
    EXPECT_FALSE(QFile::exists(Path("Prefs.h")));
}

}  // namespace
