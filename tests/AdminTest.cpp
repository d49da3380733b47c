// Administrators' defaults and locks from a system file beneath the user's,
// as the generated class and the dialog see them (the Qt Quick page's twin
// is in the Qt Quick tests), on the files of helpers/AdminFiles.h.
#include <QWidget>

#include "AdminSettings.h"
#include "TestSupport.h"
#include "helpers/AdminFiles.h"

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

}  // namespace
