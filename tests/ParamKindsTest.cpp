// Every control kind a settings dialog has, bound from a form by its iniKey
// property: the stored line, the value read back, and the defaults.
#include <QComboBox>
#include <QLineEdit>
#include <velkor/StoredValues.h>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QKeySequenceEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <typeinfo>

#include "TestSupport.h"
#include "helpers/Pickers.h"
#include <velkor/uParamKinds.h>
#include <velkor/uVelkor.h>

namespace {

// One row: how to make the control (showing its default), how a user changes
// it, the stored form of that change, and a text that does not convert.
struct KindCase {
    // Names the row in failure messages and, through CaseName, in the test's own name, so two rows
    // must still differ once their punctuation has become underscores.
    const char* Name;
    // Runs several times for one row, so it must build a new control with the same default on each
    // call. The control gets the parent it is handed, and the window then deletes it.
    std::function<QWidget*(QWidget*)> Make;
    // A typeid result lives until the program ends, so holding a reference is enough. The test
    // compares it with the exact class of the bound parameter; a class derived from it would not
    // match.
    const std::type_info& Kind;
    // Must leave the control showing something other than its default, or the tests stop at their
    // ASSERT_NE. It is applied to several forms of the same row, so it cannot rely on earlier
    // calls.
    std::function<void(QWidget*)> Change;
    // The bytes expected after "K=" in the file, with escapes as they are stored: a backslash in
    // the control's text is two backslashes there.
    QByteArray Stored;
    const char* Bad;  // nullptr: every text converts
};

// The control's value, through the library's own stored form where the kind
// has one (a value parameter's AsString): what a user sees, compared as text.
QString Shows(TParam* AParam) { return AParam->AsString(); }

// Hands the button back so that a caller can set iniValue on it in the same statement. The object
// name matters: a radio group stores it for a button that has no iniValue.
QRadioButton* Radio(QWidget* AParent, const char* AName, bool AChecked) {
    auto* R = new QRadioButton(AParent);
    R->setObjectName(AName);
    R->setChecked(AChecked);
    return R;
}

// The controls are made inside lambdas because this table is filled before main runs, when there
// is no application object yet and a widget cannot be constructed.
const KindCase Cases[] = {
    {"spin box", [](QWidget* P) { auto* C = new QSpinBox(P); C->setRange(0, 100); C->setValue(5); return C; },
     typeid(TIntegerParam), [](QWidget* C) { static_cast<QSpinBox*>(C)->setValue(42); }, "42", "abc"},
    {"slider", [](QWidget* P) { auto* C = new QSlider(P); C->setRange(0, 10); C->setValue(3); return C; },
     typeid(TIntegerParam), [](QWidget* C) { static_cast<QSlider*>(C)->setValue(7); }, "7", "7.5"},
    {"double spin box in a decimal-comma locale",
     [](QWidget* P) {
         // The locale gives the control a decimal comma, while the file keeps the point: 0.1 is
         // stored as "0.1", and the text "0,1" does not convert and brings back 1.5.
         auto* C = new QDoubleSpinBox(P);
         C->setLocale(QLocale(QLocale::German));
         C->setDecimals(3);
         C->setValue(1.5);
         return C;
     },
     typeid(TDoubleParam), [](QWidget* C) { static_cast<QDoubleSpinBox*>(C)->setValue(0.1); }, "0.1", "0,1"},
    {"combo box",
     [](QWidget* P) {
         // Stored by item text, not by index: index 2 is written as "blue". The text "purple"
         // matches no item, so loading it selects "green" again, the item shown when bound.
         auto* C = new QComboBox(P);
         C->addItems({"red", "green", "blue"});
         C->setCurrentIndex(1);
         return C;
     },
     typeid(TComboParam), [](QWidget* C) { static_cast<QComboBox*>(C)->setCurrentIndex(2); }, "blue", "purple"},
    {"editable combo box",
     [](QWidget* P) {
         // An editable box takes a text that is not in its list, so "typed in" is stored as it
         // stands and there is no text that fails to convert.
         auto* C = new QComboBox(P);
         C->setEditable(true);
         C->addItems({"a", "b"});
         return C;
     },
     typeid(TComboParam), [](QWidget* C) { static_cast<QComboBox*>(C)->setCurrentText("typed in"); }, "typed in",
     nullptr},
    {"radio button",
     [](QWidget* P) {
         QRadioButton* R = Radio(P, "alone", false);
         R->setAutoExclusive(false);  // else Qt never unchecks the checked one of its siblings
         return R;
     },
     typeid(TBooleanParam),
     [](QWidget* C) { static_cast<QRadioButton*>(C)->setChecked(true); }, "1", "maybe"},
    {"checkable group box",
     [](QWidget* P) {
         // Being checkable makes the group box a yes/no value rather than a radio group. It starts
         // checked so that the change stores "0", the side that the radio button and push button
         // rows leave out.
         auto* C = new QGroupBox(P);
         C->setCheckable(true);
         C->setChecked(true);
         return C;
     },
     typeid(TBooleanParam), [](QWidget* C) { static_cast<QGroupBox*>(C)->setChecked(false); }, "0", "x"},
    {"checkable push button",
     [](QWidget* P) {
         // Without setCheckable a push button has no value to store, and binding it gives no
         // parameter.
         auto* C = new QPushButton(P);
         C->setCheckable(true);
         return C;
     },
     typeid(TBooleanParam), [](QWidget* C) { static_cast<QPushButton*>(C)->setChecked(true); }, "1", "2x"},
    {"radio group",
     [](QWidget* P) {
         // The stored value is the object name of the checked button, here "optC". Checking it
         // unchecks "optA", as Qt keeps radio buttons with one parent exclusive.
         auto* C = new QGroupBox(P);
         Radio(C, "optA", true);
         Radio(C, "optB", false);
         Radio(C, "optC", false);
         return C;
     },
     typeid(TRadioGroupParam), [](QWidget* C) { C->findChild<QRadioButton*>("optC")->setChecked(true); }, "optC",
     "optZ"},
    {"plain-text edit with backslash and LF",
     [](QWidget* P) { auto* C = new QPlainTextEdit(P); C->setPlainText("x"); return C; }, typeid(TTextParam),
     [](QWidget* C) { static_cast<QPlainTextEdit*>(C)->setPlainText("C:\\dir\nnext\n\\n"); },
     "C:\\\\dir\\nnext\\n\\\\n", nullptr},
    {"text edit as plain text",
     [](QWidget* P) { auto* C = new QTextEdit(P); C->setPlainText("x"); return C; }, typeid(TTextParam),
     [](QWidget* C) { static_cast<QTextEdit*>(C)->setPlainText("<b>not bold</b>\nline"); },
     "<b>not bold</b>\\nline", nullptr},
    {"date edit in a German locale",
     [](QWidget* P) {
         // The locale affects what the user sees, not the file: the day is stored as "2026-12-16",
         // and the German form "16.12.2026" is refused on loading.
         auto* C = new QDateEdit(QDate(2020, 1, 2), P);
         C->setLocale(QLocale(QLocale::German));
         return C;
     },
     typeid(TDateTimeParam), [](QWidget* C) { static_cast<QDateEdit*>(C)->setDate(QDate(2026, 12, 16)); },
     "2026-12-16", "16.12.2026"},
    {"time edit", [](QWidget* P) { return new QTimeEdit(QTime(8, 0), P); }, typeid(TDateTimeParam),
     [](QWidget* C) { static_cast<QTimeEdit*>(C)->setTime(QTime(13, 45, 30)); }, "13:45:30", "25:00:00"},
    {"date-time edit", [](QWidget* P) { return new QDateTimeEdit(QDateTime(QDate(2020, 1, 2), QTime(8, 0)), P); },
     typeid(TDateTimeParam),
     [](QWidget* C) { static_cast<QDateTimeEdit*>(C)->setDateTime(QDateTime(QDate(2026, 12, 16), QTime(13, 45, 30))); },
     "2026-12-16T13:45:30", "yesterday"},
    {"key sequence edit", [](QWidget* P) { return new QKeySequenceEdit(QKeySequence("Ctrl+S"), P); },
     typeid(TKeySequenceParam),
     [](QWidget* C) { static_cast<QKeySequenceEdit*>(C)->setKeySequence(QKeySequence("Ctrl+Shift+S")); },
     "Ctrl+Shift+S", "Ctrl+NoSuchKey"},
    {"list widget",
     [](QWidget* P) { auto* C = new QListWidget(P); C->addItem("/home"); return C; }, typeid(TListWidgetParam),
     [](QWidget* C) {
         // The list is emptied first so that "/home" does not stay in front of the new items. A
         // bare comma separates items in the file, so the comma inside "a,b" is stored with a
         // backslash before it, and the backslash of the path is doubled.
         auto* L = static_cast<QListWidget*>(C);
         L->clear();
         L->addItems({"/srv", "C:\\dir", "a,b"});
     },
     "/srv,C:\\\\dir,a\\,b", nullptr},
    {"string list property", [](QWidget* P) { auto* C = new TagsPicker; C->setParent(P); return C; },
     typeid(TStringListParam), [](QWidget* C) { static_cast<TagsPicker*>(C)->SetTags({"x", "", "two\nlines"}); },
     "x,,two\\nlines", nullptr},
    {"colour", [](QWidget* P) { auto* C = new ColorPicker; C->setParent(P); return C; }, typeid(TColorParam),
     [](QWidget* C) { static_cast<ColorPicker*>(C)->SetColor(QColor(255, 0, 0, 128)); }, "#80ff0000",
     "not-a-colour"},
    {"URL", [](QWidget* P) { auto* C = new UrlPicker; C->setParent(P); return C; }, typeid(TUrlParam),
     [](QWidget* C) { static_cast<UrlPicker*>(C)->SetUrl(QUrl("file:///srv/a b")); }, "file:///srv/a b",
     "http://host:99999/"},
    {"64-bit integer", [](QWidget* P) { auto* C = new SizePicker; C->setParent(P); return C; },
     typeid(TInteger64Param), [](QWidget* C) { static_cast<SizePicker*>(C)->SetSize(-9000000000000); },
     "-9000000000000", "12abc"},
    {"unsigned 64-bit integer", [](QWidget* P) { auto* C = new CountPicker; C->setParent(P); return C; },
     typeid(TInteger64Param),
     [](QWidget* C) { static_cast<CountPicker*>(C)->SetCount(18446744073709551615ull); }, "18446744073709551615",
     "-1"},
    {"combo box with iniValues",
     [](QWidget* P) {
         // The values go with the items by position, and the blanks after the commas are dropped:
         // index 2 is stored as "cr". The text "CRLF" equals neither the value "crlf" nor the item
         // text "CRLF (Windows)", so it loads the default.
         auto* C = new QComboBox(P);
         C->addItems({"LF", "CRLF (Windows)", "CR"});
         C->setProperty("iniValues", "lf, crlf, cr");
         C->setCurrentIndex(1);
         return C;
     },
     typeid(TComboParam), [](QWidget* C) { static_cast<QComboBox*>(C)->setCurrentIndex(2); }, "cr", "CRLF"},
    {"combo box with item data",
     [](QWidget* P) {
         // The data of an item is stored in place of its text: the third item shows "6 spaces",
         // carries 6 and is written as "6". No item carries 8, so that text gives the default, the
         // first item.
         auto* C = new QComboBox(P);
         for (int I = 1; I <= 3; ++I) C->addItem(QStringLiteral("%1 spaces").arg(I * 2), I * 2);
         return C;
     },
     typeid(TComboParam), [](QWidget* C) { static_cast<QComboBox*>(C)->setCurrentIndex(2); }, "6", "8"},
    {"radio group with iniValue",
     [](QWidget* P) {
         // With iniValue set, the file holds "safe" and not the object name "rbSafe". The text
         // "slow" matches neither a value nor a button name.
         auto* C = new QGroupBox(P);
         Radio(C, "rbFast", true)->setProperty("iniValue", "fast");
         Radio(C, "rbSafe", false)->setProperty("iniValue", "safe");
         return C;
     },
     typeid(TRadioGroupParam), [](QWidget* C) { C->findChild<QRadioButton*>("rbSafe")->setChecked(true); }, "safe",
     "slow"},
    {"own widget holding an infinite double", [](QWidget* P) { auto* C = new RatioPicker; C->setParent(P); return C; },
     typeid(TDoubleParam),
     [](QWidget* C) { static_cast<RatioPicker*>(C)->SetRatio(std::numeric_limits<double>::infinity()); }, "inf",
     "1,5"},
    {"own widget holding a date past year 9999", [](QWidget* P) { auto* C = new DayPicker; C->setParent(P); return C; },
     typeid(TDateTimeParam), [](QWidget* C) { static_cast<DayPicker*>(C)->SetDay(QDate(10000, 1, 1)); },
     "10000-01-01", "010000-01-01"},
    {"own widget with a user property",
     [](QWidget* P) { auto* C = new PathPicker; C->setParent(P); C->SetPath("/home"); return C; },
     typeid(TStringParam), [](QWidget* C) { static_cast<PathPicker*>(C)->SetPath("/srv/data"); }, "/srv/data",
     nullptr},
};

class ParamKindsTest : public ScratchFolder {
protected:
    // A form holding one control, bound by its iniKey through BindForm.
    struct Form {
        // Declared first and so destroyed last: the set goes while the window and the bound
        // control still exist.
        std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
        // Owned by Window as its child; deleting it here as well would free it twice.
        QWidget* Ctrl = nullptr;
        TVelkor Set;
    };
    // The iniKey property has to be set before BindForm, which finds the controls by it. Forms
    // made by one test share Ini, so a second form can load what the first one saved.
    std::unique_ptr<Form> MakeForm(const KindCase& C) {
        auto F = std::make_unique<Form>();
        F->Ctrl = C.Make(F->Window.get());
        F->Ctrl->setProperty("iniKey", "K");
        F->Set.SetIniFile(&Ini);
        // An ASSERT would not compile here, as it returns void from a function that has a result.
        // The tests that index FParamList therefore rely on the binding having worked.
        EXPECT_EQ(F->Set.BindForm(F->Window.get()), 1) << C.Name;
        return F;
    }
    // FDir belongs to the base class and is constructed before this member, so its path can be
    // used here. Tests also read and write the same file directly, through Path("s.ini").
    TIniFile Ini{FDir.filePath("s.ini")};
};

}  // namespace

namespace {

// Kept apart from ParamKindsTest so that tests written for the plain fixture run once, while those
// written for this one run for each row of the table.
class WidgetKindTest : public ParamKindsTest, public ::testing::WithParamInterface<KindCase> {};

// In CI logs, a case by its name.
void PrintTo(const KindCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

// A test name of the case's: its name's letters and digits.
std::string CaseName(const ::testing::TestParamInfo<KindCase>& AInfo) {
    // GoogleTest refuses blanks and punctuation in these names, and refuses duplicates. "64-bit
    // integer" becomes "64_bit_integer".
    std::string Name;
    // The cast is needed because isalnum is undefined for a negative char other than EOF, which a
    // non-ASCII byte can be where char is signed.
    for (const char* C = AInfo.param.Name; *C; ++C) Name += std::isalnum(static_cast<unsigned char>(*C)) ? *C : '_';
    return Name;
}

}  // namespace

// One row each: a failing kind no longer hides the others.
TEST_P(WidgetKindTest, SavesLoadsAndFallsBackToItsDefault) {
    const KindCase& C = GetParam();
    // The whole file is compared further down, so nothing from before may be left in it.
    QFile::remove(Path("s.ini"));
    auto F = MakeForm(C);
    ASSERT_EQ(F->Set.FParamList.Count(), 1);
    TParam* P = F->Set.FParamList[0];
    // Dereferencing matters: typeid of the object gives its real class, while typeid of the
    // pointer would give TParam* for every row.
    ASSERT_EQ(typeid(*P), C.Kind);
    // Taken before the change, as the text that both fallbacks below are compared with.
    const QString Default = Shows(P);

    C.Change(F->Ctrl);
    const QString Changed = Shows(P);
    // If the change left the default in place, the checks after it would pass without proving
    // anything, so the row ends here.
    ASSERT_NE(Changed, Default);
    F->Set.SaveParams();
    // Comparing all bytes also fixes the section "Main", used when a control names none, and shows
    // that the save adds no other key.
    EXPECT_EQ(ReadBytes(Path("s.ini")), "[Main]\nK=" + C.Stored + "\n");

    // A new start of the program: the stored value reaches a fresh form.
    auto Again = MakeForm(C);
    Again->Set.LoadParams();
    EXPECT_EQ(Shows(Again->Set.FParamList[0]), Changed);

    // A missing key, and a stored text that does not convert, give the
    // form's default.
    WriteBytes(Path("s.ini"), "[Main]\n");
    // The file was rewritten without going through Ini, so this load has to notice the new bytes
    // on disk. The form still shows the changed value from the load before, which makes the return
    // to the default visible.
    Again->Set.LoadParams();
    EXPECT_EQ(Shows(Again->Set.FParamList[0]), Default);
    if (C.Bad) {
        // The control is moved off its default first. Otherwise a load that skipped the unreadable
        // text and left the control alone would pass too.
        C.Change(Again->Ctrl);
        WriteBytes(Path("s.ini"), QByteArray("[Main]\nK=") + C.Bad + "\n");
        Again->Set.LoadParams();
        EXPECT_EQ(Shows(Again->Set.FParamList[0]), Default) << C.Bad;
    }
}

// Bound in code, as by BindForm: what the control shows when bound is its
// default, for a missing key and for RestoreDefaults.
TEST_P(WidgetKindTest, BoundInCodeDefaultsToWhatItShowsAsInBindForm) {
    const KindCase& C = GetParam();
    {
        QFile::remove(Path("s.ini"));
        // This form only supplies the expected default. It is neither loaded nor saved, so the
        // file stays absent for the set bound in code.
        auto ByForm = MakeForm(C);
        const QString FormDefault = Shows(ByForm->Set.FParamList[0]);
        QWidget Window;
        QWidget* Ctrl = C.Make(&Window);
        TVelkor Set;
        Set.SetIniFile(&Ini);
        // The key is passed directly, so the control needs no iniKey property. The default must be
        // taken from the control at this moment, before Change touches it.
        TParam* P = Set.Binding(Ctrl, "K");
        ASSERT_TRUE(P);
        Set.LoadParams();
        EXPECT_EQ(Shows(P), FormDefault);
        EXPECT_TRUE(Set.IsDefault());
        // The change is not saved. RestoreDefaults therefore has to work from the default the
        // parameter remembers, not from the file.
        C.Change(Ctrl);
        ASSERT_NE(Shows(P), FormDefault);
        Set.RestoreDefaults();
        EXPECT_EQ(Shows(P), FormDefault);
    }
}

// Makes one test per row for each TEST_P above. ValuesIn copies the table during static
// initialisation, which works because Cases stands earlier in the same source file and is filled
// by then.
INSTANTIATE_TEST_SUITE_P(Kinds, WidgetKindTest, ::testing::ValuesIn(Cases), CaseName);

TEST_F(ParamKindsTest, MultiLineTextEscapesRoundTripAndPlainTextReadsAsItself) {
    // Text -> stored form. Qt's text edits turn CR into a paragraph break, so
    // CR is checked here, on the form itself.
    const std::pair<QString, QString> Cases[] = {
        {"", ""}, {"plain", "plain"}, {"a\r\nb", "a\\r\\nb"}, {"\\", "\\\\"},
        {"\\n", "\\\\n"}, {"end\\", "end\\\\"}, {"\n\n", "\\n\\n"},
    };
    // Checks both directions, since a doubled backslash is what keeps texts apart. A line feed is
    // stored as backslash and n; a text that really holds those two characters is stored as
    // backslash, backslash, n.
    for (const auto& [Text, Stored] : Cases) {
        EXPECT_EQ(velkor::EscapeLines(Text), Stored);
        EXPECT_EQ(velkor::UnescapeLines(Stored), Text);
    }
    // Stored by hand without escapes: a lone backslash stays.
    EXPECT_EQ(velkor::UnescapeLines("C:\\temp\\x\\"), "C:\\temp\\x\\");

    // What a text edit is said to show for a stored text is what it shows,
    // line breaks and spaces it keeps otherwise included: else a load would
    // leave it looking changed.
    QPlainTextEdit Plain;
    QTextEdit Rich;
    // Both edits outlive the sets bound to them, as Set and Ini are made anew inside the loop.
    for (QWidget* Edit : std::initializer_list<QWidget*>{&Plain, &Rich}) {
        // Hides the fixture's Ini on purpose of scope: this loop works on its own file, text.ini.
        TIniFile Ini(Path("text.ini"));
        TVelkor Set;
        Set.SetIniFile(&Ini);
        ASSERT_NE(Set.Binding(Edit, "K"), nullptr);
        for (const QString& Stored : {QString("a\\r\\nb"), QString("a\\rb\\r"), QString("a\\r\\r\\nb"),
                                      QString("a") + QChar(0x2028) + "b" + QChar(0x2029) + "c",
                                      QString("no") + QChar(0xA0) + "break"}) {
            // Writes the stored form itself, past the parameter, so the load has to undo the
            // escapes: a backslash and an r in the file reach the edit as a carriage return.
            Ini.WriteString("Main", "K", Stored);
            Set.LoadParams();
            // Qt turns a carriage return into a paragraph break and gives it back as a line feed.
            // A plain comparison of the loaded text with the edit's text would thus report a
            // change the user did not make.
            EXPECT_FALSE(Set.HasChanged()) << Stored.toStdString();
        }
    }
}

TEST_F(ParamKindsTest, TypedAccessThroughTheCommonView) {
    QWidget Window;
    auto* Spin = new QSpinBox(&Window);
    // The default range starts at 0, so without this the spin box would clamp -7 to 0.
    Spin->setRange(-50, 50);
    auto* Combo = new QComboBox(&Window);
    Combo->addItems({"red", "green", "blue"});
    auto* Radio = new QRadioButton(&Window);
    auto* Text = new QPlainTextEdit(&Window);
    // No ini file is set: the typed setters and getters work on the controls alone.
    TVelkor Set;
    TParam* S = Set.Binding(Spin, "S");
    TParam* C = Set.Binding(Combo, "C");
    TParam* R = Set.Binding(Radio, "R");
    TParam* T = Set.Binding(Text, "T");

    S->SetInteger(-7);
    EXPECT_EQ(Spin->value(), -7);
    EXPECT_EQ(S->AsString(), "-7");
    // For a combo box the integer is the index and the string the item text: 2 reads back as
    // "blue", and "green" reads back as 1.
    C->SetInteger(2);
    EXPECT_EQ(C->AsString(), "blue");
    C->SetString("green");
    EXPECT_EQ(C->AsInteger(), 1);
    R->SetBoolean(true);
    EXPECT_TRUE(Radio->isChecked());
    EXPECT_TRUE(R->AsBoolean());
    T->SetString("a\\b\nc");  // the text itself, not its stored form
    EXPECT_EQ(Text->toPlainText(), "a\\b\nc");
    EXPECT_EQ(T->AsString(), "a\\b\nc");
}

TEST_F(ParamKindsTest, ControlsWithoutAValueBindAsNoParameter) {
    QWidget Window;
    // These controls are on the stack and declared after their parent. They are destroyed first
    // and leave its child list, so Window does not delete them.
    QPushButton Plain(&Window);
    // Neither checkable nor holding radio buttons, so nothing in it could be stored.
    QGroupBox NoRadios(&Window);
    QWidget Bare(&Window);
    TVelkor Set;
    // The casts give the braced list a single element type, which the loop needs in order to
    // deduce it.
    for (QWidget* W : {static_cast<QWidget*>(&Plain), static_cast<QWidget*>(&NoRadios), &Bare})
        EXPECT_EQ(Set.Binding(W, "K"), nullptr) << W->metaObject()->className();
    // A refused control must leave no half-made entry that a later save or load would visit.
    EXPECT_EQ(Set.FParamList.Count(), 0);
}

TEST_F(ParamKindsTest, BindFormTakesKeysDefaultsAndTypesFromTheForm) {
    QWidget Window;
    auto* Group = new QGroupBox(&Window);
    auto* Name = new QLineEdit("0x1F", Group);  // text: loads as text, not as 31
    Name->setProperty("iniKey", "Name");
    auto* Port = new QLineEdit("8080", &Window);
    Port->setProperty("iniKey", "Port");
    // Makes the edit's text a number: the default becomes the integer 8080, and "0x10" in the file
    // is read as 16 and shown in decimal.
    Port->setProperty("iniType", "integer");
    auto* Level = new QSpinBox(&Window);
    Level->setValue(3);
    Level->setProperty("iniKey", "Level");
    Level->setProperty("iniDefault", "9");  // the default, although the form shows 3
    auto* Tls = new QCheckBox(&Window);
    Tls->setChecked(true);
    Tls->setProperty("iniKey", "Tls");
    // Has no iniKey, so BindForm passes over it and returns 4, not 5.
    new QLineEdit("unbound", &Window);

    TVelkor Set;
    Set.SetIniFile(&Ini);
    ASSERT_EQ(Set.BindForm(&Window), 4);
    // Depth first, in child order.
    QStringList Keys;
    // Name comes first although it is a grandchild of the window, because its group box was
    // created before the other controls.
    for (TParam* P : Set.FParamList) Keys << P->Indent();
    EXPECT_EQ(Keys, (QStringList{"Name", "Port", "Level", "Tls"}));
    EXPECT_EQ(Set["Name"]->DefaultType(), dtString);
    EXPECT_EQ(Set["Port"]->DefaultType(), dtInteger);
    EXPECT_EQ(Set["Port"]->DefaultInteger(), 8080);

    // Name and Level are left out so that they fall back to their defaults, while Port and Tls are
    // read from the file.
    WriteBytes(Path("s.ini"), "[Main]\nPort=0x10\nTls=off\n");
    // Moves the edit off its default, so that the check after the load shows the missing key
    // really restored "0x1F".
    Name->setText("changed");
    Set.LoadParams();
    EXPECT_EQ(Name->text(), "0x1F");
    EXPECT_EQ(Port->text(), "16");
    EXPECT_EQ(Level->value(), 9);
    EXPECT_FALSE(Tls->isChecked());
}

TEST_F(ParamKindsTest, AFormThatIsWrongSaysWhereAndBindsNothing) {
    struct Case {
        const char* Name;
        const char* Key;        // of the control named "culprit"
        const char* OtherKey;   // of a second edit, "other", bound before it; nullptr: none
        const char* Says;       // in the message besides the culprit's name
    };
    // Blanks around a key do not hide a fault: two blanks count as an empty key, and " ;x" is
    // refused for its semicolon although a blank comes first.
    const Case Cases[] = {
        {"two keys matching in letter case", "port", "Port", "other"},
        {"an empty key", "", nullptr, "empty"},
        {"a key of blanks", "  ", nullptr, "empty"},
        {"a key holding =", "a=b", nullptr, "'='"},
        {"a key starting with [", "[x", nullptr, "'['"},
        {"a key starting with ;", " ;x", nullptr, "';'"},
        {"a key holding a line break", "a\nb", nullptr, "line break"},
    };
    for (const Case& C : Cases) {
        QWidget Window;
        // Created before the culprit, so it is the earlier child. The clash is reported for the
        // later control, and the message names the earlier one too.
        if (C.OtherKey) {
            auto* Other = new QLineEdit(&Window);
            Other->setObjectName("other");
            Other->setProperty("iniKey", C.OtherKey);
        }
        auto* Culprit = new QSpinBox(&Window);
        Culprit->setObjectName("culprit");
        Culprit->setProperty("iniKey", C.Key);
        TVelkor Set;
        try {
            Set.BindForm(&Window);
            // Records the failure without leaving the test, so the remaining rows still run.
            ADD_FAILURE() << C.Name << ": bound";
        } catch (const EBindError& E) {
            EXPECT_TRUE(E.Message().contains("culprit")) << C.Name << ": " << E.what();
            EXPECT_TRUE(E.Message().contains(C.Says)) << C.Name << ": " << E.what();
        }
        // In the row with two keys, "other" was fine by itself and came first, yet it must not
        // stay bound: BindForm binds the whole form or nothing.
        EXPECT_EQ(Set.FParamList.Count(), 0) << C.Name;
    }

    // A control of no kind, as before.
    QWidget Window;
    // A valid control ahead of the faulty one, so the final count shows that it was not kept
    // either.
    auto* Edit = new QLineEdit(&Window);
    Edit->setProperty("iniKey", "Name");
    // Binding answers such a control with a null pointer, but here the iniKey says that a value
    // was expected, so BindForm throws instead of skipping it.
    auto* Button = new QPushButton("OK", &Window);
    Button->setObjectName("btnOk");
    Button->setProperty("iniKey", "Ok");
    TVelkor Set;
    try {
        Set.BindForm(&Window);
        ADD_FAILURE() << "bound a push button";
    } catch (const EBindError& E) {
        EXPECT_TRUE(E.Message().contains("btnOk")) << E.what();
        EXPECT_TRUE(E.Message().contains("QPushButton")) << E.what();
    }
    EXPECT_EQ(Set.FParamList.Count(), 0);
}

namespace {

// A colour chooser made from a push button: its value is its own user property.
class ColorButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString color READ Color WRITE SetColor NOTIFY ColorChanged USER true)

public:
    QString Color() const { return FColor; }
    // Takes the text as it is, without checking that it names a colour. An equal text returns
    // early and emits nothing; otherwise the field is set before the signal, so a listener that
    // reads Color() gets the new text.
    void SetColor(const QString& AColor) {
        if (AColor == FColor) return;
        FColor = AColor;
        emit ColorChanged();
    }

signals:
    // moc writes the body. As the class is defined in a .cpp file, the .moc include at the end of
    // the file is what brings that code into the build.
    void ColorChanged();

private:
    // The text shown when the button is bound, and therefore its default.
    QString FColor = "#000000";
};

}  // namespace

TEST_F(ParamKindsTest, BindingAFormTwiceConnectsNothingTwiceAndOwnUserPropertiesWin) {
    QWidget Window;
    auto* Name = new QLineEdit(&Window);
    Name->setProperty("iniKey", "Name");
    auto* Color = new ColorButton;
    Color->setParent(&Window);
    Color->setProperty("iniKey", "Color");
    TVelkor Set;
    Set.SetIniFile(&Ini);
    // Listens to the set, not to the controls, and so counts how often one edit is reported.
    QSignalSpy Changed(&Set, &TVelkor::Changed);
    ASSERT_EQ(Set.BindForm(&Window), 2);
    // The return value counts new bindings, so a second pass over the same form gives 0 and leaves
    // the list at 2.
    EXPECT_EQ(Set.BindForm(&Window), 0);
    EXPECT_EQ(Set.FParamList.Count(), 2);
    Name->setText("x");
    Color->SetColor("#ff0000");
    // One signal for each of the two edits. Controls connected again by the second BindForm would
    // have given 4.
    EXPECT_EQ(Changed.count(), 2);
    // The button is not checkable, so as a plain push button it would have been refused. Its own
    // user property, a QString, is what makes it a string parameter.
    EXPECT_NE(dynamic_cast<TStringParam*>(Set["Color"]), nullptr);
    Set.SaveParams();
    EXPECT_EQ(ReadBytes(Path("s.ini")), "[Main]\nName=x\nColor=#ff0000\n");
}

TEST_F(ParamKindsTest, AllKindsGoInOneAtomicSaveWithEditsAndCheckBoxes) {
    QWidget Window;
    // Never edited by the test, yet its "e" is expected in the file: a save also writes values
    // that are still at their default.
    auto* Edit = new QLineEdit("e", &Window);
    Edit->setProperty("iniKey", "E");
    auto* Spin = new QSpinBox(&Window);
    Spin->setProperty("iniKey", "S");
    auto* Text = new QPlainTextEdit(&Window);
    Text->setProperty("iniKey", "T");
    TVelkor Set;
    Set.SetIniFile(&Ini);
    Set.BindForm(&Window);
    Text->setPlainText("two\nlines");
    Spin->setValue(4);
    Set.SaveParams();
    EXPECT_EQ(ReadBytes(Path("s.ini")), "[Main]\nE=e\nS=4\nT=two\\nlines\n");
    // A stored value without escapes reads as itself.
    WriteBytes(Path("s.ini"), "[Main]\nT=C:\\temp\\x\n");
    // The backslashes before t and x start no known escape, so both stay and the path is not
    // broken by a tab.
    Set.LoadParams();
    EXPECT_EQ(Text->toPlainText(), "C:\\temp\\x");
}

TEST(StoredValues, EveryDoubleAndEveryDateReadsBackAsWritten) {
    using namespace velkor::values;
    constexpr double csInf = std::numeric_limits<double>::infinity();
    // These are the extremes as well as 0.1, which has no exact binary form: the text must be long
    // enough to give the same double back, and short enough to stay "0.1".
    for (const auto& [Value, Text] : {std::pair{csInf, "inf"}, {-csInf, "-inf"}, {0.1, "0.1"}, {-1e308, "-1e+308"}}) {
        EXPECT_EQ(DoubleText(Value), Text);
        EXPECT_EQ(ReadDouble(Text), Value) << Text;
    }
    EXPECT_EQ(DoubleText(std::numeric_limits<double>::quiet_NaN()), "nan");
    // ReadDouble returns an optional, so it has to be checked before the next line dereferences
    // it. NaN is unequal even to itself, hence isnan in place of EXPECT_EQ.
    ASSERT_TRUE(ReadDouble("nan"));
    EXPECT_TRUE(std::isnan(*ReadDouble("nan")));
    // Limits still bring an infinity in, as a spin box's range does.
    EXPECT_EQ(ReadDouble("inf", {0, 100, 2}), 100);
    EXPECT_EQ(ReadDouble("-inf", {0, 100, 2}), 0);

    // The years of four digits keep their form; the others have as many
    // digits as they need, down to QDate's first day and up to its last.
    const struct {
        QDate Date;
        const char* Text;
    } Dates[] = {
        {QDate(2026, 12, 16), "2026-12-16"},
        {QDate(1, 1, 1), "0001-01-01"},
        {QDate(9999, 12, 31), "9999-12-31"},
        {QDate(10000, 1, 1), "10000-01-01"},
        {QDate(-1, 12, 31), "-0001-12-31"},
        {QDate(-10000, 3, 1), "-10000-03-01"},
        {QDate(std::numeric_limits<int>::max(), 12, 31), "2147483647-12-31"},
        {QDate(std::numeric_limits<int>::min(), 1, 1), "-2147483648-01-01"},
    };
    for (const auto& [Date, Text] : Dates) {
        // Guards the table itself: two invalid dates compare equal, so a mistyped row could
        // otherwise pass the reading check.
        ASSERT_TRUE(Date.isValid()) << Text;
        EXPECT_EQ(DateText(Date), Text);
        EXPECT_EQ(ReadDate(Text), Date) << Text;
        // A date-time holds fewer years: some 292 million either way.
        const QDateTime Moment(Date, QTime(13, 45, 30));
        // The rows at the ends of the int range give no valid date-time, so for them just the date
        // is checked.
        if (Moment.isValid()) {
            EXPECT_EQ(ReadDateTime(DateTimeText(Moment)), Moment) << Text;
        }
    }
    // Within limits, and what names no date, or not in the form written.
    EXPECT_EQ(ReadDate("10000-01-01", {}, QDate(9999, 12, 31)), QDate(9999, 12, 31));
    // One date has one accepted text. "010000-01-01" is refused because that day is written
    // without the leading zero, and 2147483648 is one more than the largest year an int can hold.
    for (const char* Bad : {"10000-02-30", "2147483648-01-01", "010000-01-01", "+10000-01-01", "10000-1-01",
                            "10000-01-01 ", "-", "", "10000-01-01T25:00:00"})
        EXPECT_FALSE(ReadDate(Bad)) << Bad;
    // The date part is good, but a bad or absent time refuses the whole text; it is not read as
    // midnight.
    EXPECT_FALSE(ReadDateTime("10000-01-01T25:00:00"));
    EXPECT_FALSE(ReadDateTime("10000-01-01T"));
}

TEST(StoredLists, EveryItemReadsBackExactlyAndTheEmptyListsStayApart) {
    const QStringList Lists[] = {
        {},
        {""},
        {"", ""},
        {"a,b", "C:\\dir\\", "two\nlines\r", "", "   ", "\\0", "\\n"},
        {"only"},
    };
    // Collects the stored forms to show that no two of the lists share one, which a round trip of
    // a single list would not point out as clearly.
    QStringList Seen;
    for (const QStringList& List : Lists) {
        // The result must fit on one line of an ini file, so line breaks inside items have to be
        // escaped as well as commas and backslashes.
        const QString Stored = velkor::values::StringListText(List);
        EXPECT_FALSE(Stored.contains(u'\n') || Stored.contains(u'\r')) << Stored.toStdString();
        EXPECT_EQ(velkor::values::ReadStringList(Stored), List) << Stored.toStdString();
        EXPECT_FALSE(Seen.contains(Stored)) << Stored.toStdString();
        Seen << Stored;
    }
    // A list without items already takes the empty text, so a list of one empty item needs a mark
    // of its own, a backslash and a zero. An item that really holds those two characters must come
    // out differently, as the fourth list checks.
    EXPECT_EQ(velkor::values::StringListText({}), "");
    EXPECT_EQ(velkor::values::StringListText({""}), "\\0");
    // Written by hand: an unknown escape keeps its backslash.
    EXPECT_EQ(velkor::values::ReadStringList("C:\\temp,x"), (QStringList{"C:\\temp", "x"}));
}

TEST_F(ParamKindsTest, ATranslatedComboBoxStillLoadsTheItemSavedBeforeAndOldFilesKeepLoading) {
    // Runs the same story for both ways of giving an item a value that does not depend on its
    // translated text.
    for (const bool ByData : {false, true}) {
        SCOPED_TRACE(ByData ? "item data" : "iniValues");
        const auto Make = [ByData](QWidget* AParent, const QStringList& ATexts) {
            auto* Combo = new QComboBox(AParent);
            // Gives the items lf, crlf and cr in order. In the iniValues pass the data is an
            // invalid QVariant, so the items carry none and the property alone decides.
            for (int I = 0; I < ATexts.size(); ++I) Combo->addItem(ATexts[I], ByData ? QVariant(I == 1 ? "crlf" : I == 0 ? "lf" : "cr") : QVariant());
            if (!ByData) Combo->setProperty("iniValues", QStringList{"lf", "crlf", "cr"});
            Combo->setProperty("iniKey", "Eol");
            return Combo;
        };
        QWidget English;
        QComboBox* Saved = Make(&English, {"LF", "CRLF (Windows)", "CR"});
        TVelkor Before;
        Before.SetIniFile(&Ini);
        Before.BindForm(&English);
        Saved->setCurrentIndex(1);
        // In the second pass the file still holds "nothing" from the first, and this save replaces
        // it.
        Before.SaveParams();
        EXPECT_EQ(Ini.ReadString("Main", "Eol", ""), "crlf");

        QWidget German;
        // The text of the second item differs from the English one, so finding it by text would
        // fail; the stored "crlf" has to lead to index 1.
        QComboBox* Loaded = Make(&German, {"LF", "CRLF (Windows-Zeilenende)", "CR"});
        TVelkor After;
        After.SetIniFile(&Ini);
        After.BindForm(&German);
        After.LoadParams();
        EXPECT_EQ(Loaded->currentIndex(), 1);
        EXPECT_FALSE(After.HasChanged());

        // A file written when the item text was stored still selects it.
        Ini.WriteString("Main", "Eol", "CR");
        // "CR" is the item's text, while its value is "cr", so this load succeeds through the
        // text.
        After.LoadParams();
        EXPECT_EQ(Loaded->currentIndex(), 2);
        Ini.WriteString("Main", "Eol", "nothing");
        After.LoadParams();
        EXPECT_EQ(Loaded->currentIndex(), 0);  // the default
    }
    // A radio group's old files name the button.
    QWidget Form;
    auto* Group = new QGroupBox(&Form);
    Group->setProperty("iniKey", "Wrap");
    Radio(Group, "rbNone", true)->setProperty("iniValue", "none");
    // Kept in a variable because the check after the load asks this button directly.
    QRadioButton* Word = Radio(Group, "rbWord", false);
    Word->setProperty("iniValue", "word");
    TVelkor Set;
    Set.SetIniFile(&Ini);
    Set.BindForm(&Form);
    // The object name, although the button now has the value "word": both must select it.
    Ini.WriteString("Main", "Wrap", "rbWord");
    Set.LoadParams();
    EXPECT_TRUE(Word->isChecked());
    Set.SaveParams();  // untouched: the old form stays until the user changes it
    EXPECT_EQ(Ini.ReadString("Main", "Wrap", ""), "rbWord");
}

TEST_F(ParamKindsTest, AFontIsStoredAsQtWritesItAndAnythingElseLoadsTheDefault) {
    QWidget Form;
    auto* Chooser = new FontPicker;
    Chooser->setParent(&Form);
    Chooser->setProperty("iniKey", "Font");
    TVelkor Set;
    Set.SetIniFile(&Ini);
    ASSERT_EQ(Set.BindForm(&Form), 1);
    EXPECT_EQ(typeid(*Set.FParamList[0]), typeid(TFontParam));
    // Read from the control after binding, so it is the font the set must return to when the
    // stored text is no font.
    const QFont Default = Chooser->ChosenFont();
    const QFont Mono(QStringLiteral("Monospace"), 13, QFont::Bold);
    Chooser->SetChosenFont(Mono);
    Set.SaveParams();
    EXPECT_EQ(Ini.ReadString("Main", "Font", ""), Mono.toString());
    // Puts the default back without saving, so the load that follows has to bring the bold font
    // from the file.
    Chooser->SetChosenFont(Default);
    Set.LoadParams();
    EXPECT_EQ(Chooser->ChosenFont(), Mono);
    Ini.WriteString("Main", "Font", "no font at all,x,y");
    Set.LoadParams();
    EXPECT_EQ(Chooser->ChosenFont(), Default);
}

TEST_F(ParamKindsTest, WithoutWritingDefaultsTheFileHoldsOnlyWhatDiffers) {
    QWidget Form;
    auto* Port = new QSpinBox(&Form);
    // The range comes first: a spin box ends at 99 by default and would clamp 8080.
    Port->setRange(0, 65535);
    Port->setValue(8080);
    Port->setProperty("iniKey", "Port");
    auto* Name = new QLineEdit(&Form);
    Name->setText("guest");
    Name->setProperty("iniKey", "Name");
    auto* Level = new QSpinBox(&Form);
    Level->setValue(5);
    Level->setProperty("iniKey", "Level");
    TVelkor Set;
    Set.SetIniFile(&Ini);
    Set.BindForm(&Form);
    EXPECT_TRUE(Set.WriteDefaults());
    Set.SetWriteDefaults(false);
    // Two keys equal their defaults and one differs; the comment line is there to show that
    // removing keys leaves the other lines alone.
    WriteBytes(Path("s.ini"), "; mine\n[Main]\nPort=8080\nName=alice\nLevel=5\n");
    Set.LoadParams();
    Name->setText("guest");  // the user goes back to the default
    Set.SaveParams();
    // Level stayed at its default too, untouched: its key goes as well.
    EXPECT_EQ(ReadBytes(Path("s.ini")), "; mine\n[Main]\n");
    // Only this control now differs from its default, so its key alone comes back, in the section
    // that had become empty.
    Port->setValue(1);
    Set.SaveParams();
    EXPECT_EQ(ReadBytes(Path("s.ini")), "; mine\n[Main]\nPort=1\n");
    EXPECT_FALSE(Set.HasChanged());

    // Another program's value for a key whose control this set left at its
    // default stays.
    Set.LoadParams();
    // Writes through a separate object, after this set has loaded, as another program would.
    TIniFile(Path("s.ini")).WriteString("Main", "Level", "9");
    // Returning Port to its default makes the save remove that key, while the Level line, which
    // this set did not change, has to survive the same save.
    Port->setValue(8080);
    Set.SaveParams();
    EXPECT_EQ(ReadBytes(Path("s.ini")), "; mine\n[Main]\nLevel=9\n");
    EXPECT_EQ(Level->value(), 9);  // and the control shows it, as after any save
}

#include "ParamKindsTest.moc"
