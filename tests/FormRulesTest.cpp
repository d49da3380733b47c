// What BindForm makes of a form as real dialogs build them: every problem
// told at once, defaults that must be values, choices of radio buttons with
// none checked, button groups across group boxes, pages in tab order, and
// font combo boxes.
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBox>
#include <QVBoxLayout>

#include "TestSupport.h"
#include <velkor/uVelkor.h>

namespace {

// Makes a T as a child of AParent, so Qt frees it with the form, and names it. A null AKey leaves
// the iniKey property unset, which is not the same as a blank one: the " " used below still counts
// as a mark and is reported as an empty key.
template <class T>
T* Marked(QWidget* AParent, const char* AName, const char* AKey) {
    auto* Ctrl = new T(AParent);
    Ctrl->setObjectName(AName);
    if (AKey) Ctrl->setProperty("iniKey", AKey);
    return Ctrl;
}

// Set is given a raw pointer to the file that Ini owns, so Ini is declared first and destroyed
// last. A test's own Form is a local of its body, so its controls are gone before Set is.
class FormRulesTest : public ScratchFolder {
protected:
    void SetUp() override {
        Ini = std::make_unique<TIniFile>(Path("s.ini"));
        Set.SetIniFile(Ini.get());
    }
    std::unique_ptr<TIniFile> Ini;
    TVelkor Set;
};

// Ten controls are marked and eight of them are faulty; leGood and sbOk are the two that could
// bind. The expected lines follow the order in which the controls are made here.
TEST_F(FormRulesTest, EveryProblemOfAFormIsToldAtOnceAndNothingBinds) {
    QWidget Form;
    Marked<QLineEdit>(&Form, "leGood", "Name");
    Marked<QWidget>(&Form, "textSavePath", "SavePath");
    Marked<QWidget>(&Form, "textLogPath", "LogPath");
    Marked<QPushButton>(&Form, "pbGo", "Go");
    // "name" clashes with "Name" above, as keys are compared without regard to case. The first
    // control keeps the key and the later one is reported, with the first named in its message.
    Marked<QLineEdit>(&Form, "leTwin", "name");
    Marked<QCheckBox>(&Form, "cbMaybe", "Wrap")->setProperty("iniDefault", "maybe");
    Marked<QSpinBox>(&Form, "sbAbc", "Width")->setProperty("iniDefault", "abc");
    // A hexadecimal default is a value a spin box can take, so this control has no line among the
    // expected ones.
    Marked<QSpinBox>(&Form, "sbOk", "Height")->setProperty("iniDefault", "0x10");
    auto* Empty = Marked<QGroupBox>(&Form, "gbEmpty", "Mode");
    // The section set on the box itself becomes part of its reported key, "View/Mode".
    Empty->setProperty("iniSection", "View");
    Marked<QLineEdit>(&Form, "leBlank", " ");
    try {
        Set.BindForm(&Form);
        ADD_FAILURE() << "bound";
    } catch (const EBindError& E) {
        const QStringList Lines = E.Message().split(u'\n');
        // One heading and eight problems make nine lines. This must be an ASSERT, because the loop
        // below reads up to Lines[8].
        ASSERT_EQ(Lines.size(), 9) << E.what();
        EXPECT_EQ(Lines[0], "Cannot bind the form: 8 problems:");
        const char* const Expected[] = {
            R"(control "textSavePath" of class QWidget, key "SavePath": it has no user property)",
            R"(control "textLogPath" of class QWidget, key "LogPath": it has no user property)",
            R"(control "pbGo" of class QPushButton, key "Go": a button that cannot be checked holds no value)",
            R"(control "leTwin" of class QLineEdit, key "name": control "leGood" of class QLineEdit has it)",
            R"(control "cbMaybe" of class QCheckBox, key "Wrap": its iniDefault "maybe" is not a value it can show)",
            R"(control "sbAbc" of class QSpinBox, key "Width": its iniDefault "abc" is not a value it can show)",
            R"(control "gbEmpty" of class QGroupBox, key "View/Mode": a group box binds only when checkable or holding radio buttons)",
            R"(control "leBlank" of class QLineEdit: its iniKey is empty)",
        };
        for (int I = 0; I < 8; ++I)
            EXPECT_TRUE(Lines[I + 1].startsWith(QString::fromUtf8(Expected[I]))) << Lines[I + 1].toStdString();
    }
    // Binding is all or nothing: even the two controls without a problem are left unbound.
    EXPECT_EQ(Set.FParamList.Count(), 0);
}

// A choice of radio buttons none of which the form checks: "none" is its
// default, shown again by RestoreDefaults and loaded from an empty value.
TEST_F(FormRulesTest, ARadioChoiceWithNoneCheckedInTheFormRestoresToNone) {
    // The same two buttons are marked in two ways: the group box carries one key for the choice,
    // or each button carries a key of its own. A null name for the key leaves the other level
    // unmarked.
    for (const bool OneByOne : {false, true}) {
        SCOPED_TRACE(OneByOne ? "buttons marked one by one" : "a group box of radio buttons");
        QWidget Form;
        auto* Group = Marked<QGroupBox>(&Form, "gbMode", OneByOne ? nullptr : "Mode");
        auto* Fast = Marked<QRadioButton>(Group, "rbFast", OneByOne ? "Fast" : nullptr);
        auto* Safe = Marked<QRadioButton>(Group, "rbSafe", OneByOne ? "Safe" : nullptr);
        TVelkor Own;
        Own.SetIniFile(Ini.get());
        // Two separately marked buttons give two bindings, while the group box gives one for both
        // of its buttons.
        ASSERT_EQ(Own.BindForm(&Form), OneByOne ? 2 : 1);
        // The first pass leaves a saved file behind. Without this the second would load that
        // choice and not start from its defaults.
        QFile::remove(Path("s.ini"));
        Own.LoadParams();
        EXPECT_TRUE(Own.IsDefault());
        EXPECT_FALSE(Own.HasChanged());

        Safe->setChecked(true);
        EXPECT_FALSE(Own.IsDefault());
        EXPECT_TRUE(Own.HasChanged());
        // Qt ignores setChecked(false) on the checked button of an exclusive set, so getting back
        // to "none" takes more than unchecking Safe. That is why the exclusiveness is tested again
        // afterwards.
        Own.RestoreDefaults();
        EXPECT_FALSE(Fast->isChecked());
        EXPECT_FALSE(Safe->isChecked());
        EXPECT_TRUE(Own.IsDefault());
        EXPECT_FALSE(Own.HasChanged());
        // Exclusive still: checking one unchecks the other.
        Fast->setChecked(true);
        Safe->setChecked(true);
        EXPECT_FALSE(Fast->isChecked());

        Own.SaveParams();
        // Going back to "none" between saving and loading proves that the check mark on Safe comes
        // from the file and is not left over on the control.
        Own.RestoreDefaults();
        Own.LoadParams();
        EXPECT_TRUE(Safe->isChecked());
        // Only the group box has a single Mode key that can be stored empty. As "none" is also the
        // default here, the loaded state counts as both unchanged and default.
        if (!OneByOne) {
            WriteBytes(Path("s.ini"), "[Main]\nMode=\n");
            Own.LoadParams();
            EXPECT_FALSE(Fast->isChecked() || Safe->isChecked());
            EXPECT_FALSE(Own.HasChanged());
            EXPECT_TRUE(Own.IsDefault());
        }
    }
}

// A Designer button group carrying a key binds its buttons as one choice,
// wherever they sit; a group box then holding only its buttons has none.
TEST_F(FormRulesTest, AButtonGroupAcrossGroupBoxesIsOneChoice) {
    QWidget Form;
    auto* Left = Marked<QGroupBox>(&Form, "gbLeft", nullptr);
    auto* Right = Marked<QGroupBox>(&Form, "gbRight", nullptr);
    auto* A = Marked<QRadioButton>(Left, "rbA", nullptr);
    auto* B = Marked<QRadioButton>(Right, "rbB", nullptr);
    auto* C = Marked<QRadioButton>(Right, "rbC", nullptr);
    // C gives its own text to store, so the file below holds Where=c and not the button's object
    // name.
    C->setProperty("iniValue", "c");
    A->setChecked(true);
    auto* Group = new QButtonGroup(&Form);
    Group->setObjectName("bgWhere");
    Group->setProperty("iniKey", "Where");
    for (QAbstractButton* Button : {A, B, C}) Group->addButton(Button);
    // Three buttons make one binding, and the two unmarked group boxes add none.
    ASSERT_EQ(Set.BindForm(&Form), 1);
    ASSERT_NE(Set.Items("Where"), nullptr);

    QFile::remove(Path("s.ini"));
    Set.LoadParams();
    C->setChecked(true);
    // A and C have different parents, so Qt's exclusiveness among sibling radio buttons would not
    // reach from one to the other. The shared QButtonGroup unchecks A.
    EXPECT_FALSE(A->isChecked());
    Set.SaveParams();
    EXPECT_EQ(ReadBytes(Path("s.ini")), "[Main]\nWhere=c\n");

    // A fresh dialog shows what was saved, and nothing is changed.
    QWidget Again;
    auto* Left2 = Marked<QGroupBox>(&Again, "gbLeft", nullptr);
    auto* Right2 = Marked<QGroupBox>(&Again, "gbRight", nullptr);
    auto* A2 = Marked<QRadioButton>(Left2, "rbA", nullptr);
    auto* B2 = Marked<QRadioButton>(Right2, "rbB", nullptr);
    auto* C2 = Marked<QRadioButton>(Right2, "rbC", nullptr);
    C2->setProperty("iniValue", "c");
    A2->setChecked(true);
    // This group gets no object name, unlike the first: its key alone is enough to bind it.
    auto* Group2 = new QButtonGroup(&Again);
    Group2->setProperty("iniKey", "Where");
    for (QAbstractButton* Button : {A2, B2, C2}) Group2->addButton(Button);
    TVelkor Fresh;
    Fresh.SetIniFile(Ini.get());
    ASSERT_EQ(Fresh.BindForm(&Again), 1);
    Fresh.LoadParams();
    EXPECT_TRUE(C2->isChecked());
    EXPECT_FALSE(A2->isChecked() || B2->isChecked());
    EXPECT_FALSE(Fresh.HasChanged());
    // The default is the button checked when the form was bound, A2, and not the choice loaded
    // from the file since then.
    Fresh.RestoreDefaults();
    EXPECT_TRUE(A2->isChecked());

    // A group box marked as a choice whose buttons are all the group's.
    Right2->setProperty("iniKey", "Side");
    // No ini file is set on this one; the form is refused for its own contents. Right2 holds only
    // B2 and C2, which both belong to Group2.
    TVelkor Third;
    try {
        Third.BindForm(&Again);
        ADD_FAILURE() << "bound a group box with no buttons of its own";
    } catch (const EBindError& E) {
        EXPECT_TRUE(E.Message().contains(R"(control "gbRight" of class QGroupBox, key "Side": a group box binds only)"))
            << E.what();
    }
}

// Pages of tab widgets and tool boxes bind, and new sections are written, in
// the order of their tabs, whatever the order of the pages' objects.
TEST_F(FormRulesTest, PagesBindInTheirTabsOrder) {
    for (const bool Box : {false, true}) {
        SCOPED_TRACE(Box ? "a tool box" : "a tab widget");
        QWidget Form;
        auto* Layout = new QVBoxLayout(&Form);
        QTabWidget* Tabs = Box ? nullptr : new QTabWidget;
        QToolBox* Tools = Box ? new QToolBox : nullptr;
        // The cast gives both branches of the conditional a common type, as the two pointer types
        // do not convert to each other. Adding to the layout also makes Form the owner of
        // whichever widget was made.
        Layout->addWidget(Box ? static_cast<QWidget*>(Tools) : Tabs);
        // Made last first, inserted in front: the objects come in reverse.
        for (const char* Name : {"Third", "Second", "First"}) {
            auto* Page = new QWidget;
            Page->setProperty("iniSection", Name);
            // The three spin boxes share the key "Size" and are kept apart only by their pages'
            // sections. Each is named after its page, which lets the first binding be recognised
            // below.
            Marked<QSpinBox>(Page, Name, "Size");
            if (Box)
                Tools->insertItem(0, Page, Name);
            else
                Tabs->insertTab(0, Page, Name);
        }
        QFile::remove(Path("s.ini"));
        TVelkor Own;
        Own.SetIniFile(Ini.get());
        // The pages were made as Third, Second, First, but each was inserted at index 0, so the
        // tabs read First, Second, Third. Binding in order of creation would put "Third" at the
        // front of the list.
        ASSERT_EQ(Own.BindForm(&Form), 3);
        EXPECT_EQ(Own.FParamList[0]->Ctrl()->objectName(), "First");
        Own.SaveParams();
        EXPECT_EQ(ReadBytes(Path("s.ini")), "[First]\nSize=0\n\n[Second]\nSize=0\n\n[Third]\nSize=0\n");
    }
}

// An untouched box shows the family the default font resolves to, while
// that font names an alias: what it shows is saved, and loads back.
TEST_F(FormRulesTest, AnUntouchedFontComboBoxSavesTheFamilyItShows) {
    QWidget Form;
    auto* Fonts = Marked<QFontComboBox>(&Form, "fcbFont", "Font");
    // The text is read before binding and used as the reference, since currentFont().family() may
    // still give the alias. The failure message below prints that family for comparison.
    const QString Shown = Fonts->currentText();
    ASSERT_FALSE(Shown.isEmpty());
    ASSERT_EQ(Set.BindForm(&Form), 1);
    QFile::remove(Path("s.ini"));
    Set.SaveParams();
    EXPECT_EQ(ReadBytes(Path("s.ini")), ("[Main]\nFont=" + Shown + "\n").toUtf8()) << Fonts->currentFont().family().toStdString();
    Set.LoadParams();
    EXPECT_EQ(Fonts->currentText(), Shown);
    EXPECT_FALSE(Set.HasChanged());
    EXPECT_TRUE(Set.IsDefault());
}

TEST_F(FormRulesTest, AFontComboBoxStoresTheFamilyAndLoadsOnlyOneItShows) {
    const QStringList Families = QFontDatabase::families();
    ASSERT_GE(Families.size(), 1);
    QWidget Form;
    auto* Fonts = Marked<QFontComboBox>(&Form, "fcbFont", "Font");
    // Choosing a family from the database fixes the default before BindForm reads it, whatever
    // font the box would start with.
    Fonts->setCurrentFont(QFont(Families.front()));
    const QString Default = Fonts->currentFont().family();
    ASSERT_EQ(Set.BindForm(&Form), 1);

    QFile::remove(Path("s.ini"));
    Set.SaveParams();
    EXPECT_EQ(ReadBytes(Path("s.ini")), ("[Main]\nFont=" + Default + "\n").toUtf8());
    // On a system with a single family this is the same as the default. The checks still hold
    // then, but the load moves nothing.
    const QString Other = Families.back();
    WriteBytes(Path("s.ini"), ("[Main]\nFont=" + Other + "\n").toUtf8());
    Set.LoadParams();
    // MatchFixedString ignores case, so the expected name is taken from the item found, in the
    // spelling the box itself uses.
    EXPECT_EQ(Fonts->currentFont().family(), Fonts->itemText(Fonts->findText(Other, Qt::MatchFixedString)));
    EXPECT_FALSE(Set.HasChanged());
    // A family the box does not list and an empty value both fall back to the default. The first
    // of them is loaded while the box still shows Other, so the default has to replace it.
    for (const char* Stored : {"No Such Family 42", ""}) {
        SCOPED_TRACE(Stored);
        WriteBytes(Path("s.ini"), QByteArray("[Main]\nFont=") + Stored + "\n");
        Set.LoadParams();
        EXPECT_EQ(Fonts->currentFont().family(), Default);
        EXPECT_EQ(Fonts->currentText(), Default);
        EXPECT_TRUE(Set.IsDefault());
    }
}

}  // namespace
