// What a settings dialog asks of its parameter set: the Changed, Saved and
// FileChanged signals, HasChanged and IsDefault, RestoreDefaults, and
// following the file as other programs change it.
#include <QComboBox>
#include <QProcess>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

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
    Name.setText("a\nb");  // refused: a line break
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
