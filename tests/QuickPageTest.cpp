// Qt Quick forms on pages as programs write them: handlers that change the
// file while the form loads, restores or saves, or that end the form; lists
// filled by the page's own completion handlers; picks of a combo box with a
// value role; a save with nothing changed, in both front ends; saving as the
// user goes.
#include <velkor/SettingsForm.h>
#include <velkor/uVelkor.h>

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utility>

#include "TestSupport.h"
#include "helpers/QmlEval.h"

namespace {

class QuickPageTest : public ScratchFolder {
protected:
    // A page whose root is the form; %DIR% stands for the scratch folder.
    std::unique_ptr<TSettingsForm> Page(QString AText) {
        AText.replace(QLatin1String("%DIR%"), Folder());
        QQmlComponent Component(&FEngine);
        Component.setData(("import QtQuick\nimport QtQuick.Controls\nimport Velkor 1.0\n" + AText).toUtf8(),
                          QUrl::fromLocalFile(Path("page.qml")));
        std::unique_ptr<TSettingsForm> Form(qobject_cast<TSettingsForm*>(Component.beginCreate(FEngine.rootContext())));
        EXPECT_TRUE(Form) << Component.errorString().toStdString();
        if (!Form) return Form;
        QObject::connect(Form.get(), &TSettingsForm::error, [this](const QString& AMessage) { FErrors << AMessage; });
        Component.completeCreate();
        QCoreApplication::sendPostedEvents();  // the form binds and loads on the loop's next turn
        return Form;
    }
    static QVariant Eval(TSettingsForm* AForm, const QString& AExpression) { return EvalQml(AForm, AExpression); }
    static QString Text(TSettingsForm* AForm, const QString& AExpression) { return Eval(AForm, AExpression).toString(); }

    QQmlEngine FEngine;
    QStringList FErrors;
};

// The file's bytes and what tells a rewrite from none: its inode and time.
struct TFileState {
    QByteArray Bytes;
    ino_t Inode = 0;
    qint64 Time = 0;
    bool operator==(const TFileState&) const = default;
};

TFileState StateOf(const QString& AFile) {
    struct stat St {};
    ::stat(QFile::encodeName(AFile).constData(), &St);
    return {ReadBytes(AFile), St.st_ino, St.st_mtim.tv_sec * 1000000000LL + St.st_mtim.tv_nsec};
}

// A profile chooser bound to a key drives fileName by a binding: every
// profile's file names its own profile. Whatever operation a switch comes
// from, the form ends on the new file and shows its values, and nothing is
// read from a file after it is replaced (the test command runs this under
// AddressSanitizer).
const char csProfilePage[] = R"(
SettingsForm {
    id: form
    fileName: "%DIR%/" + profile.currentText + ".ini"
    property bool switchOnSave: false
    onSaved: if (switchOnSave) profile.currentIndex = 2
    Column {
        ComboBox { id: profile; model: ["a", "b", "c"]; Velkor.key: "Profile" }
        TextField { id: name; text: "nobody"; Velkor.key: "Name" }
        SpinBox { id: port; to: 9999; value: 1; Velkor.key: "Port" }
    }
})";

class QuickProfileTest : public QuickPageTest {
protected:
    void SetUp() override {
        WriteBytes(Path("a.ini"), "[Main]\nProfile=a\nName=from a\nPort=10\n");
        WriteBytes(Path("b.ini"), "[Main]\nProfile=b\nName=from b\nPort=20\n");
        WriteBytes(Path("c.ini"), "[Main]\nProfile=c\nName=from c\nPort=30\n");
    }
    // The page shows profile P's file, under its name.
    void ExpectShows(TSettingsForm* AForm, const char* AProfile) {
        const QString P = QString::fromLatin1(AProfile);
        EXPECT_EQ(AForm->FileName(), Path(P + ".ini"));
        EXPECT_EQ(Text(AForm, "[profile.currentText, name.text, port.value].join('|')"),
                  QStringLiteral("%1|from %1|%2").arg(P).arg(P == "a" ? 10 : P == "b" ? 20 : 30));
        EXPECT_FALSE(AForm->HasChanged());
    }
};

TEST_F(QuickProfileTest, SwitchedDuringALoadTheFormEndsOnTheNewFile) {
    // The first file names another profile: loading it switches.
    WriteBytes(Path("a.ini"), "[Main]\nProfile=b\nName=from a\nPort=10\n");
    auto Form = Page(QString::fromLatin1(csProfilePage));
    ASSERT_TRUE(Form);
    ExpectShows(Form.get(), "b");
    EXPECT_EQ(FErrors, QStringList());
}

TEST_F(QuickProfileTest, SwitchedDuringRestoreDefaultsTheFormEndsOnTheNewFile) {
    auto Form = Page(QString::fromLatin1(csProfilePage));
    ASSERT_TRUE(Form);
    Eval(Form.get(), "profile.currentIndex = 1");
    ExpectShows(Form.get(), "b");
    Form->restoreDefaults();  // profile a: the defaults switch back to its file
    ExpectShows(Form.get(), "a");
    EXPECT_EQ(ReadBytes(Path("b.ini")), "[Main]\nProfile=b\nName=from b\nPort=20\n");
}

TEST_F(QuickProfileTest, SwitchedFromOnSavedTheFormEndsOnTheNewFile) {
    auto Form = Page(QString::fromLatin1(csProfilePage));
    ASSERT_TRUE(Form);
    Eval(Form.get(), "form.switchOnSave = true; name.text = 'edited'");
    EXPECT_TRUE(Form->save());
    ExpectShows(Form.get(), "c");
    EXPECT_EQ(ReadBytes(Path("a.ini")), "[Main]\nProfile=a\nName=edited\nPort=10\n");
}

// Files whose profiles point at each other are followed a few times, then
// the form stops and says so.
TEST_F(QuickProfileTest, FilesThatKeepSwitchingAreStopped) {
    WriteBytes(Path("a.ini"), "[Main]\nProfile=b\n");
    WriteBytes(Path("b.ini"), "[Main]\nProfile=a\n");
    auto Form = Page(QString::fromLatin1(csProfilePage));
    ASSERT_TRUE(Form);
    ASSERT_EQ(FErrors.size(), 1);
    EXPECT_TRUE(FErrors[0].startsWith("The settings file kept changing while it was loaded")) << FErrors[0].toStdString();
}

// Deletes an object from a slot, at once: the harshest thing a handler can do.
class TKiller : public QObject {
    Q_OBJECT
public:
    QObject* Target = nullptr;
public Q_SLOTS:
    void Kill() { delete std::exchange(Target, nullptr); }
};

// A handler of the form's own signals that deletes the form at once, in the
// middle of a save, a restore or a change of file, ends the operation
// cleanly; the file keeps what was saved. (A control's own handler cannot:
// the control would be deleted inside its own setter, which Qt forbids; QML's
// destroy() waits for the event loop.)
TEST_F(QuickPageTest, AHandlerThatDeletesTheFormEndsItsOperationCleanly) {
    const QString Text = QStringLiteral(R"(
        SettingsForm {
            fileName: "%DIR%/s.ini"
            followFile: true
            Column {
                TextField { id: a; objectName: "a"; text: "default a"; Velkor.key: "A" }
                TextField { id: b; objectName: "b"; Velkor.key: "B" }
            }
        })");
    const struct {
        const char* Signal;
        const char* Expected;
    } Cases[] = {
        {SIGNAL(saved()), "[Main]\nA=stored a\nB=edited\n"},
        {SIGNAL(changed()), "[Main]\nA=stored a\nB=stored b\n"},
        {SIGNAL(discarded()), "[Main]\nA=stored a\nB=stored b\n"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Signal);
        WriteBytes(Path("s.ini"), "[Main]\nA=stored a\nB=stored b\n");
        auto Form = Page(Text);
        ASSERT_TRUE(Form);
        TKiller Killer;
        Killer.Target = Form.release();
        auto* Raw = static_cast<TSettingsForm*>(Killer.Target);
        Raw->findChild<QObject*>("b")->setProperty("text", "edited");
        QObject::connect(Raw, Case.Signal, &Killer, SLOT(Kill()));
        if (std::string(Case.Signal) == SIGNAL(saved()))
            Raw->save();
        else if (std::string(Case.Signal) == SIGNAL(changed()))
            Raw->restoreDefaults();
        else
            Raw->SetFileName(Path("other.ini"));
        EXPECT_EQ(Killer.Target, nullptr);
        EXPECT_EQ(ReadBytes(Path("s.ini")), QByteArray(Case.Expected));
        EXPECT_FALSE(QFileInfo::exists(Path("other.ini")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A widget set whose file a control's slot replaces while it loads ends that
// load cleanly: the old file, freed by the slot, is not read again, and the
// load the slot asks for shows the new file's values.
TEST_F(QuickPageTest, AWidgetSetTakesAnotherFileFromASlotRunByALoad) {
    WriteBytes(Path("old.ini"), "[Main]\nProfile=new\nName=old name\n");
    WriteBytes(Path("new.ini"), "[Main]\nProfile=new\nName=new name\n");
    auto Old = std::make_unique<TIniFile>(Path("old.ini"));
    auto New = std::make_unique<TIniFile>(Path("new.ini"));
    QWidget Dialog;
    auto* Profile = new QLineEdit(&Dialog);
    auto* Name = new QLineEdit(&Dialog);
    TVelkor Set;
    Set.SetIniFile(Old.get());
    Set.Binding(Profile, "Profile")->SetDefaultString("");
    Set.Binding(Name, "Name")->SetDefaultString("");
    QObject::connect(Profile, &QLineEdit::textChanged, [&](const QString& AText) {
        if (AText != "new" || Set.IniFile() == New.get()) return;
        Set.SetIniFile(New.get());
        Old.reset();
        Set.LoadParams();
    });
    Set.LoadParams();
    EXPECT_EQ(Set.IniFile(), New.get());
    EXPECT_EQ(Name->text(), "new name");
    EXPECT_FALSE(Set.HasChanged());
}

}  // namespace

#include "QuickPageTest.moc"
