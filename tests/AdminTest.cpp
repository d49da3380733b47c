// Administrators' defaults and locks from a system file beneath the user's,
// as the generated class and the dialog see them (the Qt Quick page's twin
// is in the Qt Quick tests), on the files of helpers/AdminFiles.h.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>
#include <velkor/uVelkor.h>

#include "AdminSettings.h"
#include "TestSupport.h"
#include "helpers/AdminFiles.h"
#include "ui_Admin.h"

namespace {

class AdminTest : public ScratchFolder {
protected:
    void SetUp() override {
        WriteBytes(Path("user.ini"), admin::csUser);
        WriteBytes(Path("sys.ini"), admin::csLocked);
        Ini = std::make_unique<TIniFile>(Path("user.ini"));
        Ini->SetSystemFiles({Path("sys.ini")});
    }
    std::unique_ptr<TIniFile> Ini;
};

TEST_F(AdminTest, GeneratedClassReadsUserThenSystemThenFormAndRefusesLockedKeys) {
    AdminSettings Class(Ini.get());
    EXPECT_EQ(Class.Server(), "user.example");
    EXPECT_EQ(Class.Port(), 8443);  // locked: the user's 1234 does not count
    EXPECT_TRUE(Class.Tls());
    EXPECT_EQ(Class.Channel(), "beta");
    EXPECT_TRUE(Class.IsPortLocked());
    EXPECT_TRUE(Class.IsTlsLocked());
    EXPECT_FALSE(Class.IsServerLocked());
    EXPECT_FALSE(Class.IsChannelLocked());
    const auto E = ExpectIniError([&] { Class.SetPort(1); }, ieLocked, Ini->FilePath());
    ASSERT_TRUE(E);
    EXPECT_TRUE(E->Message().contains("Main/Port")) << E->what();
    Class.SetServer("other.example");
    EXPECT_EQ(ReadBytes(Path("user.ini")), "[Main]\nServer=other.example\nPort=1234\n");

    WriteBytes(Path("sys.ini"), admin::csRelocked);
    EXPECT_FALSE(Class.IsPortLocked());
    EXPECT_EQ(Class.Port(), 1234);
    EXPECT_FALSE(Class.Tls());  // nobody sets it now: the form's default
    EXPECT_TRUE(Class.IsChannelLocked());
    ExpectIniError([&] { Class.SetChannel("stable"); }, ieLocked, Ini->FilePath());
    // Without system files, the form's defaults.
    Ini->SetSystemFiles({});
    EXPECT_EQ(Class.Channel(), "stable");
    EXPECT_FALSE(Class.IsChannelLocked());
}

TEST_F(AdminTest, DialogDisablesLockedControlsAndShowsAdministratorsDefaults) {
    QWidget Window;
    Ui::Admin F;
    F.setupUi(&Window);
    F.cbTls->setEnabled(false);  // the program's own choice
    TVelkor Set;
    Set.SetIniFile(Ini.get());
    Set.BindForm(&Window);
    Set.LoadParams();

    // Port locked over the user's 1234, with its label; the channel the
    // administrator's default.
    EXPECT_EQ(F.leServer->text(), "user.example");
    EXPECT_EQ(F.sbPort->value(), 8443);
    EXPECT_FALSE(F.sbPort->isEnabled());
    EXPECT_FALSE(F.lbPort->isEnabled());
    EXPECT_TRUE(Set["Port"]->IsLocked());
    EXPECT_TRUE(F.cbTls->isChecked());
    EXPECT_TRUE(Set["Tls"]->IsLocked());
    EXPECT_TRUE(F.leServer->isEnabled() && F.lbServer->isEnabled());
    EXPECT_FALSE(Set["Server"]->IsLocked());
    EXPECT_TRUE(F.rbBeta->isChecked());
    EXPECT_TRUE(F.rbStable->isEnabled() && F.rbBeta->isEnabled());
    EXPECT_FALSE(Set.HasChanged());
    EXPECT_FALSE(Set.IsDefault());  // the server is not the administrator's

    // Code sets a locked control: it shows, nothing counts or is written.
    F.sbPort->setValue(9000);
    EXPECT_FALSE(Set.HasChanged());
    F.leServer->setText("typed.example");
    EXPECT_TRUE(Set.HasChanged());
    Set.SaveParams();
    // Neither the locked keys nor the channel's default are written.
    EXPECT_EQ(ReadBytes(Path("user.ini")), "[Main]\nServer=typed.example\nPort=1234\n");

    Set.RestoreDefaults();
    EXPECT_EQ(F.leServer->text(), "admin.example");
    EXPECT_EQ(F.sbPort->value(), 9000);  // a locked control keeps what it shows
    EXPECT_TRUE(F.rbBeta->isChecked());
    EXPECT_TRUE(Set.IsDefault());
    // At the form's own default but not at the administrator's: changed.
    F.rbStable->setChecked(true);
    EXPECT_FALSE(Set.IsDefault());
    F.rbBeta->setChecked(true);
    // Without defaults written, the administrator's default removes the
    // user's key.
    Set.SetWriteDefaults(false);
    Set.SaveParams();
    EXPECT_EQ(ReadBytes(Path("user.ini")), "[Main]\nPort=1234\n");

    // The administrator frees the port and Tls and locks the channel.
    WriteBytes(Path("sys.ini"), admin::csRelocked);
    Set.LoadParams();
    EXPECT_TRUE(F.sbPort->isEnabled() && F.lbPort->isEnabled());
    EXPECT_FALSE(Set["Port"]->IsLocked());
    EXPECT_EQ(F.sbPort->value(), 1234);
    EXPECT_FALSE(F.cbTls->isEnabled());  // as the program left it
    EXPECT_FALSE(F.cbTls->isChecked());
    EXPECT_FALSE(F.rbStable->isEnabled() || F.rbBeta->isEnabled());
    EXPECT_TRUE(F.gbChannel->isEnabled());
    EXPECT_TRUE(Set["Channel"]->IsLocked());
    EXPECT_TRUE(F.rbBeta->isChecked());
    EXPECT_EQ(F.leServer->text(), "admin.example");
    // With defaults written, the form's own default is written as ever, the
    // administrator's default the server shows is not, and one the user set is.
    Set.SetWriteDefaults(true);
    F.sbPort->setValue(443);
    Set.SaveParams();
    EXPECT_EQ(ReadBytes(Path("user.ini")), "[Main]\nPort=443\nTls=0\n");

    // Bound anew, a locked control is released: its buttons are enabled.
    Set["Channel"]->Binding(F.gbChannel, "Channel2");
    EXPECT_TRUE(F.rbStable->isEnabled() && F.rbBeta->isEnabled());
    EXPECT_FALSE(Set["Channel2"]->IsLocked());
}

// A checkable group box enables its children as it is ticked again; a
// locked control in it stays disabled, and the free one beside it follows it.
TEST_F(AdminTest, LockOutlastsACheckableGroupBoxTickedAgain) {
    QWidget Window;
    auto* Box = new QGroupBox(&Window);
    Box->setCheckable(true);
    auto* Locked = new QSpinBox(Box);
    Locked->setMaximum(65535);
    auto* Free = new QLineEdit(Box);
    TVelkor Set;
    Set.SetIniFile(Ini.get());
    Set.Binding(Locked, "Port");
    Set.Binding(Free, "Server")->SetDefaultString("form.example");
    Set.LoadParams();
    ASSERT_TRUE(Set["Port"]->IsLocked());
    for (const bool Ticked : {false, true, false, true}) {
        Box->setChecked(Ticked);
        EXPECT_FALSE(Locked->isEnabled()) << "ticked " << Ticked;
        EXPECT_EQ(Free->isEnabled(), Ticked);
    }
    // Freed while the box is off, it follows the box again.
    WriteBytes(Path("sys.ini"), admin::csRelocked);
    Box->setChecked(false);
    Set.LoadParams();
    EXPECT_FALSE(Locked->isEnabled());
    Box->setChecked(true);
    EXPECT_TRUE(Locked->isEnabled());
}

// The program's own rule enabling a control (toggled -> setEnabled) does not
// free a locked one; once the lock ends, the program's last wish holds.
TEST_F(AdminTest, LockHoldsAgainstTheProgramsOwnEnabling) {
    QWidget Window;
    auto* Proxy = new QCheckBox(&Window);
    auto* Port = new QSpinBox(&Window);
    Port->setMaximum(65535);
    auto* PortLabel = new QLabel("&Port", &Window);
    PortLabel->setBuddy(Port);
    QObject::connect(Proxy, &QCheckBox::toggled, Port, &QWidget::setEnabled);
    QObject::connect(Proxy, &QCheckBox::toggled, PortLabel, &QWidget::setEnabled);
    Port->setEnabled(false);
    PortLabel->setEnabled(false);
    TVelkor Set;
    Set.SetIniFile(Ini.get());
    Set.Binding(Port, "Port");
    Set.LoadParams();
    ASSERT_TRUE(Set["Port"]->IsLocked());
    for (const bool Checked : {true, false, true}) {
        Proxy->setChecked(Checked);
        EXPECT_FALSE(Port->isEnabled()) << "proxy " << Checked;
        EXPECT_FALSE(PortLabel->isEnabled()) << "proxy " << Checked;
    }
    WriteBytes(Path("sys.ini"), admin::csRelocked);
    Set.LoadParams();
    EXPECT_TRUE(Port->isEnabled());
    EXPECT_TRUE(PortLabel->isEnabled());
}

// A set that goes while a key is locked gives its controls back as it found
// them: one it disabled is enabled, one the program disabled stays so.
TEST_F(AdminTest, ASetGoneGivesBackTheControlsItLocked) {
    QWidget Window;
    auto* Port = new QSpinBox(&Window);
    Port->setMaximum(65535);
    auto* Label = new QLabel("&Port", &Window);
    Label->setBuddy(Port);
    auto* Tls = new QCheckBox(&Window);
    Tls->setEnabled(false);
    {
        TVelkor Set;
        Set.SetIniFile(Ini.get());
        Set.Binding(Port, "Port");
        Set.Binding(Tls, "Tls");
        Set.LoadParams();
        ASSERT_TRUE(Set["Port"]->IsLocked());
        ASSERT_TRUE(Set["Tls"]->IsLocked());
        EXPECT_FALSE(Port->isEnabled());
        EXPECT_FALSE(Label->isEnabled());
    }
    EXPECT_TRUE(Port->isEnabled());
    EXPECT_TRUE(Label->isEnabled());
    EXPECT_FALSE(Tls->isEnabled());
    // A new set that finds the key free leaves it enabled.
    WriteBytes(Path("sys.ini"), admin::csRelocked);
    TVelkor Set;
    Set.SetIniFile(Ini.get());
    Set.Binding(Port, "Port");
    Set.LoadParams();
    EXPECT_FALSE(Set["Port"]->IsLocked());
    EXPECT_TRUE(Port->isEnabled());
}

TEST_F(AdminTest, ADefaultTheAdministratorChangesMeanwhileIsNotPinnedByASave) {
    WriteBytes(Path("user.ini"), "[Main]\nPort=1234\n");
    QWidget Window;
    Ui::Admin F;
    F.setupUi(&Window);
    TVelkor Set;
    Set.SetIniFile(Ini.get());
    Set.BindForm(&Window);
    Set.LoadParams();
    ASSERT_EQ(F.leServer->text(), "admin.example");
    // While the dialog is open, the administrator moves the server and lifts
    // the locks; the untouched controls still show the old values.
    WriteBytes(Path("sys.ini"), "[Main]\nServer=moved.example\nChannel=beta\n");
    for (const bool WriteDefaults : {true, false}) {
        SCOPED_TRACE(WriteDefaults);
        Set.SetWriteDefaults(WriteDefaults);
        Set.SaveParams();
        // What the user never chose stays out of the user's file: the next
        // load shows the administrator's new server.
        const QByteArray Saved = ReadBytes(Path("user.ini"));
        EXPECT_FALSE(Saved.contains("Server")) << Saved.toStdString();
        EXPECT_FALSE(Saved.contains("Channel")) << Saved.toStdString();
        EXPECT_FALSE(Saved.contains("Tls")) << Saved.toStdString();  // its lock's value
    }
    Set.LoadParams();
    EXPECT_EQ(F.leServer->text(), "moved.example");
}

}  // namespace
