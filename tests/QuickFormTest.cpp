// The Qt Quick settings form: every kind's stored line, load and default,
// marks that cannot bind, the changed state as the user types, saves,
// following between forms, and the round trip with the widget dialog.
#include <velkor/SettingsForm.h>
#include <velkor/uVelkor.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestSupport.h"

namespace {

// A form made from QML, shown in a window of its own so that keys reach it.
struct TQmlForm {
    std::unique_ptr<QQuickWindow> Window;
    std::unique_ptr<TSettingsForm> Form;
    QStringList Errors;  // what error() said, from the start

    // The value of a QML expression in the form's scope (ids included).
    QVariant Eval(const QString& AExpression) const {
        QQmlExpression Expression(qmlContext(Form.get()), Form.get(), AExpression);
        const QVariant Value = Expression.evaluate();
        EXPECT_FALSE(Expression.hasError()) << Expression.error().toString().toStdString();
        return Value;
    }
    void Run(const QString& AStatement) const { Eval(AStatement); }
};

QQmlEngine& Engine() {
    static QQmlEngine* const Engine = new QQmlEngine;  // lives as long as the test program
    return *Engine;
}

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
        QQmlComponent Component(&Engine());
        Component.setData(Text.toUtf8(), QUrl::fromLocalFile(Path("form.qml")));
        auto Made = std::make_unique<TQmlForm>();
        QObject* Object = Component.beginCreate(Engine().rootContext());
        EXPECT_TRUE(Object) << Component.errorString().toStdString();
        if (!Object) return nullptr;
        Made->Form.reset(qobject_cast<TSettingsForm*>(Object));
        TQmlForm* Raw = Made.get();
        QObject::connect(Made->Form.get(), &TSettingsForm::error, [Raw](const QString& AMessage) { Raw->Errors << AMessage; });
        Component.completeCreate();
        Made->Window = std::make_unique<QQuickWindow>();
        Made->Window->resize(400, 600);
        Made->Form->setParentItem(Made->Window->contentItem());
        return Made;
    }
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

class QuickKindTest : public QuickFormTest, public ::testing::WithParamInterface<TKindCase> {};

// Each kind stores its default as the widget kind does, loads a stored text,
// and shows its default for a text that does not convert.
TEST_P(QuickKindTest, StoresLoadsAndDefaults) {
    const TKindCase& Case = GetParam();
    const QString File = Path("kind.ini");
    auto Form = Make(File, QString::fromUtf8(Case.Item));
    ASSERT_TRUE(Form);
    EXPECT_EQ(Form->Errors, QStringList());
    Form->Form->restoreDefaults();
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

}  // namespace
