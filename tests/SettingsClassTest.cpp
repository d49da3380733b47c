// The settings class generated from a form reads each key as the form's
// control loads it, and what it writes the dialog loads, over every kind;
// a form it cannot turn into a class fails with the control and the reason.
#include <QWidget>
#include <functional>
#include <velkor/StoredValues.h>

#include "AllKindsSettings.h"
#include "TestSupport.h"
#include "helpers/Generate.h"
#include "ui_AllKinds.h"
#include <velkor/uVelkor.h>

namespace {

namespace values = velkor::values;

// Each setting of the form: its section and key, and what the generated
// getter gives, in stored form.
struct TRead {
    const char* Section;
    const char* Key;
    // Turns the typed getter's result into the text an ini file would hold, so that settings of
    // every type can be compared as strings with what a bound control has stored. Getters that
    // already return a plain string need no conversion; Notes does, because its line breaks are
    // escaped in the file.
    std::function<QString(const AllKindsSettings&)> Text;
};

// Both tests compare the class with the dialog through this table, so a setting added to the form
// needs a row here. Size is a key of both Main and View, which is why its getters carry the
// section: MainSize and ViewSize.
const std::vector<TRead>& Reads() {
    static const std::vector<TRead> All{
        {"Main", "Name", [](const AllKindsSettings& S) { return S.Name(); }},
        {"Main", "Count", [](const AllKindsSettings& S) { return values::IntegerText(S.Count()); }},
        {"Main", "Tls", [](const AllKindsSettings& S) { return values::BooleanText(S.Tls()); }},
        {"Main", "Port", [](const AllKindsSettings& S) { return values::IntegerText(S.Port()); }},
        {"Main", "Level", [](const AllKindsSettings& S) { return values::IntegerText(S.Level()); }},
        {"Main", "Ratio", [](const AllKindsSettings& S) { return values::DoubleText(S.Ratio()); }},
        {"Main", "Fast", [](const AllKindsSettings& S) { return values::BooleanText(S.Fast()); }},
        {"Main", "Pin", [](const AllKindsSettings& S) { return values::BooleanText(S.Pin()); }},
        {"Main", "Proxy", [](const AllKindsSettings& S) { return values::BooleanText(S.Proxy()); }},
        {"Main", "Start", [](const AllKindsSettings& S) { return values::DateText(S.Start()); }},
        {"Main", "Alarm", [](const AllKindsSettings& S) { return values::TimeText(S.Alarm()); }},
        {"Main", "Last", [](const AllKindsSettings& S) { return values::DateTimeText(S.Last()); }},
        {"Main", "Eol", [](const AllKindsSettings& S) { return S.Eol(); }},
        {"Main", "Theme", [](const AllKindsSettings& S) { return S.Theme(); }},
        {"Main", "Wrap", [](const AllKindsSettings& S) { return S.Wrap(); }},
        {"Main", "Notes", [](const AllKindsSettings& S) { return values::EscapeLines(S.Notes()); }},
        {"Main", "Save", [](const AllKindsSettings& S) { return values::KeySequenceText(S.Save()); }},
        {"Main", "Recent", [](const AllKindsSettings& S) { return values::StringListText(S.Recent()); }},
        {"Main", "Size", [](const AllKindsSettings& S) { return values::IntegerText(S.MainSize()); }},
        {"View", "Size", [](const AllKindsSettings& S) { return values::IntegerText(S.ViewSize()); }},
    };
    return All;
}

class SettingsClassTest : public ScratchFolder {
protected:
    // A new dialog from the form loads the file; each of its controls must
    // show what the class reads.
    void ExpectTheyAgree(const char* ARow) {
        // Dialog, file object and set are built anew on each call, so no control keeps a value
        // from an earlier row.
        QWidget Dialog;
        Ui::AllKinds Form;
        Form.setupUi(&Dialog);
        TIniFile Ini(Path("s.ini"));
        TVelkor Set;
        Set.SetIniFile(&Ini);
        // The count ties the table to the form: a control bound without a row in Reads(), or a row
        // without a control, stops the check here. An ASSERT leaves only this helper, so the
        // caller goes on with its next row.
        ASSERT_EQ(Set.BindForm(&Dialog), static_cast<int>(Reads().size()));
        Set.LoadParams();
        // Reads through the same file object the dialog was just loaded from, so a difference can
        // come only from how the two interpret a value.
        const AllKindsSettings Settings(&Ini);
        for (const TRead& R : Reads()) {
            const TParam* Param = Set.Items(R.Section, R.Key);
            ASSERT_NE(Param, nullptr) << R.Key;
            // Stored() may hold nothing; the marker then makes the comparison fail with a readable
            // text instead of reading an empty optional.
            EXPECT_EQ(R.Text(Settings), Param->Stored().value_or("<none>")) << ARow << ": " << R.Section << "/" << R.Key;
        }
    }
};

TEST_F(SettingsClassTest, TheClassReadsEveryKindAsTheDialogLoadsIt) {
    struct Row {
        const char* Name;
        QByteArray File;
    };
    // The rows name no expected values: whatever the dialog loads is the standard, and the class
    // has to give the same. This covers clamped, malformed and missing values without repeating
    // the form's limits here. The last row also gives Ratio twice, 1.26 and then 0.01, so both
    // sides must pick the same one. Its final literal is split before the d because a C++ hex
    // escape takes every hex digit that follows, and \xA0d would be read as one escape.
    const Row Rows[] = {
        {"no file: the form's defaults", ""},
        {"values in range",
         "[Main]\nName=root\nCount=12\nTls=0\nPort=443\nLevel=9\nRatio=2\nFast=1\nPin=1\nProxy=0\nStart=2025-02-03\n"
         "Alarm=06:05:04\nLast=2023-01-02T03:04:05\nEol=CR\nTheme=Dark\nWrap=rbAnywhere\nNotes=a\\nb\nSave=Ctrl+Q\n"
         "Size=50\nRecent=/srv,C:\\\\x\\,y,\n[View]\nSize=300\n"},
        {"beyond the limits, or not of the kind",
         "[Main]\nName=a much longer name\nCount=ten\nTls=maybe\nPort=70000\nLevel=-5\nRatio=abc\nFast=2\nPin=x\n"
         "Proxy=\nStart=2040-01-01\nAlarm=25:00:00\nLast=yesterday\nEol=crlf (windows)\nTheme=Custom one\n"
         "Wrap=rbMissing\nNotes=a\\\\nb\\tc\\\nSave=Ctrl+Nope\nSize=500\nRecent=\\0\n[view]\nSize=-1\n"},
        {"other spellings", "[MAIN]\nCount=0x10\nTls=off\nPort=$50\nRatio=1.26\nFast=yes\nPin=ON\nProxy=false\n"
                            "Start=2019-12-31\nWrap=rbAnywhere\nEol=lf\nRecent=\nRatio=0.01\nNotes=a\\r\\nb\\rc\xC2\xA0" "d\n"},
    };
    for (const Row& R : Rows) {
        // Takes away the previous row's file. An empty File then means that no file exists at all,
        // not that an empty one does.
        QFile::remove(Path("s.ini"));
        if (!R.File.isEmpty()) WriteBytes(Path("s.ini"), R.File);
        ExpectTheyAgree(R.Name);
    }
}

TEST_F(SettingsClassTest, WhatTheClassWritesTheDialogLoads) {
    TIniFile Ini(Path("s.ini"));
    AllKindsSettings Settings(&Ini);
    Settings.SetName("admin");
    Settings.SetCount(-3);
    Settings.SetTls(false);
    Settings.SetPort(0);  // below the spin box's minimum: both read 1
    Settings.SetLevel(7);
    Settings.SetRatio(1.26);
    Settings.SetFast(true);
    Settings.SetPin(true);
    Settings.SetProxy(false);
    Settings.SetStart(QDate(2021, 6, 7));
    Settings.SetAlarm(QTime(23, 59, 58));
    Settings.SetLast(QDateTime(QDate(2022, 2, 2), QTime(2, 2, 2)));
    Settings.SetEol("lf");
    // An empty item and one containing a comma: the list must come back as three items, although
    // the comma also separates items in the stored text.
    Settings.SetRecent({"/x", "", "a,b"});
    Settings.SetTheme("Solarized");
    Settings.SetWrap("rbNone");  // an old form: read as "none"
    Settings.SetNotes("two\nlines\\");
    Settings.SetSave(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    Settings.SetMainSize(5);
    Settings.SetViewSize(399);
    EXPECT_EQ(Settings.Port(), 1);
    EXPECT_EQ(Settings.Notes(), "two\nlines\\");
    // Looks at the raw text beneath the getter. The line break becomes a backslash and an n, and
    // the final backslash is doubled, so ten characters are stored as twelve on a single line and
    // can be told apart when read back.
    EXPECT_EQ(Ini.ReadString("Main", "Notes", ""), "two\\nlines\\\\");
    EXPECT_EQ(Settings.ViewSize(), 399);
    // Opens the file anew through a TIniFile of its own, apart from the one the setters used.
    ExpectTheyAgree("written by the class");

    // And what the dialog saves, the class reads.
    QWidget Dialog;
    Ui::AllKinds Form;
    Form.setupUi(&Dialog);
    TVelkor Set;
    Set.SetIniFile(&Ini);
    Set.BindForm(&Dialog);
    // Fills the controls with what the class wrote before three of them are edited, so the save
    // starts from those values and not from the form's defaults.
    Set.LoadParams();
    Form.sbViewSize->setValue(12);
    Form.cbEol->setCurrentIndex(2);
    Form.ptNotes->setPlainText("x\ny");
    Set.SaveParams();
    // Settings was created before the dialog saved and gave 399 for this key above. Reading 12 now
    // requires its getters to consult the shared file object on each call instead of keeping
    // values.
    EXPECT_EQ(Settings.ViewSize(), 12);
    EXPECT_EQ(Settings.Eol(), "cr");
    EXPECT_EQ(Settings.Notes(), "x\ny");
}

TEST_F(SettingsClassTest, AFormItCannotTurnIntoAClassFailsWithTheControlAndTheReason) {
    // Wraps the widgets in a minimal form. Its root is named Prefs, which gives the header its
    // name, and ColorPicker is declared in each form, whether a case uses it or not.
    const auto Form = [](const QByteArray& AWidgets) {
        return "<ui version=\"4.0\"><widget class=\"QWidget\" name=\"Prefs\"><layout class=\"QVBoxLayout\">" + AWidgets +
               "</layout></widget><customwidgets><customwidget><class>ColorPicker</class><extends>QWidget</extends>"
               "</customwidget></customwidgets></ui>";
    };
    // One layout item with its iniKey; AMore adds further properties inside the same widget. The
    // arguments go into the XML unescaped, so they must not contain markup characters.
    const auto Marked = [](const char* AClass, const char* AName, const char* AKey, const QByteArray& AMore = {}) {
        return QByteArray("<item><widget class=\"") + AClass + "\" name=\"" + AName +
               "\"><property name=\"iniKey\" stdset=\"0\"><string>" + AKey + "</string></property>" + AMore +
               "</widget></item>";
    };
    const QByteArray InView = "<property name=\"iniSection\" stdset=\"0\"><string>View</string></property>";
    struct Case {
        const char* Name;
        QByteArray Widgets;
        const char* Expected;  // in what it prints
    };
    // The second case differs only in letter case, Width and width, and still counts as one key;
    // the later control is the one reported. In the fourth, Size occurs in Main and in View, so
    // the two settings become MainSize and ViewSize, and the third control's own key, MainSize,
    // then collides with the first.
    const Case Cases[] = {
        {"a custom widget without iniType", Marked("ColorPicker", "cpInk", "Ink"),
         "control \"cpInk\" of class ColorPicker, key \"Ink\": a widget class the generator does not know needs iniType"},
        {"two controls on one key of one section",
         Marked("QSpinBox", "sbA", "Width") + Marked("QLineEdit", "leB", "width"),
         "control \"leB\" of class QLineEdit, key \"width\": control \"sbA\" of class QSpinBox has it"},
        {"a name that is no identifier", Marked("QSpinBox", "sbA", "2nd"), "gives the name 2nd, which is not a C++ identifier"},
        {"a name that is still not unique",
         Marked("QSpinBox", "sbA", "Size") + Marked("QSpinBox", "sbB", "Size", InView) + Marked("QSpinBox", "sbC", "MainSize"),
         "the name MainSize is also that of control \"sbA\"'s setting"},
        {"an empty key", Marked("QCheckBox", "cbA", " "), "control \"cbA\" of class QCheckBox: its iniKey is empty"},
        {"a button that holds no value", Marked("QPushButton", "pbGo", "Go"), "a button that cannot be checked"},
    };
    for (const Case& C : Cases) {
        WriteBytes(Path("bad.ui"), Form(C.Widgets));
        const auto [Code, Printed] = Generate(Path("bad.ui"), Folder());
        EXPECT_EQ(Code, 1) << C.Name;
        // The message opens with the path of the form, so a failed build shows which form to mend.
        EXPECT_TRUE(Printed.startsWith(Path("bad.ui") + ": ")) << C.Name << ": " << Printed.toStdString();
        EXPECT_TRUE(Printed.contains(QString::fromUtf8(C.Expected))) << C.Name << ": " << Printed.toStdString();
        // A refused form must leave no header behind. The cases share one folder, so this holds
        // only while the form that succeeds comes after the loop.
        EXPECT_FALSE(QFile::exists(Path("Prefs.h"))) << C.Name;
    }
    // The same custom widget, typed, and a key of another section under
    // a name of its own, make a class.
    WriteBytes(Path("good.ui"),
               Form(Marked("ColorPicker", "cpInk", "Ink",
                           "<property name=\"iniType\" stdset=\"0\"><string>string</string></property>") +
                    Marked("QSpinBox", "sbB", "Size", InView)));
    const auto [Code, Printed] = Generate(Path("good.ui"), Folder());
    EXPECT_EQ(Code, 0) << Printed.toStdString();
    const QByteArray Header = ReadBytes(Path("Prefs.h"));
    EXPECT_TRUE(Header.contains("QString Ink() const;")) << Header.toStdString();
    // With no second Size in the form, the getter keeps the plain key as its name, even though the
    // setting is in section View; the section is put in front only to tell equal keys apart.
    EXPECT_TRUE(Header.contains("int Size() const;")) << Header.toStdString();
}

}  // namespace
