// One form through all three front ends: what the widget dialog saves, the
// Qt Quick page and the generated class read, and the reverse, for a control
// of every kind, a combo box filled in code, radio choices with no default,
// a button group across two group boxes, non-ASCII names, defaults and items,
// and three tabs in sections of their own.
#include <velkor/SettingsForm.h>
#include <velkor/uVelkor.h>

#include <QComboBox>
#include <QFontDatabase>
#include <QListWidget>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QWidget>
#include <gtest/gtest.h>

#include "AgreeSettings.h"
#include "TestSupport.h"
#include "helpers/QmlEval.h"
#include "ui_Agree.h"

namespace {

// The dialog as a program builds it: the form, then its code-filled items.
struct TDialog {
    // BindForm comes last so that the language items are already there when the form is bound. Set
    // is declared after Window and so is destroyed first, while the controls it is bound to still
    // exist.
    explicit TDialog(TIniFile* AFile) {
        Form.setupUi(&Window);
        Form.cbLanguage->addItems({"English", "Français", "日本語"});
        Set.SetIniFile(AFile);
        Set.BindForm(&Window);
    }
    QWidget Window;
    Ui::Agree Form;
    TVelkor Set;
};

// The same settings on a Qt Quick page.
const char* const csPage = R"(
import QtQuick
import QtQuick.Controls
import Velkor 1.0
SettingsForm {
    id: form
    Column {
        Velkor.section: "Général"
        TextField { id: name; text: "café"; Velkor.key: "Name" }
        SpinBox { id: size; from: 1; to: 500; value: 12; Velkor.key: "Größe" }
        CheckBox { id: wrap; checked: true; Velkor.key: "Wrap" }
        Slider { id: ratio; from: 0; to: 10; value: 0.5; Velkor.key: "Ratio" }
        ComboBox { id: theme; model: ["Light", "Dark", "Ünïcode"]; Velkor.key: "Theme" }
        ComboBox { id: language; model: ["English", "Français", "日本語"]; Velkor.key: "Language" }
        ComboBox { id: eol; textRole: "text"; valueRole: "value"; Velkor.key: "Eol"
                   model: [{text: "Unix", value: "lf"}, {text: "Windows", value: "crlf"}] }
    }
    Column {
        Velkor.section: "Second"
        Column { id: mode; Velkor.key: "Mode"
            RadioButton { id: fast; objectName: "rbFast" }
            RadioButton { id: safe; objectName: "rbSafe"; Velkor.value: "safe" } }
        ButtonGroup { id: where; Velkor.key: "Where"; buttons: [north, south, east] }
        RadioButton { id: north; objectName: "rbNorth"; checked: true }
        RadioButton { id: south; objectName: "rbSouth" }
        RadioButton { id: east; objectName: "rbEast"; Velkor.value: "east" }
        TextArea { id: notes; Velkor.key: "Notes" }
    }
    Column {
        Velkor.section: "Third"
        TextField { id: save; text: "Ctrl+S"; Velkor.key: "Save" }
        Slider { id: level; from: 0; to: 10; stepSize: 1; value: 3; Velkor.key: "Level" }
        CheckBox { id: proxy; Velkor.key: "Proxy" }
    }
}
)";

// The dialog and the generated class share Ini, while the page opens the same path by its
// fileName. What passes between the page and the other two therefore goes through the file on
// disk.
class FrontEndsAgreeTest : public ScratchFolder {
protected:
    void SetUp() override { Ini = std::make_unique<TIniFile>(Path("s.ini")); }

    // The file name is written into a copy of the page's source, at its one "SettingsForm {", so
    // csPage stays as it is. The caller owns the form. If the page fails to build or has another
    // root type, the cast gives null, the error text is reported and null is returned.
    std::unique_ptr<TSettingsForm> Page() {
        QQmlComponent Component(&Engine);
        Component.setData(QByteArray(csPage).replace("SettingsForm {", ("SettingsForm { fileName: \"" + Path("s.ini") + "\"").toUtf8()),
                          QUrl::fromLocalFile(Path("page.qml")));
        std::unique_ptr<TSettingsForm> Form(qobject_cast<TSettingsForm*>(Component.create()));
        EXPECT_TRUE(Form) << Component.errorString().toStdString();
        QCoreApplication::sendPostedEvents();  // the form binds and loads on the loop's next turn
        return Form;
    }
    QVariant Eval(TSettingsForm* AForm, const char* AExpression) { return EvalQml(AForm, QString::fromUtf8(AExpression)); }

    std::unique_ptr<TIniFile> Ini;
    QQmlEngine Engine;
};

// Goes round in three steps over one file: the dialog saves and the others read, the page restores
// its defaults and saves, then the class writes and the others load. Each step builds on what the
// one before left stored.
TEST_F(FrontEndsAgreeTest, WhatOneFrontEndSavesTheOthersRead) {
    TDialog Dialog(Ini.get());
    const Ui::Agree& F = Dialog.Form;
    // Made once and never reloaded: its getters are expected to give the stored values of the
    // moment, after each later save by the dialog or the page.
    const AgreeSettings Class(Ini.get());

    // Nothing stored: each shows its default, the same everywhere.
    Dialog.Set.LoadParams();
    EXPECT_TRUE(Dialog.Set.IsDefault());
    EXPECT_EQ(Class.Name(), "café");
    EXPECT_EQ(Class.Größe(), 12);
    EXPECT_TRUE(Class.Wrap());
    // No Mode button is checked in the form, so its default is empty. Where starts on rbNorth,
    // which has no value of its own and so is known by its object name.
    EXPECT_EQ(Class.Mode(), "");
    EXPECT_EQ(Class.Where(), "rbNorth");
    // TDialog adds the language items at run time, so the class has no first item to take as a
    // default and gives an empty string, although the dialog's box has items.
    EXPECT_EQ(Class.Language(), "");
    EXPECT_FALSE(F.rbFast->isChecked() || F.rbSafe->isChecked());

    // The dialog saves.
    F.leName->setText("Grüße, \"world\"");
    // The comma and the quotes are part of the text and must come back exactly, with no quoting of
    // the file's own left in it.
    F.sbSize->setValue(321);
    F.cbWrap->setChecked(false);
    F.dsRatio->setValue(2.25);
    // Theme is stored as the item's text, so index 2 becomes "Ünïcode". Eol, set below, stores its
    // item's value: index 1 shows "Windows" but is stored as "crlf".
    F.cbTheme->setCurrentIndex(2);
    F.cbLanguage->setCurrentIndex(1);
    F.cbEol->setCurrentIndex(1);
    F.rbSafe->setChecked(true);
    F.rbEast->setChecked(true);
    // A line break and a backslash would upset a plain key=value line, so this text tests that
    // both are escaped on saving and restored on reading.
    F.pteNotes->setPlainText("one\ntwo \\ three");
    F.kseSave->setKeySequence(QKeySequence("Ctrl+Shift+S"));
    // The comma inside the first item must not split it: two items go in and two, not three, must
    // come out.
    F.lwRecent->addItems({"a,b", "ü"});
    F.deStart->setDate(QDate(2031, 12, 24));
    F.slLevel->setValue(7);
    F.gbProxy->setChecked(true);
    Dialog.Set.SaveParams();
    const QByteArray File = ReadBytes(Path("s.ini"));
    const qsizetype First = File.indexOf("[Général]"), Second = File.indexOf("[Second]"), Third = File.indexOf("[Third]");
    // indexOf gives -1 for a section that is not there. Asking for First to be 0 and the others to
    // rise from it rules that out as well as a wrong order.
    EXPECT_TRUE(First == 0 && First < Second && Second < Third) << File.toStdString();

    EXPECT_EQ(Class.Name(), "Grüße, \"world\"");
    EXPECT_EQ(Class.Größe(), 321);
    EXPECT_FALSE(Class.Wrap());
    // 2.25 has an exact binary form, so comparing for equality is sound here and in the page's
    // check.
    EXPECT_EQ(Class.Ratio(), 2.25);
    EXPECT_EQ(Class.Theme(), "Ünïcode");
    EXPECT_EQ(Class.Language(), "Français");
    EXPECT_EQ(Class.Eol(), "crlf");
    EXPECT_EQ(Class.Mode(), "safe");
    EXPECT_EQ(Class.Where(), "east");
    EXPECT_EQ(Class.Notes(), "one\ntwo \\ three");
    // Font, Recent and Start have no control on the page, so they are checked between the dialog
    // and the class only.
    EXPECT_EQ(Class.Font(), F.fcbFont->currentText());  // the family it shows
    EXPECT_EQ(Class.Save(), QKeySequence("Ctrl+Shift+S"));
    EXPECT_EQ(Class.Recent(), QStringList({"a,b", "ü"}));
    EXPECT_EQ(Class.Start(), QDate(2031, 12, 24));
    EXPECT_EQ(Class.Level(), 7);
    EXPECT_TRUE(Class.Proxy());

    // The new variable hides the method of the same name even within its own initializer, so
    // this-> is needed to call it.
    std::unique_ptr<TSettingsForm> Page = this->Page();
    ASSERT_TRUE(Page);
    EXPECT_EQ(Eval(Page.get(), "name.text").toString(), "Grüße, \"world\"");
    EXPECT_EQ(Eval(Page.get(), "size.value").toInt(), 321);
    EXPECT_FALSE(Eval(Page.get(), "wrap.checked").toBool());
    EXPECT_EQ(Eval(Page.get(), "ratio.value").toDouble(), 2.25);
    EXPECT_EQ(Eval(Page.get(), "theme.currentIndex").toInt(), 2);
    EXPECT_EQ(Eval(Page.get(), "language.currentIndex").toInt(), 1);
    EXPECT_EQ(Eval(Page.get(), "eol.currentIndex").toInt(), 1);
    EXPECT_TRUE(Eval(Page.get(), "safe.checked").toBool());
    EXPECT_TRUE(Eval(Page.get(), "east.checked").toBool());
    // North is checked in the page's source. Loading "east" must clear it through the ButtonGroup,
    // or two buttons would show as chosen.
    EXPECT_FALSE(Eval(Page.get(), "north.checked").toBool());
    EXPECT_EQ(Eval(Page.get(), "notes.text").toString(), "one\ntwo \\ three");
    EXPECT_EQ(Eval(Page.get(), "save.text").toString(), "Ctrl+Shift+S");
    EXPECT_EQ(Eval(Page.get(), "level.value").toInt(), 7);
    EXPECT_TRUE(Eval(Page.get(), "proxy.checked").toBool());
    // Loading stored values that differ from the page's defaults must not count as a change by the
    // user.
    EXPECT_FALSE(Page->HasChanged());

    // The page restores its defaults, "none" among them, and saves.
    Page->restoreDefaults();
    EXPECT_FALSE(Eval(Page.get(), "fast.checked").toBool() || Eval(Page.get(), "safe.checked").toBool());
    EXPECT_TRUE(Eval(Page.get(), "north.checked").toBool());
    EXPECT_TRUE(Page->IsDefault());
    // Restoring changes only the controls. The dialog and the class can see the defaults once this
    // save has put them in the file.
    ASSERT_TRUE(Page->save());
    // The dialog still shows its own earlier values, such as 321 for the size, until it loads
    // again. It then has to clear rbSafe although no other Mode button takes its place.
    Dialog.Set.LoadParams();
    EXPECT_FALSE(Dialog.Set.HasChanged());
    EXPECT_FALSE(F.rbFast->isChecked() || F.rbSafe->isChecked());
    EXPECT_TRUE(F.rbNorth->isChecked());
    EXPECT_EQ(F.leName->text(), "café");
    EXPECT_EQ(F.sbSize->value(), 12);
    EXPECT_EQ(F.cbTheme->currentIndex(), 0);
    EXPECT_EQ(F.cbEol->currentIndex(), 0);
    EXPECT_EQ(F.slLevel->value(), 3);
    EXPECT_EQ(Class.Mode(), "");
    EXPECT_EQ(Class.Where(), "rbNorth");
    EXPECT_EQ(Class.Theme(), "Light");
    EXPECT_EQ(Class.Eol(), "lf");

    // The class writes; the dialog and the page load it.
    AgreeSettings Writer(Ini.get());
    Writer.SetName("日本");
    Writer.SetGröße(42);
    Writer.SetTheme("Dark");
    Writer.SetLanguage("日本語");
    Writer.SetEol("crlf");
    // Neither rbFast nor rbSouth has a value of its own, so the class must write their object
    // names for the dialog and the page to find the buttons.
    Writer.SetMode("rbFast");
    Writer.SetWhere("rbSouth");
    Writer.SetLevel(9);
    Dialog.Set.LoadParams();
    EXPECT_EQ(F.leName->text(), "日本");
    EXPECT_EQ(F.sbSize->value(), 42);
    EXPECT_EQ(F.cbTheme->currentText(), "Dark");
    EXPECT_EQ(F.cbLanguage->currentText(), "日本語");
    EXPECT_EQ(F.cbEol->currentIndex(), 1);
    EXPECT_TRUE(F.rbFast->isChecked());
    EXPECT_TRUE(F.rbSouth->isChecked());
    EXPECT_EQ(F.slLevel->value(), 9);
    EXPECT_FALSE(Dialog.Set.HasChanged());
    // The page still shows the defaults it restored and is told to read the file again. "日本語" is
    // the third of its languages, hence index 2 below.
    Page->load();
    EXPECT_EQ(Eval(Page.get(), "name.text").toString(), "日本");
    EXPECT_EQ(Eval(Page.get(), "language.currentIndex").toInt(), 2);
    EXPECT_TRUE(Eval(Page.get(), "fast.checked").toBool());
    EXPECT_TRUE(Eval(Page.get(), "south.checked").toBool());
    EXPECT_FALSE(Page->HasChanged());
}

}  // namespace
