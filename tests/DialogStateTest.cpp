// What a settings dialog asks of its parameter set: the Changed, Saved and
// FileChanged signals, HasChanged and IsDefault, RestoreDefaults, and
// following the file as other programs change it.
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <sys/stat.h>

#include "TestSupport.h"
#include <velkor/uVelkor.h>

namespace {

class DialogStateTest : public ScratchFolder {
protected:
    void SetUp() override {
        Set.SetIniFile(&Ini);
        Set.Binding(&Name, "Name")->SetDefaultString("guest");
        Set.Binding(&Port, "Port")->SetDefaultInteger(8080);
        Set.Binding(&Tls, "Tls");
        Spin.setRange(0, 100);
        Set.Binding(&Spin, "Level")->SetDefaultInteger(5);
    }
    QString File() const { return Path("s.ini"); }
    // Another program's save: a separate settings-file object, replacing the file.
    void OtherWrites(const QString& AKey, const QString& AValue) {
        TIniFile Other(File());
        Other.WriteString("Main", AKey, AValue);
    }

    TIniFile Ini{FDir.filePath("s.ini")};
    QLineEdit Name, Port;
    QCheckBox Tls;
    QSpinBox Spin;
    TVelkor Set;
};

}  // namespace

TEST_F(DialogStateTest, ChangedOncePerChangeButNotForLoads) {
    QSignalSpy Changed(&Set, &TVelkor::Changed);
    WriteBytes(File(), "[Main]\nName=alice\nPort=1\nTls=1\nLevel=7\n");
    Set.LoadParams();
    EXPECT_EQ(Changed.count(), 0);
    Name.setText("bob");  // through code
    EXPECT_EQ(Changed.count(), 1);
    QTest::keyClicks(&Port, "2");  // as a user types
    EXPECT_EQ(Changed.count(), 2);
    Set["Tls"]->SetBoolean(false);
    Spin.setValue(9);
    EXPECT_EQ(Changed.count(), 4);
    Set.LoadParams();
    EXPECT_EQ(Changed.count(), 4);
}

TEST_F(DialogStateTest, SavedOnlyForASaveThatSucceeded) {
    QSignalSpy Saved(&Set, &TVelkor::Saved);
    Set.SaveParams();
    EXPECT_EQ(Saved.count(), 1);
    QComboBox Bad;  // items filled in code, one a file cannot hold
    Bad.addItems({"a", "a\nb"});
    Set.Binding(&Bad, "Bad");
    Bad.setCurrentIndex(1);
    EXPECT_THROW(Set.SaveParams(), EIniFileException);
    EXPECT_EQ(Saved.count(), 1);
}

TEST_F(DialogStateTest, HasChangedAndIsDefaultAgainstWhatALoadWouldShow) {
    struct Case {
        const char* Name;
        QByteArray File;                      // the settings file, or none when empty
        std::function<void()> Then;           // what the user does after loading
        bool HasChanged, IsDefault;
    };
    const Case Cases[] = {
        {"first start, no file", "", [] {}, false, true},
        {"stored values loaded", "[Main]\nName=alice\nPort=31\n", [] {}, false, false},
        {"integer edit showing 0x1F against a stored 31", "[Main]\nPort=31\n", [this] { Port.setText("0x1F"); }, true,
         false},
        {"missing key, control changed", "[Main]\n", [this] { Name.setText("x"); }, true, false},
        {"stored text that does not convert", "[Main]\nPort=abc\nLevel=zz\n", [] {}, false, true},
        {"stored value out of a spin box's range", "[Main]\nLevel=500\n", [] {}, false, false},
        {"changed back by hand", "[Main]\nName=alice\n", [this] { Name.setText("x"); Name.setText("alice"); }, false,
         false},
    };
    for (const Case& C : Cases) {
        QFile::remove(File());
        if (!C.File.isEmpty()) WriteBytes(File(), C.File);
        Set.LoadParams();
        C.Then();
        EXPECT_EQ(Set.HasChanged(), C.HasChanged) << C.Name;
        EXPECT_EQ(Set.IsDefault(), C.IsDefault) << C.Name;
    }
}

TEST_F(DialogStateTest, RestoreDefaultsShowsDefaultsAndLeavesTheFileAlone) {
    const QByteArray Stored = "[Main]\nName=alice\nPort=1\nTls=1\nLevel=7\n";
    WriteBytes(File(), Stored);
    Set.LoadParams();
    QSignalSpy Changed(&Set, &TVelkor::Changed);
    Set.RestoreDefaults();
    EXPECT_EQ(Changed.count(), 1);
    EXPECT_EQ(Name.text(), "guest");
    EXPECT_EQ(Port.text(), "8080");
    EXPECT_FALSE(Tls.isChecked());
    EXPECT_EQ(Spin.value(), 5);
    EXPECT_TRUE(Set.IsDefault());
    EXPECT_TRUE(Set.HasChanged());
    EXPECT_EQ(ReadBytes(File()), Stored);
    Set.RestoreDefaults();  // nothing left to change
    EXPECT_EQ(Changed.count(), 1);
    Set.LoadParams();  // reverts
    EXPECT_EQ(Name.text(), "alice");
}

TEST_F(DialogStateTest, FollowingTakesOtherProgramsChangesIntoUntouchedControls) {
    WriteBytes(File(), "[Main]\nName=alice\nPort=1\n");
    Set.LoadParams();
    Set.SetFollowFile(true);
    QSignalSpy Changed(&Set, &TVelkor::Changed);
    QSignalSpy FileChanged(&Set, &TVelkor::FileChanged);
    Port.setText("2");  // the user's own change
    Changed.clear();

    OtherWrites("Name", "bob");  // replaced by rename
    OtherWrites("Port", "3");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Name.text() == "bob"; }, 1000));
    EXPECT_EQ(Port.text(), "2");  // the user's value stays
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FileChanged.isEmpty(); }, 1000));
    QStringList Keys;
    for (const QList<QVariant>& Call : FileChanged) Keys += Call[0].toStringList();
    Keys.removeDuplicates();
    Keys.sort();
    EXPECT_EQ(Keys, (QStringList{"Name", "Port"}));
    EXPECT_EQ(Changed.count(), 0);  // following is not a change by the user

    // Edited in place, not replaced.
    {
        QFile F(File());
        ASSERT_TRUE(F.open(QIODevice::ReadWrite | QIODevice::Truncate));
        F.write("[Main]\nName=carol\nPort=3\n");
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Name.text() == "carol"; }, 1000));

    // Deleted: the controls stay. Made anew: followed again.
    ASSERT_TRUE(QFile::remove(File()));
    QTest::qWait(300);
    EXPECT_EQ(Name.text(), "carol");
    WriteBytes(File(), "[Main]\nName=dave\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Name.text() == "dave"; }, 1000));
}

TEST_F(DialogStateTest, OurOwnSaveIsNoNewsAndABurstEndsOnTheLastValue) {
    Set.LoadParams();
    Set.SetFollowFile(true);
    QSignalSpy FileChanged(&Set, &TVelkor::FileChanged);
    Name.setText("mine");
    Set.SaveParams();
    QTest::qWait(400);
    EXPECT_EQ(FileChanged.count(), 0);

    QProcess Burst;
    Burst.start(VELKOR_INI_HELPER, {"write-burst", File(), "Level", "100"});
    ASSERT_TRUE(Burst.waitForFinished(30000));
    ASSERT_EQ(Burst.exitCode(), 0) << Burst.readAllStandardError().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Spin.value() == 100; }, 1000)) << Spin.value();
    QTest::qWait(300);
    EXPECT_EQ(Spin.value(), 100);
    EXPECT_EQ(Name.text(), "mine");
}

namespace {

// A dialog as a user meets it: a radio group, combo boxes, a spin box and a
// text, bound from the form, each answering Changed() with HasChanged() as
// an Apply button does.
class DialogQueriesTest : public ScratchFolder {
protected:
    void SetUp() override {
        Mode.setObjectName("grpMode");
        Mode.setProperty("iniKey", "Mode");
        for (const char* Name : {"optA", "optB"}) (new QRadioButton(&Mode))->setObjectName(Name);
        Edit.setEditable(true);
        Edit.addItem("alpha");
        Edit.setProperty("iniKey", "Edit");
        Pick.addItems({"red", "green"});
        Pick.setProperty("iniKey", "Pick");
        Spin.setRange(0, 10);
        Spin.setProperty("iniKey", "Spin");
        Text.setProperty("iniKey", "Text");
        for (QWidget* W : std::initializer_list<QWidget*>{&Mode, &Edit, &Pick, &Spin, &Text}) W->setParent(&Form);
        Set.SetIniFile(&Ini);
        Set.BindForm(&Form);
        connect();
    }
    void connect() {
        QObject::connect(&Set, &TVelkor::Changed, &Set, [this] {
            ++Changes;
            ApplyOn = Set.HasChanged();
        });
    }
    // Everything a query could disturb, as text.
    QString State() const {
        QString Out;
        for (const QRadioButton* R : Mode.findChildren<QRadioButton*>()) Out += R->isChecked() ? "1" : "0";
        return Out + '|' + Edit.currentText() + '@' + QString::number(Edit.lineEdit()->cursorPosition()) + '|' +
               Pick.currentText() + '|' + QString::number(Spin.value()) + '|' + Text.toPlainText();
    }
    void OtherWrites(const QByteArray& ABytes) {
        TIniFile Other(Path("s.ini"));
        for (const QByteArray& Line : ABytes.split('\n'))
            if (const qsizetype Eq = Line.indexOf('='); Eq > 0)
                Other.WriteString("Main", QString::fromUtf8(Line.left(Eq)), QString::fromUtf8(Line.mid(Eq + 1)));
    }

    TIniFile Ini{FDir.filePath("s.ini")};
    QWidget Form;
    QGroupBox Mode;
    QComboBox Edit, Pick;
    QSpinBox Spin;
    QPlainTextEdit Text;
    TVelkor Set;
    int Changes = 0;
    bool ApplyOn = false;
};

}  // namespace

TEST_F(DialogQueriesTest, QueriesNeitherTouchTheControlsNorEmit) {
    // What another program stores after the load, so that the queries have to
    // work out what each text would show.
    const QByteArray Others[] = {"Mode=optB", "Pick=green", "Pick=nothing", "Spin=500", "Edit=beta",
                                 "Text=a\\nb", "Mode=none"};
    for (const QByteArray& Other : Others) {
        QFile::remove(Path("s.ini"));
        Set.LoadParams();
        OtherWrites(Other);
        const QString Before = State();
        const int ChangesBefore = Changes;
        const bool HasChanged = Set.HasChanged();
        Set.IsDefault();
        EXPECT_EQ(State(), Before) << Other.constData();
        EXPECT_EQ(Changes, ChangesBefore) << Other.constData();
        // Text that shows as what the control shows already is no change.
        EXPECT_EQ(HasChanged, Other != "Pick=nothing" && Other != "Mode=none") << Other.constData();
    }
}

TEST_F(DialogQueriesTest, ARadioButtonAsTheFirstChangeEmitsChangedOnce) {
    Set.LoadParams();
    Mode.findChild<QRadioButton*>("optB")->click();
    EXPECT_EQ(Changes, 1);
    EXPECT_TRUE(ApplyOn);
    Mode.findChild<QRadioButton*>("optA")->click();
    EXPECT_EQ(Changes, 2);
}

TEST_F(DialogQueriesTest, TypingIntoAnEditableComboBoxKeepsTheCursor) {
    WriteBytes(Path("s.ini"), "[Main]\nEdit=alpha\n");
    Set.LoadParams();
    Edit.lineEdit()->setCursorPosition(2);
    QTest::keyClicks(Edit.lineEdit(), "XY");
    EXPECT_EQ(Edit.currentText(), "alXYpha");
    EXPECT_TRUE(ApplyOn);
    EXPECT_EQ(Changes, 2);
}

TEST_F(DialogStateTest, WhatAControlCutsOnLoadIsNoChangeAndIsNeverSaved) {
    QLineEdit Short, Long;
    Short.setMaxLength(4);
    Set.Binding(&Short, "Short")->SetDefaultString("");
    Set.Binding(&Long, "Long")->SetDefaultString("");
    Spin.setRange(0, 99);
    const QByteArray Big(40000, 'x');
    // A stored "yes" that the box would write as 1, 500 that the spin box
    // would write as 99, and texts longer than the edits hold.
    const QByteArray Stored = "[Main]\nName=alice\nTls=yes\nLevel=500\nShort=123456\nLong=" + Big + "\n";
    WriteBytes(File(), Stored);
    Set.LoadParams();
    EXPECT_EQ(Short.text(), "1234");
    EXPECT_EQ(Long.text().size(), 32767);
    EXPECT_EQ(Spin.value(), 99);
    EXPECT_FALSE(Set.HasChanged());
    Set.SaveParams();
    // Nothing changed: nothing is written, not even the key the file lacks.
    EXPECT_EQ(ReadBytes(File()), Stored);
    EXPECT_FALSE(Set.HasChanged());

    Short.setText("98");  // the user's change is written, as always
    Set.SaveParams();
    EXPECT_EQ(Ini.ReadString("Main", "Short", ""), "98");
    EXPECT_EQ(Ini.ReadString("Main", "Level", ""), "500");
}

TEST_F(DialogStateTest, AFileDeletedWhileTheDialogIsOpenGetsEveryValueBack) {
    WriteBytes(File(), "[Main]\nName=alice\nPort=1\nTls=1\nLevel=7\n");
    Set.LoadParams();
    ASSERT_TRUE(QFile::remove(File()));
    Name.setText("bob");
    Set.SaveParams();
    EXPECT_EQ(ReadBytes(File()), "[Main]\nName=bob\nPort=1\nTls=1\nLevel=7\n");
    EXPECT_FALSE(Set.HasChanged());
}

TEST_F(DialogStateTest, AValueNobodyChangedNeverBlocksTheSave) {
    QLineEdit Odd;
    Set.Binding(&Odd, "a=b")->SetDefaultString("x");  // a key no file can hold
    Set.LoadParams();
    Name.setText("bob");
    Set.SaveParams();
    Set.SaveParams();
    EXPECT_EQ(Ini.ReadString("Main", "Name", ""), "bob");
    Odd.setText("y");  // now someone asks for it: refused
    EXPECT_THROW(Set.SaveParams(), EIniFileException);
}

TEST_F(DialogStateTest, FollowingLeavesTheControlsAloneWhileTheFileCannotBeRead) {
    WriteBytes(File(), "[Main]\nName=alice\nPort=1\n");
    Set.LoadParams();
    Set.SetFollowFile(true);
    ASSERT_TRUE(QFile::remove(File()));
    ASSERT_EQ(mkfifo(QFile::encodeName(File()).constData(), 0600), 0);
    QTest::qWait(400);
    EXPECT_EQ(Name.text(), "alice");
    EXPECT_EQ(Port.text(), "1");
}

namespace {

// One edit following a file in a folder of its own, under a scratch root.
class FollowingTest : public ::testing::Test {
protected:
    // Makes the file's folder and the file, loads it and follows it.
    void Follow(const QString& AFile) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(AFile).path()));
        WriteBytes(AFile, "[Main]\nName=a\n");
        Ini = std::make_unique<TIniFile>(AFile);
        Set.SetIniFile(Ini.get());
        Set.Binding(&Name, "Name")->SetDefaultString("");
        Set.LoadParams();
        Set.SetFollowFile(true);
    }
    bool Shows(const char* AText) { return QTest::qWaitFor([&] { return Name.text() == AText; }, 1500); }

    QTemporaryDir Root;
    QLineEdit Name;
    std::unique_ptr<TIniFile> Ini;
    TVelkor Set;  // freed first
};

}  // namespace

TEST_F(FollowingTest, KeepsOnAfterTheFolderOrALinkChanges) {
    const QString Folder = Root.filePath("conf"), File = Folder + "/s.ini";
    Follow(File);

    // Renamed away, made anew.
    ASSERT_TRUE(QDir(Root.path()).rename("conf", "old"));
    QTest::qWait(200);
    ASSERT_TRUE(QDir().mkpath(Folder));
    WriteBytes(File, "[Main]\nName=b\n");
    EXPECT_TRUE(Shows("b")) << Name.text().toStdString();
    // Deleted, made anew, two levels down.
    ASSERT_TRUE(QDir(Folder).removeRecursively());
    QTest::qWait(200);
    ASSERT_TRUE(QDir().mkpath(Folder));
    WriteBytes(File, "[Main]\nName=c\n");
    EXPECT_TRUE(Shows("c")) << Name.text().toStdString();
    // A link pointed at another file, which then changes.
    WriteBytes(Root.filePath("one.ini"), "[Main]\nName=d\n");
    WriteBytes(Root.filePath("two.ini"), "[Main]\nName=e\n");
    ASSERT_TRUE(QFile::remove(File));
    ASSERT_TRUE(QFile::link(Root.filePath("one.ini"), File));
    EXPECT_TRUE(Shows("d")) << Name.text().toStdString();
    ASSERT_TRUE(QFile::remove(File));
    ASSERT_TRUE(QFile::link(Root.filePath("two.ini"), File));
    EXPECT_TRUE(Shows("e")) << Name.text().toStdString();
    {
        QFile Two(Root.filePath("two.ini"));
        ASSERT_TRUE(Two.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Two.write("[Main]\nName=f\n");
    }
    EXPECT_TRUE(Shows("f")) << Name.text().toStdString();
}

TEST_F(FollowingTest, ABusyFolderDoesNotStarveIt) {
    const QString File = Root.filePath("s.ini");
    Follow(File);
    // A neighbour saved every 50 ms, for longer than following may wait.
    QTimer Neighbour;
    int Saves = 0;
    TIniFile Other(Root.filePath("other.ini"));
    QObject::connect(&Neighbour, &QTimer::timeout,
                     [&] { Other.WriteString("Main", "Saves", QString::number(++Saves)); });
    Neighbour.start(50);
    QTest::qWait(200);
    TIniFile(File).WriteString("Main", "Name", "b");
    QElapsedTimer Since;
    Since.start();
    ASSERT_TRUE(Shows("b"));
    EXPECT_LT(Since.elapsed(), 1500);
    EXPECT_GE(Saves, 4);  // the neighbour was busy all along
}

namespace {

// A state the file is put in where following cannot read it, and the way
// back to a readable file holding Name=b.
struct TWayBack {
    const char* Name;
    std::function<void(const QString&)> Leave;
    std::function<void(const QString&)> Back;
};

void WriteInPlace(const QString& AFile, const QByteArray& ABytes) {
    QFile F(AFile);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));  // the same inode
    F.write(ABytes);
}

void Chmod(const QString& AFile, mode_t AMode) { ASSERT_EQ(::chmod(QFile::encodeName(AFile).constData(), AMode), 0); }

}  // namespace

TEST_F(FollowingTest, GoesOnAfterTheFileWasUnreadableMissingOrNoFile) {
    const QByteArray B = "[Main]\nName=b\n";
    const std::vector<TWayBack> Cases = {
        {"mode 0, back to 0644, written in place", [](auto& F) { Chmod(F, 0); },
         [&](auto& F) { Chmod(F, 0644); WriteInPlace(F, B); }},
        {"mode 0, replaced by rename", [](auto& F) { Chmod(F, 0); },
         [&](auto& F) { WriteBytes(F + ".new", B); ASSERT_TRUE(QFile::remove(F)); ASSERT_TRUE(QFile::rename(F + ".new", F)); }},
        {"deleted, written anew", [](auto& F) { ASSERT_TRUE(QFile::remove(F)); }, [&](auto& F) { WriteBytes(F, B); }},
        {"a FIFO in its place, then a file",
         [](auto& F) { ASSERT_TRUE(QFile::remove(F)); ASSERT_EQ(mkfifo(QFile::encodeName(F).constData(), 0600), 0); },
         [&](auto& F) { ASSERT_TRUE(QFile::remove(F)); WriteBytes(F, B); }},
        {"a folder in its place, then a file",
         [](auto& F) { ASSERT_TRUE(QFile::remove(F)); ASSERT_TRUE(QDir().mkdir(F)); },
         [&](auto& F) { ASSERT_TRUE(QDir().rmdir(F)); WriteBytes(F, B); }},
        {"its folder mode 0, back to 0755, written in place", [](auto& F) { Chmod(QFileInfo(F).path(), 0); },
         [&](auto& F) { Chmod(QFileInfo(F).path(), 0755); WriteInPlace(F, B); }},
    };
    for (const TWayBack& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString File = Root.filePath(QStringLiteral("c%1/s.ini").arg(&Case - Cases.data()));
        Follow(File);
        QTest::qWait(300);  // until following has settled
        Case.Leave(File);
        QTest::qWait(300);  // following has looked at it meanwhile
        EXPECT_EQ(Name.text(), "a");
        Case.Back(File);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Name.text() == "b"; }, 2500)) << Name.text().toStdString();
        Set.SetFollowFile(false);
    }
}

namespace {

// One move a user or a sync tool makes around a followed file, as the steps
// of a shell script, paths relative to a scratch root. The file is
// p/conf/s.ini; the last step writes the new value.
struct TMoveCase {
    const char* Name;
    std::vector<std::pair<char, QString>> Steps;  // 'r' rename "from>to", 'm' make the folder, 'w' write the file
};

}  // namespace

TEST(FollowingMovesTest, EachMoveIsFollowedWithinASecond) {
    const QString File = "p/conf/s.ini";
    const std::vector<TMoveCase> Cases = {
        {"folder renamed away, a new one made", {{'r', "p/conf>p/conf.old"}, {'m', "p/conf"}, {'w', File}}},
        {"folder renamed away and back", {{'r', "p/conf>p/conf.old"}, {'r', "p/conf.old>p/conf"}, {'w', File}}},
        {"file renamed away and back", {{'r', "p/conf/s.ini>p/conf/s.old"}, {'r', "p/conf/s.old>p/conf/s.ini"}, {'w', File}}},
        {"file renamed away, a new one written", {{'r', "p/conf/s.ini>p/conf/s.old"}, {'w', File}}},
        {"parent renamed away, a new one made", {{'r', "p>p.old"}, {'m', "p/conf"}, {'w', File}}},
        {"parent renamed away and back", {{'r', "p>p.old"}, {'r', "p.old>p"}, {'w', File}}},
    };
    // At once, as a script runs them, and with the program looking between steps.
    for (const int Pause : {0, 200})
        for (const TMoveCase& Case : Cases) {
            SCOPED_TRACE(std::string(Case.Name) + (Pause ? ", with pauses" : ", at once"));
            QTemporaryDir Root;
            QDir At(Root.path());
            ASSERT_TRUE(At.mkpath("p/conf"));
            WriteBytes(At.filePath(File), "[Main]\nName=a\n");
            TIniFile Ini(At.filePath(File));
            QLineEdit Name;
            TVelkor Set;
            Set.SetIniFile(&Ini);
            Set.Binding(&Name, "Name")->SetDefaultString("");
            Set.LoadParams();
            Set.SetFollowFile(true);
            QTest::qWait(300);  // until following has settled
            for (const auto& [Kind, Arg] : Case.Steps) {
                if (Kind == 'r') {
                    const QStringList FromTo = Arg.split('>');
                    ASSERT_TRUE(At.rename(FromTo[0], FromTo[1])) << Arg.toStdString();
                } else if (Kind == 'm') {
                    ASSERT_TRUE(At.mkpath(Arg));
                } else {
                    WriteBytes(At.filePath(Arg), "[Main]\nName=b\n");
                }
                if (Pause) QTest::qWait(Pause);
            }
            EXPECT_TRUE(QTest::qWaitFor([&] { return Name.text() == "b"; }, 1500)) << Name.text().toStdString();
            Set.SetIniFile(nullptr);
        }
}

TEST_F(DialogStateTest, HasChangedAndIsDefaultAreNotifyingProperties) {
    // Read through the meta-object, as QML or a property binding reads them.
    const auto Property = [this](const char* AName) { return Set.property(AName).toBool(); };
    WriteBytes(File(), "[Main]\nName=alice\nPort=1\nTls=1\nLevel=7\n");
    Set.LoadParams();
    QSignalSpy Changed(&Set, &TVelkor::hasChangedChanged);
    QSignalSpy Default(&Set, &TVelkor::isDefaultChanged);
    EXPECT_FALSE(Property("hasChanged"));
    EXPECT_FALSE(Property("isDefault"));

    Name.setText("bob");  // a change: told once
    Name.setText("carol");  // still changed: nothing new to tell
    EXPECT_EQ(Changed.count(), 1);
    EXPECT_TRUE(Property("hasChanged"));
    Name.setText("alice");  // back to what a load shows
    EXPECT_EQ(Changed.count(), 2);
    EXPECT_FALSE(Property("hasChanged"));

    Set.RestoreDefaults();  // every default shown, none of them stored
    EXPECT_TRUE(Property("isDefault"));
    EXPECT_TRUE(Property("hasChanged"));
    EXPECT_EQ(Default.count(), 1);
    EXPECT_EQ(Changed.count(), 3);
    Set.SaveParams();  // saved: nothing changed any more
    EXPECT_FALSE(Property("hasChanged"));
    EXPECT_EQ(Changed.count(), 4);
    Set.Binding(new QLineEdit(&Name), "Extra")->SetDefaultString("x");  // a new key shows no default
    EXPECT_FALSE(Property("isDefault"));
    EXPECT_EQ(Default.count(), 2);
}

TEST_F(DialogStateTest, ReadersAndQueriesWorkOnConstObjects) {
    WriteBytes(File(), "[Main]\nName=alice\nPort=42\nTls=1\n");
    Set.LoadParams();
    const TVelkor& View = Set;
    const TParam& Port = *View["Port"];
    const TParam& Tls = *View["Tls"];
    EXPECT_EQ(Port.AsInteger(), 42);
    EXPECT_EQ(Port.AsString(), "42");
    EXPECT_TRUE(Tls.AsBoolean());
    EXPECT_FALSE(View.HasChanged());
    const TIniFile& File = Ini;
    EXPECT_EQ(File.ReadString("Main", "Name", ""), "alice");
    EXPECT_EQ(File.ReadInteger("Main", "Port", 0), 42);
    EXPECT_TRUE(File.ReadBool("Main", "Tls", false));
    EXPECT_TRUE(File.ValueExists("Main", "Name"));
    EXPECT_TRUE(File.SectionExists("Main"));
    EXPECT_EQ(File.ReadSections(), QStringList{"Main"});
    EXPECT_EQ(File.ReadSection("Main"), (QStringList{"Name", "Port", "Tls"}));
}
