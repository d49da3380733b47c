/*
 * Checks the edit and check box parameters against live Qt widgets. Binding ties a parameter to a
 * widget and a key; from then on the As readers take their value from the widget and the setters
 * write into it. The defaults live in the parameter itself, so they need no widget and survive a
 * new binding. The last tests go through the shared base class, where the widget's kind is checked
 * at run time.
 */
#include <QPushButton>
#include <climits>

#include "TestSupport.h"
#include <velkor/uVelkor.h>

using namespace velkor;

TEST(EditParam, StartsWithTheInitialDefaults) {
    TEditParam P;
    EXPECT_EQ(P.Ctrl(), nullptr);
    EXPECT_EQ(P.Indent(), "");
    EXPECT_EQ(P.DefaultType(), dtInteger);
    EXPECT_EQ(P.DefaultInteger(), 0);
    EXPECT_EQ(P.DefaultString(), "");
    EXPECT_FALSE(P.DefaultBoolean());
}

TEST(EditParam, LatestSetDefaultDecidesTheTypeAndKeepsTheOthers) {
    TEditParam P;
    P.SetDefaultString("x");
    P.SetDefaultBoolean(true);
    EXPECT_EQ(P.DefaultType(), dtBoolean);
    // Each default has its own slot, and the latest call only moves the type: after "x", true and
    // 5 the type is dtInteger, yet "x" and true can still be read.
    P.SetDefaultInteger(5);
    EXPECT_EQ(P.DefaultType(), dtInteger);
    EXPECT_EQ(P.DefaultInteger(), 5);
    EXPECT_EQ(P.DefaultString(), "x");
    EXPECT_TRUE(P.DefaultBoolean());
}

TEST(EditParam, ReadsTheEditsTextAsInteger) {
    QLineEdit Edit;
    TEditParam P;
    P.Binding(&Edit, "K");
    // A leading blank is accepted but a trailing one is not. "$1F" and "0x1f" are both
    // hexadecimal, 1 * 16 + 15 = 31. One past INT_MAX gives 0 rather than wrapping, so a result of
    // 0 can mean either a real zero or unreadable text.
    const std::pair<const char*, int> Cases[] = {
        {"42", 42}, {" 42", 42}, {"42 ", 0}, {"4 2", 0}, {"abc", 0}, {"", 0}, {"-7", -7},
        {"$1F", 31}, {"0x1f", 31}, {"2147483647", INT_MAX}, {"2147483648", 0}};
    for (const auto& [Text, Value] : Cases) {
        Edit.setText(Text);
        EXPECT_EQ(P.AsInteger(), Value) << Text;
        // The text comes back unaltered, blanks included, even where the integer reading fails.
        EXPECT_EQ(P.AsString(), Text);
    }
}

TEST(EditParam, SettersWriteTheEdit) {
    QLineEdit Edit("before");
    TEditParam P;
    P.Binding(&Edit, "K");
    P.SetInteger(-15);
    EXPECT_EQ(Edit.text(), "-15");
    P.SetInteger(101);
    EXPECT_EQ(Edit.text(), "101");
    P.SetString("");
    EXPECT_EQ(Edit.text(), "");
    P.SetString(QString::fromUtf16(u"\u00E9t\u00E9"));
    EXPECT_EQ(Edit.text(), QString::fromUtf16(u"\u00E9t\u00E9"));
    P.SetBoolean(true);  // an edit has no Boolean form
    EXPECT_EQ(Edit.text(), QString::fromUtf16(u"\u00E9t\u00E9"));
    EXPECT_EQ(P.DefaultType(), dtInteger);  // setters never touch defaults
}

TEST(CheckBoxParam, ReadsAndWritesTheCheckedState) {
    QCheckBox Box;
    TCheckBoxParam P;
    P.Binding(&Box, "K");
    P.SetBoolean(true);
    EXPECT_TRUE(Box.isChecked());
    EXPECT_TRUE(P.AsBoolean());
    P.SetInteger(3);
    // The box is checked beforehand, so a "0" taken as false would show here.
    P.SetString("0");
    EXPECT_TRUE(Box.isChecked());
    P.SetBoolean(false);
    EXPECT_FALSE(P.AsBoolean());
    EXPECT_EQ(P.AsInteger(), 0);
    EXPECT_EQ(P.AsString(), "");
}

TEST(BoundParameter, SettersWithoutAControlDoNothing) {
    TEditParam E;
    TCheckBoxParam C;
    E.SetInteger(1);
    E.SetString("x");
    C.SetBoolean(true);
    // The values passed above are not kept in the parameter, so with no widget the readers give
    // empty results.
    EXPECT_EQ(E.AsString(), "");
    EXPECT_EQ(E.AsInteger(), 0);
    EXPECT_FALSE(C.AsBoolean());
}

TEST(BoundParameter, CommonViewDispatchesToTheOverrides) {
    QLineEdit Edit;
    QCheckBox Box;
    // Declared after the widgets, the parameters are destroyed before the widgets they point to.
    std::unique_ptr<TBaseParam<TWinControl>> E = std::make_unique<TEditParam>();
    std::unique_ptr<TBaseParam<TWinControl>> C = std::make_unique<TCheckBoxParam>();
    E->Binding(&Edit, "E");
    C->Binding(&Box, "C");
    E->SetInteger(7);
    C->SetBoolean(true);
    EXPECT_EQ(Edit.text(), "7");
    EXPECT_EQ(E->AsInteger(), 7);
    EXPECT_EQ(E->AsString(), "7");
    EXPECT_TRUE(C->AsBoolean());
    EXPECT_EQ(E->Ctrl(), &Edit);
    EXPECT_EQ(C->Indent(), "C");
}

TEST(BoundParameter, BindingAgainReplacesControlAndKey) {
    QLineEdit First, Second("2");
    TEditParam P;
    P.SetDefaultString("d");
    P.Binding(&First, "One");
    P.Binding(&Second, "Two");
    EXPECT_EQ(P.Ctrl(), &Second);
    EXPECT_EQ(P.Indent(), "Two");
    // The "2" would be lost if binding wrote the default "d" or cleared the edit.
    EXPECT_EQ(Second.text(), "2");  // binding does not touch the control
    EXPECT_EQ(P.DefaultType(), dtString);
    EXPECT_EQ(P.DefaultString(), "d");
}

TEST(BoundParameter, AControlOfAnotherKindBindsAsNoControl) {
    QPushButton Button;
    TEditParam P;
    // The cast selects the base class Binding, which accepts a button. The key is still stored,
    // but the control stays null, so the parameter then acts as an unbound one.
    static_cast<TBaseParam<TWinControl>&>(P).Binding(&Button, "K");
    EXPECT_EQ(P.Ctrl(), nullptr);
    EXPECT_EQ(P.Indent(), "K");
    P.SetString("x");  // harmless
    EXPECT_EQ(P.AsString(), "");
}
