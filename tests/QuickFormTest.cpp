// The Qt Quick settings form: every kind's stored line, load and default,
// marks that cannot bind, the changed state as the user types, saves,
// following between forms, and the round trip with the widget dialog.
#include <velkor/SettingsForm.h>
#include <velkor/uVelkor.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickWindow>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestSupport.h"
#include "helpers/QmlEval.h"

namespace {

// A form made from QML, shown in a window of its own so that keys reach it.
struct TQmlForm {
    ~TQmlForm() {
        Window.reset();
        Form.reset();
        // What the scene graph hands to deleteLater goes now, not at exit.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::unique_ptr<TSettingsForm> Form;
    std::unique_ptr<QQuickWindow> Window;
    QStringList Errors;  // what error() said, from the start

    // The value of a QML expression in the form's scope (ids included).
    QVariant Eval(const QString& AExpression) const { return EvalQml(Form.get(), AExpression); }
    void Run(const QString& AStatement) const { Eval(AStatement); }
};

// AFile's inode, to tell a replaced file from the same one.
ino_t Inode(const QString& AFile) {
    struct stat St {};
    return ::stat(QFile::encodeName(AFile).constData(), &St) == 0 ? St.st_ino : 0;
}

class QuickFormTest : public ScratchFolder {
protected:
    // A SettingsForm on AFile holding ABody.
    std::unique_ptr<TQmlForm> Make(const QString& AFile, const QString& ABody, const QString& AFormProperties = {}) {
        const QString Text = QStringLiteral(
                                 "import QtQuick\nimport QtQuick.Controls\nimport Velkor 1.0\n"
                                 "SettingsForm { id: form; width: 400; height: 600; fileName: \"%1\"\n%2\n%3\n}\n")
                                 .arg(AFile, AFormProperties, ABody);
        QQmlComponent Component(&FEngine);
        Component.setData(Text.toUtf8(), QUrl::fromLocalFile(Path("form.qml")));
        auto Made = std::make_unique<TQmlForm>();
        QObject* Object = Component.beginCreate(FEngine.rootContext());
        EXPECT_TRUE(Object) << Component.errorString().toStdString();
        if (!Object) return nullptr;
        Made->Form.reset(qobject_cast<TSettingsForm*>(Object));
        TQmlForm* Raw = Made.get();
        QObject::connect(Made->Form.get(), &TSettingsForm::error, [Raw](const QString& AMessage) { Raw->Errors << AMessage; });
        Component.completeCreate();
        Made->Window = std::make_unique<QQuickWindow>();
        Made->Window->resize(400, 600);
        Made->Form->setParentItem(Made->Window->contentItem());
        QCoreApplication::sendPostedEvents();  // the form binds and loads on the loop's next turn
        return Made;
    }

    QQmlEngine FEngine;  // outlives every form a test makes
};

// A kind: an item with id c, the line its initial value is stored as, a
// stored text and what c then shows, and a text that does not convert,
// which shows the default.
struct TKindCase {
    const char* Name;
    const char* Item;
    const char* DefaultLine;
    const char* StoredText;
    const char* Shows;  // an expression over c
    const char* Expected;
    const char* BadText;  // nullptr: every text converts
    const char* DefaultShown;
};

const TKindCase csKinds[] = {
    {"TextField", R"(TextField { id: c; text: "abc"; Velkor.key: "K" })", "K=abc", "x y", "c.text", "x y", nullptr, ""},
    {"TextFieldCut", R"(TextField { id: c; maximumLength: 3; Velkor.key: "K" })", "K=", "abcdef", "c.text", "abc",
     nullptr, ""},
    {"TextArea", R"(TextArea { id: c; text: "a\nb\\c"; Velkor.key: "K" })", R"(K=a\nb\\c)", R"(one\ntwo)",
     R"(c.text.split('\n').join('|'))", "one|two", nullptr, ""},
    {"CheckBox", R"(CheckBox { id: c; checked: true; Velkor.key: "K" })", "K=1", "0", "c.checked", "false", "maybe",
     "true"},
    {"Switch", R"(Switch { id: c; Velkor.key: "K" })", "K=0", "yes", "c.checked", "true", "x", "false"},
    {"CheckableButton", R"(Button { id: c; checkable: true; checked: true; Velkor.key: "K" })", "K=1", "off",
     "c.checked", "false", "2x", "true"},
    {"SpinBox", R"(SpinBox { id: c; from: 0; to: 100; value: 5; Velkor.key: "K" })", "K=5", "500", "c.value", "100",
     "abc", "5"},
    {"Slider", R"(Slider { id: c; from: 0; to: 2; value: 0.25; Velkor.key: "K" })", "K=0.25", "1.5", "c.value",
     "1.5", "1,5", "0.25"},
    {"Dial", R"(Dial { id: c; from: 0; to: 10; value: 3; Velkor.key: "K" })", "K=3", "-4", "c.value", "0", "",
     "3"},
    {"ComboBoxText", R"(ComboBox { id: c; model: ["Red", "Green", "Blue"]; currentIndex: 1; Velkor.key: "K" })",
     "K=Green", "Blue", "c.currentIndex", "2", "Pink", "1"},
    {"ComboBoxValue",
     R"(ComboBox { id: c; textRole: "text"; valueRole: "value"; currentIndex: 0; Velkor.key: "K"
                   model: [{text: "Small", value: "s"}, {text: "Large", value: "l"}] })",
     "K=s", "Large", "c.currentValue", "l", "m", "s"},
    {"ButtonGroup",
     R"(ButtonGroup { id: g; Velkor.key: "K" }
        RadioButton { id: c; ButtonGroup.group: g; Velkor.value: "tcp"; checked: true }
        RadioButton { id: d; ButtonGroup.group: g; objectName: "udp"; y: 40 })",
     "K=tcp", "udp", "c.checked ? 'tcp' : d.checked ? 'udp' : ''", "udp", "ftp", "tcp"},
    {"RadioContainer",
     R"(Column { Velkor.key: "K"
          RadioButton { id: c; objectName: "fast" }
          RadioButton { id: d; objectName: "safe"; checked: true } })",
     "K=safe", "fast", "c.checked ? 'fast' : d.checked ? 'safe' : ''", "fast", "slow", "safe"},
    {"AnyProperty", R"(Rectangle { id: c; color: "#ff0000"; Velkor.key: "K"; Velkor.property: "color" })",
     "K=#ff0000", "#00ff00", "c.color.toString()", "#00ff00", "no colour", "#ff0000"},
    {"DefaultValue", R"(SpinBox { id: c; value: 5; Velkor.key: "K"; Velkor.defaultValue: 7 })", "K=7", "9",
     "c.value", "9", "x", "7"},
};

// In CI logs, a case by its name.
void PrintTo(const TKindCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class QuickKindTest : public QuickFormTest, public ::testing::WithParamInterface<TKindCase> {};

// Each kind loads a stored text, stores its default as the widget kind does,
// and shows its default for a text that does not convert.
TEST_P(QuickKindTest, StoresLoadsAndDefaults) {
    const TKindCase& Case = GetParam();
    const QString File = Path("kind.ini");
    WriteBytes(File, QByteArray("[Main]\nK=") + Case.StoredText + '\n');
    auto Form = Make(File, QString::fromUtf8(Case.Item));
    ASSERT_TRUE(Form);
    EXPECT_EQ(Form->Errors, QStringList());
    EXPECT_EQ(Form->Eval(QString::fromUtf8(Case.Shows)).toString(), QString::fromUtf8(Case.Expected));
    EXPECT_FALSE(Form->Form->HasChanged());
    Form->Form->restoreDefaults();
    EXPECT_TRUE(Form->Form->HasChanged());
    ASSERT_TRUE(Form->Form->save());
    EXPECT_EQ(ReadBytes(File), QByteArray("[Main]\n") + Case.DefaultLine + '\n');

    WriteBytes(File, QByteArray("[Main]\nK=") + Case.StoredText + '\n');
    Form->Form->load();
    EXPECT_EQ(Form->Eval(QString::fromUtf8(Case.Shows)).toString(), QString::fromUtf8(Case.Expected));
    EXPECT_FALSE(Form->Form->HasChanged());

    if (Case.BadText) {
        WriteBytes(File, QByteArray("[Main]\nK=") + Case.BadText + '\n');
        Form->Form->load();
        EXPECT_EQ(Form->Eval(QString::fromUtf8(Case.Shows)).toString(), QString::fromUtf8(Case.DefaultShown));
        EXPECT_TRUE(Form->Form->IsDefault());
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, QuickKindTest, ::testing::ValuesIn(csKinds),
                         [](const ::testing::TestParamInfo<TKindCase>& AInfo) { return AInfo.param.Name; });

// A mark that cannot bind is reported, naming the item and why, and the
// others bind all the same.
TEST_F(QuickFormTest, AMarkThatCannotBindIsReportedAndTheRestBind) {
    const struct {
        const char* Item;
        const char* Message;
    } Cases[] = {
        {R"(Item { objectName: "blank"; Velkor.key: "" })",
         R"(Cannot bind control "blank" of class Item: its Velkor.key is empty)"},
        {R"(TextField { objectName: "eq"; Velkor.key: "a=b" })", R"(Cannot bind control "eq" of class TextField, key "a=b": )"},
        {R"(TextField { objectName: "twice"; Velkor.key: "good" })", R"(key "good": control "first" of class TextField has it)"},
        {R"(Item { objectName: "plain"; Velkor.key: "P" })", "without a value to store; name one with Velkor.property"},
        {R"(Rectangle { Velkor.key: "R"; Velkor.property: "nosuch" })", R"(control of class Rectangle, key "R": it has no property "nosuch")"},
        {R"(Rectangle { Velkor.key: "R2"; Velkor.property: "parent" })", R"(its property "parent" is of type QQuickItem*, which has no stored form)"},
        {R"(SpinBox { Velkor.key: "S"; Velkor.defaultValue: "many" })", R"(its Velkor.defaultValue "many" is not a value it can show)"},
        {R"(Button { Velkor.key: "B" })", "a button that cannot be checked holds no value"},
        {R"(Label { Velkor.key: "L" })", "without a value to store; name one with Velkor.property"},
        {R"(Frame { Velkor.key: "F" })", "without a value to store; name one with Velkor.property"},
        {R"(GroupBox { Velkor.key: "G" })", "without a value to store; name one with Velkor.property"},
        {R"(TextField { Velkor.key: "T"; Velkor.section: "a]b" })", R"(key "a]b/T": )"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Item);
        const QString File = Path("errors.ini");
        auto Form = Make(File, QStringLiteral("Column { TextField { id: good; objectName: \"first\"; "
                                              "Velkor.key: \"Good\" }\n%1 }")
                                   .arg(QString::fromUtf8(Case.Item)));
        ASSERT_TRUE(Form);
        ASSERT_EQ(Form->Errors.size(), 1) << Form->Errors.join(u'\n').toStdString();
        EXPECT_TRUE(Form->Errors[0].contains(QString::fromUtf8(Case.Message))) << Form->Errors[0].toStdString();
        Form->Run(QStringLiteral("good.text = 'g'"));
        ASSERT_TRUE(Form->Form->save());
        EXPECT_EQ(ReadBytes(File), "[Main]\nGood=g\n");
        QFile::remove(File);
    }
}

// An empty Velkor.section is the form's own section, as an empty iniSection
// is the dialog's and the generated class's; no section takes the one above.
TEST_F(QuickFormTest, AnEmptySectionIsTheFormsOwn) {
    const QString File = Path("sections.ini");
    WriteBytes(File, "[Main]\nSize=11\n[View]\nSize=22\nZoom=9\n");
    auto Form = Make(File, R"(Column { Velkor.section: "View"
        SpinBox { id: size; to: 99; Velkor.key: "Size"; Velkor.section: "" }
        SpinBox { id: zoom; to: 99; Velkor.key: "Zoom" } })");
    ASSERT_TRUE(Form);
    EXPECT_EQ(Form->Errors, QStringList());
    EXPECT_EQ(Form->Eval("size.value").toInt(), 11);
    EXPECT_EQ(Form->Eval("zoom.value").toInt(), 9);
}

// A file name that names no local file is reported, and so is a save that
// fails: then save() is false and saved() is not emitted.
TEST_F(QuickFormTest, ABadFileOrAFailedSaveIsReported) {
    const QString Field = QStringLiteral(R"(TextField { id: t; text: "x"; Velkor.key: "K" })");
    for (const auto& [Name, Message] : {std::pair{QStringLiteral("http://example.org/a.ini"), QStringLiteral(
                                            R"(Cannot use "http://example.org/a.ini" as the settings file: it is a http: URL, not a local file)")},
                                        std::pair{QString(), QStringLiteral("The settings form has no fileName")}}) {
        auto Form = Make(Name, Field);
        ASSERT_TRUE(Form);
        EXPECT_EQ(Form->Errors, QStringList{Message});
        EXPECT_FALSE(Form->Form->save());
        EXPECT_EQ(Form->Errors.size(), 2);
    }

    WriteBytes(Path("plain"), "not a folder");
    const QString Blocked = Path("plain/settings.ini");
    auto Form = Make(QUrl::fromLocalFile(Blocked).toString(), Field);
    ASSERT_TRUE(Form);
    EXPECT_EQ(Form->Errors, QStringList{QStringLiteral("Cannot read the settings file \"%1\"").arg(Blocked)});
    QSignalSpy Saved(Form->Form.get(), &TSettingsForm::saved);
    Form->Run(QStringLiteral("t.text = 'y'"));
    EXPECT_FALSE(Form->Form->save());
    ASSERT_EQ(Form->Errors.size(), 2);
    EXPECT_TRUE(Form->Errors[1].startsWith(QStringLiteral("Unable to write to ") + Blocked)) << Form->Errors[1].toStdString();
    EXPECT_EQ(Saved.count(), 0);
    EXPECT_EQ(ReadBytes(Path("plain")), "not a folder");
}

// What each fileName does: a local path or a file: URL of this machine is
// read and written; anything else is reported, naming the text and why, and
// nothing is read or written, neither in the current folder nor elsewhere.
TEST_F(QuickFormTest, AFileNameIsParsedForWhatItIs) {
    const QString Here = Path("cwd");
    ASSERT_TRUE(QDir().mkpath(Here));
    const QString Away = Path("away.ini");
    const struct {
        QString Name;
        QString Written;  // the file it saves to; empty: refused, for Why
        const char* Why;
    } Cases[] = {
        {QStringLiteral("rel.ini"), Here + QStringLiteral("/rel.ini"), nullptr},
        {QStringLiteral("sub/../rel2.ini"), Here + QStringLiteral("/rel2.ini"), nullptr},
        {Away, Away, nullptr},
        {QUrl::fromLocalFile(Away).toString(), Away, nullptr},
        {QStringLiteral("file:") + Away, Away, nullptr},
        {QStringLiteral("file://localhost") + Away, Away, nullptr},
        {QStringLiteral("FILE://LOCALHOST") + Path("a%20b.ini"), Path("a b.ini"), nullptr},
        {QStringLiteral("qrc:/s.ini"), {}, "it names a Qt resource, which cannot be written"},
        {QStringLiteral(":/s.ini"), {}, "it names a Qt resource, which cannot be written"},
        {QStringLiteral("http:/s.ini"), {}, "it is a http: URL, not a local file"},
        {QStringLiteral("https://example.org/s.ini"), {}, "it is a https: URL, not a local file"},
        {QStringLiteral("data:text/plain,x"), {}, "it is a data: URL, not a local file"},
        {QStringLiteral("file://otherhost/tmp/s.ini"), {},
         R"(it names a file on the host "otherhost", not on this machine)"},
        {QStringLiteral("file:rel.ini"), {}, "a file: URL needs an absolute path"},
        {QStringLiteral("file:///tmp/s.ini?x=1"), {}, "it is not a file: URL of a file"},
        {QStringLiteral("C:/s.ini"), {}, "it is a Windows drive path, not a path of this system"},
        {QStringLiteral("c:s.ini"), {}, "it is a Windows drive path, not a path of this system"},
        {QStringLiteral("file://") + Here + QStringLiteral("/cut%00.ini"), {}, "the name holds a NUL character"},
    };
    const QString Before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Here));
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name.toStdString());
        auto Form = Make(Case.Name, QStringLiteral(R"(TextField { id: t; text: "x"; Velkor.key: "K" })"));
        ASSERT_TRUE(Form);
        Form->Run(QStringLiteral("t.text = 'y'"));
        const bool Saved = Form->Form->save();
        if (!Case.Written.isEmpty()) {
            EXPECT_EQ(Form->Errors, QStringList());
            EXPECT_TRUE(Saved);
            EXPECT_EQ(ReadBytes(Case.Written), "[Main]\nK=y\n");
            QFile::remove(Case.Written);
        } else {
            const QString Message =
                QStringLiteral("Cannot use \"%1\" as the settings file: %2").arg(Case.Name, QString::fromUtf8(Case.Why));
            // Once when the form completes, once for the save.
            EXPECT_EQ(Form->Errors, (QStringList{Message, Message}));
            EXPECT_FALSE(Saved);
        }
        EXPECT_EQ(QDir(Here).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
    ASSERT_TRUE(QDir::setCurrent(Before));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/otherhost")));
}

// A change of file or section while the user has edited says so before the
// form loads from the new place, while it still names the old one: a handler
// can save the edits there. Without edits it says nothing.
TEST_F(QuickFormTest, AChangeOfPlaceWhileEditedIsTold) {
    const QString Old = Path("old.ini");
    const QString New = Path("new.ini");
    WriteBytes(New, "[Main]\nK=from new\n[Other]\nK=from other\n");
    auto Form = Make(Old, QStringLiteral(R"(TextField { id: t; text: "x"; Velkor.key: "K" })"),
                     QStringLiteral("onDiscarded: save()"));
    ASSERT_TRUE(Form);
    QSignalSpy Discarded(Form->Form.get(), &TSettingsForm::discarded);

    Form->Run(QStringLiteral("t.text = 'edited'"));
    Form->Form->SetFileName(New);
    EXPECT_EQ(Discarded.count(), 1);
    EXPECT_EQ(ReadBytes(Old), "[Main]\nK=edited\n");
    EXPECT_EQ(Form->Eval(QStringLiteral("t.text")).toString(), QStringLiteral("from new"));
    EXPECT_FALSE(Form->Form->HasChanged());

    Form->Form->SetSection(QStringLiteral("Other"));
    EXPECT_EQ(Discarded.count(), 1);
    EXPECT_EQ(Form->Eval(QStringLiteral("t.text")).toString(), QStringLiteral("from other"));

    Form->Run(QStringLiteral("t.text = 'edited again'"));
    Form->Form->SetSection(QStringLiteral("Main"));
    EXPECT_EQ(Discarded.count(), 2);
    EXPECT_EQ(ReadBytes(New), "[Main]\nK=from new\n[Other]\nK=edited again\n");
    EXPECT_EQ(Form->Eval(QStringLiteral("t.text")).toString(), QStringLiteral("from new"));
    EXPECT_EQ(Form->Errors, QStringList());
}

// hasChanged follows the user's keys and clicks, and notifies, so that an
// Apply button bound to it is enabled exactly while there is something to save.
TEST_F(QuickFormTest, HasChangedFollowsTheUserAndNotifies) {
    const QString File = Path("state.ini");
    WriteBytes(File, "[Main]\nName=ab\n");
    auto Form = Make(File, QStringLiteral(R"(
        Column {
            TextField { id: name; text: "a"; Velkor.key: "Name" }
            CheckBox { id: box; Velkor.key: "Box" }
            Button { id: apply; text: "Apply"; enabled: form.hasChanged }
        })"));
    ASSERT_TRUE(Form);
    QQuickWindow& Window = *Form->Window;
    EXPECT_FALSE(Form->Form->HasChanged());
    EXPECT_FALSE(Form->Form->IsDefault());
    QSignalSpy Notified(Form->Form.get(), &TSettingsForm::hasChangedChanged);
    QSignalSpy Changed(Form->Form.get(), &TSettingsForm::changed);

    Form->Run(QStringLiteral("name.forceActiveFocus(); name.cursorPosition = 2"));
    QTest::keyClick(&Window, Qt::Key_C);
    EXPECT_EQ(Form->Eval(QStringLiteral("name.text")).toString(), QStringLiteral("abc"));
    EXPECT_TRUE(Form->Form->HasChanged());
    EXPECT_TRUE(Form->Eval(QStringLiteral("apply.enabled")).toBool());
    EXPECT_EQ(Notified.count(), 1);
    QTest::keyClick(&Window, Qt::Key_Backspace);
    EXPECT_FALSE(Form->Form->HasChanged());
    EXPECT_FALSE(Form->Eval(QStringLiteral("apply.enabled")).toBool());
    EXPECT_EQ(Notified.count(), 2);
    EXPECT_EQ(Changed.count(), 2);

    auto* Box = qvariant_cast<QQuickItem*>(Form->Eval(QStringLiteral("box")));
    ASSERT_TRUE(Box);
    QTest::mouseClick(&Window, Qt::LeftButton, {}, Box->mapToScene(QPointF(10, Box->height() / 2)).toPoint());
    EXPECT_TRUE(Form->Eval(QStringLiteral("box.checked")).toBool());
    EXPECT_TRUE(Form->Form->HasChanged());
    EXPECT_EQ(Changed.count(), 3);
    ASSERT_TRUE(Form->Form->save());
    EXPECT_FALSE(Form->Form->HasChanged());
    EXPECT_EQ(ReadBytes(File), "[Main]\nName=ab\nBox=1\n");

    // Restoring the defaults changes two controls, and says so once.
    QSignalSpy IsDefault(Form->Form.get(), &TSettingsForm::isDefaultChanged);
    Form->Form->restoreDefaults();
    EXPECT_EQ(Changed.count(), 4);
    EXPECT_TRUE(Form->Form->IsDefault());
    EXPECT_EQ(IsDefault.count(), 1);
    EXPECT_TRUE(Form->Form->HasChanged());
    Form->Form->load();
    EXPECT_FALSE(Form->Form->HasChanged());
    EXPECT_EQ(Changed.count(), 4);
}

// A save is one replacement of the file, comments and other keys kept; a
// save with nothing changed leaves the file as it is.
TEST_F(QuickFormTest, ASaveIsOneAtomicWriteAndNothingChangedWritesNothing) {
    const QString File = Path("atomic.ini");
    WriteBytes(File, "; mine\n[Main]\nOther=1\nA=old\n[Net]\nPort=1\n");
    auto Form = Make(File, QStringLiteral(R"(
        Column {
            TextField { id: a; Velkor.key: "A" }
            SpinBox { id: port; to: 9999; Velkor.key: "Port"; Velkor.section: "Net" }
        })"));
    ASSERT_TRUE(Form);
    const ino_t Before = Inode(File);
    ASSERT_TRUE(Form->Form->save());
    EXPECT_EQ(Inode(File), Before);

    Form->Run(QStringLiteral("a.text = 'new'; port.value = 8080"));
    ASSERT_TRUE(Form->Form->save());
    EXPECT_NE(Inode(File), Before);
    EXPECT_EQ(ReadBytes(File), "; mine\n[Main]\nOther=1\nA=new\n[Net]\nPort=8080\n");
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("atomic.ini")});
}

// Two forms on one file follow each other: an untouched control takes the
// other form's value, an edited one keeps the user's, and fileChanged names
// the keys, another section's as Section/Key.
TEST_F(QuickFormTest, TwoFormsOnOneFileFollowEachOther) {
    const QString File = Path("shared.ini");
    const QString Body = QStringLiteral(R"(
        Column {
            TextField { id: one; Velkor.key: "One" }
            TextField { id: two; Velkor.key: "Two" }
            SpinBox { id: port; to: 9999; Velkor.key: "Port"; Velkor.section: "Net" }
        })");
    auto Mine = Make(File, Body, QStringLiteral("followFile: true"));
    auto Theirs = Make(File, Body, QStringLiteral("followFile: true"));
    ASSERT_TRUE(Mine && Theirs);
    QSignalSpy Heard(Mine->Form.get(), &TSettingsForm::fileChanged);
    Mine->Run(QStringLiteral("two.text = 'mine'"));

    Theirs->Run(QStringLiteral("one.text = 'theirs 1'; two.text = 'theirs 2'; port.value = 42"));
    ASSERT_TRUE(Theirs->Form->save());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Heard.count() > 0; }, 5000));
    EXPECT_EQ(Heard.at(0).at(0).toStringList(), (QStringList{"One", "Two", "Net/Port"}));
    EXPECT_EQ(Mine->Eval(QStringLiteral("one.text")).toString(), QStringLiteral("theirs 1"));
    EXPECT_EQ(Mine->Eval(QStringLiteral("two.text")).toString(), QStringLiteral("mine"));
    EXPECT_EQ(Mine->Eval(QStringLiteral("port.value")).toInt(), 42);
    EXPECT_TRUE(Mine->Form->HasChanged());

    ASSERT_TRUE(Mine->Form->save());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Theirs->Eval(QStringLiteral("two.text")).toString() == "mine"; }, 5000));
    EXPECT_FALSE(Theirs->Form->HasChanged());
}

// A file the widget dialog saved loads into the QML form, which writes it
// back byte for byte, and the widget dialog loads that again.
TEST_F(QuickFormTest, AFileRoundTripsBetweenWidgetsAndQml) {
    const QString File = Path("both.ini");
    QWidget Dialog;
    auto* Name = new QLineEdit(QStringLiteral("Ada"), &Dialog);
    auto* Enabled = new QCheckBox(&Dialog);
    Enabled->setChecked(true);
    auto* Port = new QSpinBox(&Dialog);
    Port->setRange(0, 65535);
    Port->setValue(8080);
    auto* Colour = new QComboBox(&Dialog);
    Colour->addItems({"Red", "Green", "Blue"});
    Colour->setCurrentIndex(2);
    auto* Notes = new QPlainTextEdit(QStringLiteral("one\ntwo \\ three"), &Dialog);
    auto* Ratio = new QDoubleSpinBox(&Dialog);
    Ratio->setRange(0, 1);
    Ratio->setValue(0.75);
    auto* Mode = new QGroupBox(&Dialog);
    new QRadioButton(QStringLiteral("Fast"), Mode);
    auto* Safe = new QRadioButton(QStringLiteral("Safe"), Mode);
    Safe->setProperty("iniValue", "safe");
    Safe->setChecked(true);
    const std::pair<QWidget*, const char*> Keys[] = {{Name, "Name"},   {Enabled, "Enabled"}, {Port, "Port"},
                                                     {Colour, "Colour"}, {Notes, "Notes"},   {Ratio, "Ratio"},
                                                     {Mode, "Mode"}};
    for (const auto& [Control, Key] : Keys) Control->setProperty("iniKey", QString::fromLatin1(Key));
    {
        TIniFile Ini(File);
        TVelkor Set;
        Set.SetIniFile(&Ini);
        ASSERT_EQ(Set.BindForm(&Dialog), 7);
        Set.SaveParams();
    }
    const QByteArray Saved = ReadBytes(File);
    EXPECT_EQ(Saved, "[Main]\nName=Ada\nEnabled=1\nPort=8080\nColour=Blue\nNotes=one\\ntwo \\\\ three\nRatio=0.75\nMode=safe\n");

    auto Form = Make(File, QStringLiteral(R"(
        Column {
            TextField { id: name; Velkor.key: "Name" }
            CheckBox { id: enabled; Velkor.key: "Enabled" }
            SpinBox { id: port; to: 65535; Velkor.key: "Port" }
            ComboBox { id: colour; model: ["Red", "Green", "Blue"]; Velkor.key: "Colour" }
            TextArea { id: notes; Velkor.key: "Notes" }
            Slider { id: ratio; Velkor.key: "Ratio" }
            Column {
                Velkor.key: "Mode"
                RadioButton { objectName: "fast"; checked: true }
                RadioButton { id: safe; Velkor.value: "safe" }
            }
        })"));
    ASSERT_TRUE(Form);
    EXPECT_EQ(Form->Eval(QStringLiteral("[name.text, enabled.checked, port.value, colour.currentText, notes.text, "
                                        "ratio.value, safe.checked].join('|')"))
                  .toString(),
              QStringLiteral("Ada|true|8080|Blue|one\ntwo \\ three|0.75|true"));
    // Over no file, every untouched control writes what it shows.
    QFile::remove(File);
    ASSERT_TRUE(Form->Form->save());
    EXPECT_EQ(ReadBytes(File), Saved);

    for (const auto& [Control, Key] : Keys) Control->setProperty("iniKey", QVariant());
    QWidget Again;
    auto* Name2 = new QLineEdit(&Again);
    auto* Notes2 = new QPlainTextEdit(&Again);
    Name2->setProperty("iniKey", "Name");
    Notes2->setProperty("iniKey", "Notes");
    TIniFile Ini(File);
    TVelkor Set;
    Set.SetIniFile(&Ini);
    ASSERT_EQ(Set.BindForm(&Again), 2);
    Set.LoadParams();
    EXPECT_EQ(Name2->text(), QStringLiteral("Ada"));
    EXPECT_EQ(Notes2->toPlainText(), QStringLiteral("one\ntwo \\ three"));
}

}  // namespace
