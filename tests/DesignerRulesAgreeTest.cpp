// The dialog (BindForm) and the class generated from the same .ui read each
// Designer rule alike, with and without stored values: an empty iniSection,
// the combo box rule in its forms, an editable combo box with a current text,
// a group box of radio buttons, a checkable button and group box. And a form
// one of them refuses, the other refuses for the same reason.
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <functional>
#include <velkor/StoredValues.h>
#include <velkor/uVelkor.h>

#include "RulesSettings.h"
#include "TestSupport.h"
#include "helpers/Generate.h"
#include "helpers/Pickers.h"
#include "ui_Rules.h"

namespace {

namespace values = velkor::values;

struct TRead {
    const char* Section;
    const char* Key;
    std::function<QString(const RulesSettings&)> Text;
};

const std::vector<TRead>& Reads() {
    static const std::vector<TRead> All{
        {"Main", "Size", [](const RulesSettings& S) { return values::IntegerText(S.Size()); }},
        {"View", "Zoom", [](const RulesSettings& S) { return values::IntegerText(S.Zoom()); }},
        {"Main", "ByValue", [](const RulesSettings& S) { return S.ByValue(); }},
        {"Main", "ByText", [](const RulesSettings& S) { return S.ByText(); }},
        {"Main", "InCode", [](const RulesSettings& S) { return S.InCode(); }},
        {"Main", "Edited", [](const RulesSettings& S) { return S.Edited(); }},
        {"Main", "Mode", [](const RulesSettings& S) { return S.Mode(); }},
        {"Main", "Pin", [](const RulesSettings& S) { return values::BooleanText(S.Pin()); }},
        {"Main", "Proxy", [](const RulesSettings& S) { return values::BooleanText(S.Proxy()); }},
    };
    return All;
}

class DesignerRulesAgreeTest : public ScratchFolder {};

TEST_F(DesignerRulesAgreeTest, TheDialogAndTheClassReadEachRuleAlike) {
    struct Row {
        const char* Name;
        QByteArray File;
        // What the dialog shows then, in stored form, by key: each rule read
        // as the docs say, not merely alike.
        std::vector<std::pair<const char*, const char*>> Shown;
    };
    const Row Rows[] = {
        {"nothing stored: the form's values",
         "",
         {{"Size", "5"}, {"Zoom", "7"}, {"ByValue", "b"}, {"ByText", "South"}, {"InCode", "q"}, {"Edited", "Typed"},
          {"Mode", "rbSafe"}, {"Pin", "1"}, {"Proxy", "0"}}},
        {"stored values, the empty section's in the set's own",
         "[Main]\nSize=11\nByValue=c\nByText=North\nInCode=q\nEdited=Free text\nMode=fast\nPin=0\nProxy=1\n"
         "[View]\nSize=22\nZoom=9\n",
         {{"Size", "11"}, {"Zoom", "9"}, {"ByValue", "c"}, {"ByText", "North"}, {"InCode", "q"}, {"Edited", "Free text"},
          {"Mode", "fast"}, {"Pin", "0"}, {"Proxy", "1"}}},
        {"old and unreadable forms",
         "[Main]\nByValue=Alpha\nByText=West\nMode=rbFast\nPin=maybe\n",
         {{"ByValue", "a"}, {"ByText", "South"}, {"InCode", "q"}, {"Mode", "fast"}, {"Pin", "1"}}},
    };
    for (const Row& R : Rows) {
        WriteBytes(Path("s.ini"), R.File);
        QWidget Dialog;
        Ui::Rules Form;
        Form.setupUi(&Dialog);
        Form.cbCode->addItems({"p", "q"});  // filled in code, as a program does
        TIniFile Ini(Path("s.ini"));
        TVelkor Set;
        Set.SetIniFile(&Ini);
        ASSERT_EQ(Set.BindForm(&Dialog), static_cast<int>(Reads().size())) << R.Name;
        Set.LoadParams();
        const RulesSettings Settings(&Ini);
        for (const TRead& Read : Reads()) {
            const TParam* Param = Set.Items(Read.Section, Read.Key);
            ASSERT_NE(Param, nullptr) << R.Name << ": " << Read.Key;
            EXPECT_EQ(Read.Text(Settings), Param->Stored().value_or("<none>")) << R.Name << ": " << Read.Key;
        }
        for (const auto& [Key, Text] : R.Shown) {
            const TParam* Param = Set.Items(Key);
            if (!Param) Param = Set.Items("View", Key);
            ASSERT_NE(Param, nullptr) << R.Name << ": " << Key;
            EXPECT_EQ(Param->Stored().value_or("<none>"), QString::fromUtf8(Text)) << R.Name << ": " << Key;
        }
    }
}

TEST_F(DesignerRulesAgreeTest, WhatOneFrontEndRefusesTheOtherRefusesForTheSameReason) {
    const QByteArray CrossedRange = "<property name=\"minimum\"><number>10</number></property>"
                                    "<property name=\"maximum\"><number>5</number></property>";
    struct Row {
        const char* Name;
        const char* Class;      // in the .ui
        QByteArray More;        // its other properties in the .ui
        std::function<QWidget*(QWidget*)> Make;  // the same control in the dialog
        const char* Why;
    };
    const Row Rows[] = {
        {"a plain frame with iniType", "QFrame", "<property name=\"iniType\" stdset=\"0\"><string>color</string></property>",
         [](QWidget* AParent) {
             auto* Frame = new QFrame(AParent);
             Frame->setProperty("iniType", "color");
             return Frame;
         },
         "it has no user property, and its class is of no kind that holds a value"},
        {"a label", "QLabel", "", [](QWidget* AParent) { return new QLabel(AParent); },
         "it has no user property, and its class is of no kind that holds a value"},
        {"a group box with neither radio buttons nor a check", "QGroupBox", "",
         [](QWidget* AParent) { return new QGroupBox(AParent); },
         "a group box binds only when checkable or holding radio buttons of its own"},
        // Qt's own spin boxes never hold a crossed range: the dialog meets
        // one in a widget of the program's own.
        {"crossed limits", "QSpinBox", CrossedRange, [](QWidget* AParent) { return new RangePicker(AParent); },
         "its minimum 10 is above its maximum 5"},
    };
    for (const Row& R : Rows) {
        QWidget Dialog;
        QWidget* Ctrl = R.Make(&Dialog);
        Ctrl->setObjectName("ctrl");
        Ctrl->setProperty("iniKey", "Key");
        TVelkor Set;
        try {
            Set.BindForm(&Dialog);
            ADD_FAILURE() << R.Name << ": the dialog bound it";
        } catch (const EBindError& E) {
            EXPECT_TRUE(E.Message().contains(QString::fromUtf8(R.Why))) << R.Name << ": " << E.what();
        }
        EXPECT_EQ(Set.FParamList.Count(), 0) << R.Name;

        WriteBytes(Path("bad.ui"), QByteArray("<ui version=\"4.0\"><widget class=\"QWidget\" name=\"Prefs\">"
                                              "<layout class=\"QVBoxLayout\"><item><widget class=\"") +
                                       R.Class + "\" name=\"ctrl\"><property name=\"iniKey\" stdset=\"0\">"
                                                 "<string>Key</string></property>" +
                                       R.More + "</widget></item></layout></widget></ui>");
        const auto [Code, Printed] = Generate(Path("bad.ui"), Folder());
        EXPECT_EQ(Code, 1) << R.Name;
        EXPECT_TRUE(Printed.contains(QString::fromUtf8(R.Why))) << R.Name << ": " << Printed.toStdString();
    }
}

}  // namespace

