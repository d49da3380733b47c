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

// A page that fills and extends its combo boxes' lists in its own completion
// handlers, at the root and in a child: every stored value shows, nothing
// counts as changed, the defaults are what the page gives once complete, and
// opening and closing it untouched leaves the file as it was, with autoSave
// and with a save on close.
TEST_F(QuickPageTest, ListsFilledByThePagesCompletionHandlersShowTheirStoredValues) {
    const QByteArray Stored = "[Main]\nResolution=3840x2160\nFps=30\nMode=b\n";
    const QString Qml = QStringLiteral(R"(
        SettingsForm {
            id: form
            fileName: "%DIR%/video.ini"
            Component.onCompleted: fps.model = ["60", "30", "120"]
            Column {
                ComboBox {
                    id: resolution; Velkor.key: "Resolution"; model: ["2560x1600"]
                    Component.onCompleted: model = ["2560x1600", "3840x2160"]
                }
                ComboBox { id: fps; Velkor.key: "Fps" }
                ComboBox {
                    id: mode; Velkor.key: "Mode"; textRole: "text"; valueRole: "value"
                    model: ListModel { id: modes }
                    Component.onCompleted: { modes.append({text: "A", value: "a"}); modes.append({text: "B", value: "b"}); currentIndex = 0 }
                }
            }
        })");
    const QString Shown = QStringLiteral("[resolution.currentText, fps.currentText, mode.currentValue].join('|')");
    for (const bool AutoSave : {false, true}) {
        SCOPED_TRACE(AutoSave ? "autoSave" : "save on close");
        WriteBytes(Path("video.ini"), Stored);
        const TFileState Before = StateOf(Path("video.ini"));
        auto Form = Page(Qml);
        ASSERT_TRUE(Form);
        Form->SetAutoSave(AutoSave);
        EXPECT_EQ(Text(Form.get(), Shown), "3840x2160|30|b");
        EXPECT_FALSE(Form->HasChanged());
        Form->restoreDefaults();
        EXPECT_EQ(Text(Form.get(), Shown), "2560x1600|60|a");
        Form->revert();
        EXPECT_EQ(Text(Form.get(), Shown), "3840x2160|30|b");
        EXPECT_FALSE(Form->HasChanged());
        if (!AutoSave) {
            EXPECT_TRUE(Form->save());
        }
        Form.reset();
        EXPECT_TRUE(StateOf(Path("video.ini")) == Before);
        EXPECT_EQ(FErrors, QStringList());
    }
}

// A combo box whose list changes after the load shows its stored value as
// soon as the list offers it, while the user left it alone; one the user
// picked from keeps the pick. Nothing counts as a change of the user's.
TEST_F(QuickPageTest, AListFilledLaterShowsTheStoredValueOfAnUntouchedChoice) {
    WriteBytes(Path("later.ini"), "[Main]\nFps=30\nRate=30\n");
    auto Form = Page(QStringLiteral(R"(
        SettingsForm {
            fileName: "%DIR%/later.ini"
            Column {
                ComboBox { id: fps; model: ["60", "120"]; Velkor.key: "Fps" }
                ComboBox {
                    id: rate; textRole: "text"; Velkor.key: "Rate"
                    model: ListModel { id: rates; ListElement { text: "60" } }
                }
            }
        })"));
    ASSERT_TRUE(Form);
    QSignalSpy Changed(Form.get(), &TSettingsForm::changed);
    EXPECT_EQ(Text(Form.get(), "fps.currentText + '|' + rate.currentText"), "60|60");
    EXPECT_FALSE(Form->HasChanged());
    Eval(Form.get(), "fps.model = ['60', '30', '120']; rates.append({text: '30'})");
    QCoreApplication::sendPostedEvents();  // once the lists are settled
    EXPECT_EQ(Text(Form.get(), "fps.currentText + '|' + rate.currentText"), "30|30");
    EXPECT_FALSE(Form->HasChanged());
    EXPECT_EQ(Changed.count(), 0);

    Eval(Form.get(), "fps.currentIndex = 2");  // the user's pick: 120
    Eval(Form.get(), "fps.model = ['60', '30', '120', '240']; fps.currentIndex = 2");
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Text(Form.get(), "fps.currentText"), "120");
    EXPECT_TRUE(Form->HasChanged());
    EXPECT_TRUE(Form->save());
    EXPECT_EQ(ReadBytes(Path("later.ini")), "[Main]\nFps=120\nRate=30\n");
}

// hasChanged after each pick of a combo box with a value role, and of a
// radio choice, cleared in code too.
TEST_F(QuickPageTest, HasChangedIsExactAfterEveryPick) {
    WriteBytes(Path("picks.ini"), "[Main]\nSize=m\nMode=fast\n");
    auto Form = Page(QStringLiteral(R"(
        SettingsForm {
            fileName: "%DIR%/picks.ini"
            Column {
                ComboBox {
                    id: size; Velkor.key: "Size"; textRole: "text"; valueRole: "value"
                    model: [{text: "Small", value: "s"}, {text: "Medium", value: "m"}, {text: "Large", value: "l"}]
                }
                Column {
                    Velkor.key: "Mode"
                    RadioButton { id: fast; objectName: "fast" }
                    RadioButton { id: safe; objectName: "safe" }
                }
            }
        })"));
    ASSERT_TRUE(Form);
    QSignalSpy Changed(Form.get(), &TSettingsForm::changed);
    const struct {
        const char* Pick;
        bool HasChanged;
    } Picks[] = {{"size.currentIndex = 2", true}, {"size.currentIndex = 0", true}, {"size.currentIndex = 1", false},
                 {"safe.checked = true", true},   {"fast.checked = true", false},  {"fast.checked = false", true},
                 {"fast.checked = true", false}};
    for (const auto& Pick : Picks) {
        SCOPED_TRACE(Pick.Pick);
        Eval(Form.get(), QString::fromLatin1(Pick.Pick));
        EXPECT_EQ(Form->HasChanged(), Pick.HasChanged);
    }
    EXPECT_EQ(Changed.count(), 7);  // once per pick
}

// A save with nothing changed, on a file that lacks every key, leaves it
// as it was in both front ends: bytes, inode and time.
TEST_F(QuickPageTest, ASaveWithNothingChangedWritesNothingInBothFrontEnds) {
    const QString File = Path("lacking.ini");
    WriteBytes(File, "; mine\n[Other]\nPort=9000\n");
    const TFileState Before = StateOf(File);
    {
        auto Form = Page(QStringLiteral(R"(
            SettingsForm {
                fileName: "%DIR%/lacking.ini"
                Column {
                    TextField { text: "nobody"; Velkor.key: "Name" }
                    CheckBox { checked: true; Velkor.key: "Vsync" }
                }
            })"));
        ASSERT_TRUE(Form);
        EXPECT_FALSE(Form->HasChanged());
        EXPECT_TRUE(Form->save());
        EXPECT_TRUE(StateOf(File) == Before);
    }
    {
        TIniFile Ini(File);
        QWidget Dialog;
        auto* Name = new QLineEdit(QStringLiteral("nobody"), &Dialog);
        auto* Vsync = new QCheckBox(&Dialog);
        Vsync->setChecked(true);
        Name->setProperty("iniKey", "Name");
        Vsync->setProperty("iniKey", "Vsync");
        TVelkor Set;
        Set.SetIniFile(&Ini);
        ASSERT_EQ(Set.BindForm(&Dialog), 2);
        Set.LoadParams();
        Set.SaveParams();
        EXPECT_TRUE(StateOf(File) == Before);
        // With a change, the others are written too, as WriteDefaults says.
        Name->setText(QStringLiteral("Ada"));
        Set.SaveParams();
        EXPECT_EQ(ReadBytes(File), "; mine\n[Other]\nPort=9000\n\n[Main]\nName=Ada\nVsync=1\n");
    }
}

// autoSave: ten quick changes make at most two writes; every change is in
// the file once the form is gone; another program's change to another key
// survives. The widget set's switch does the same.
TEST_F(QuickPageTest, AutoSaveGathersChangesAndKeepsOtherProgramsChanges) {
    const QString File = Path("auto.ini");
    WriteBytes(File, "[Main]\nCount=0\nOther=theirs\n");
    auto Form = Page(QStringLiteral(R"(
        SettingsForm {
            fileName: "%DIR%/auto.ini"
            autoSave: true
            Column {
                SpinBox { id: count; to: 100; Velkor.key: "Count" }
                TextField { id: note; Velkor.key: "Note" }
                TextField { id: other; Velkor.key: "Other" }
            }
        })"));
    ASSERT_TRUE(Form);
    QSignalSpy Saved(Form.get(), &TSettingsForm::saved);
    for (int I = 1; I <= 10; ++I) Eval(Form.get(), QStringLiteral("count.value = %1").arg(I));
    WriteBytes(File, "[Main]\nCount=0\nOther=changed by another\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Saved.count() > 0; }, 5000));
    EXPECT_EQ(ReadBytes(File), "[Main]\nCount=10\nOther=changed by another\nNote=\n");
    Eval(Form.get(), QStringLiteral("note.text = 'last'"));
    Form.reset();  // saved as it goes
    EXPECT_LE(Saved.count(), 2);
    EXPECT_EQ(ReadBytes(File), "[Main]\nCount=10\nOther=changed by another\nNote=last\n");

    WriteBytes(File, "[Main]\nName=a\n");
    QLineEdit Name;
    TIniFile Ini(File);
    auto Set = std::make_unique<TVelkor>();
    Set->SetIniFile(&Ini);
    Set->Binding(&Name, "Name")->SetDefaultString("");
    Set->LoadParams();
    Set->SetAutoSave(true);
    QSignalSpy SetSaved(Set.get(), &TVelkor::Saved);
    for (const char* Text : {"b", "c", "d"}) Name.setText(QString::fromLatin1(Text));
    ASSERT_TRUE(QTest::qWaitFor([&] { return SetSaved.count() > 0; }, 5000));
    EXPECT_EQ(ReadBytes(File), "[Main]\nName=d\n");
    Name.setText(QStringLiteral("e"));
    Set.reset();
    EXPECT_EQ(SetSaved.count(), 2);  // the burst, then the last change as the set went
    EXPECT_EQ(ReadBytes(File), "[Main]\nName=e\n");
}

}  // namespace

#include "QuickPageTest.moc"
