// System files beneath the user's settings file: administrators' values and
// their locks, the writes they refuse, and the listings that see them.
#include <QStandardPaths>
#include <QTemporaryDir>

#include <velkor/IniFiles.h>
#include "TestSupport.h"

namespace {

// A system file that is not there.
const QByteArray csMissing = "\x01missing";

class IniCascadeTest : public ScratchFolder {
protected:
    // Writes the user's file and the system files (most important first),
    // and gives the user's file over them.
    std::unique_ptr<TIniFile> Open(const QByteArray& AUser, const std::vector<QByteArray>& ASystem) {
        if (!AUser.isNull()) WriteBytes(Path("user.ini"), AUser);
        QStringList Files;
        for (std::size_t I = 0; I < ASystem.size(); ++I) {
            Files << Path(QStringLiteral("sys%1.ini").arg(I));
            if (ASystem[I] != csMissing) WriteBytes(Files.back(), ASystem[I]);
        }
        auto Ini = std::make_unique<TIniFile>(Path("user.ini"));
        Ini->SetSystemFiles(Files);
        return Ini;
    }
};

// The text as UTF-16LE with a byte order mark.
QByteArray Utf16(const char* AText) {
    const QString Text = QString::fromUtf8(AText);
    return QByteArray("\xff\xfe") + QByteArray(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
}

struct TCascadeCase {
    const char* Name;
    QByteArray User;
    std::vector<QByteArray> System;
    const char* Ident;  // in section S
    std::optional<QString> Reads;
    int LockedBy;  // index of the locking file, or -1
};

TEST_F(IniCascadeTest, KeysReadThroughTheSystemFilesAsKConfigAppliesThem) {
    const std::vector<TCascadeCase> Cases = {
        {"user value over the system's", "[S]\nK=u\n", {"[S]\nK=s\n"}, "K", "u", -1},
        {"system value where the user has none", "[T]\nK=u\n", {"[S]\nK=s\n"}, "K", "s", -1},
        {"neither has it", "", {"[S]\nOther=s\n"}, "K", std::nullopt, -1},
        {"more important file first", "", {"[S]\nK=a\n", "[S]\nK=b\n"}, "K", "a", -1},
        {"less important file fills in", "", {"[S]\nX=a\n", "[S]\nK=b\n"}, "K", "b", -1},
        {"section lock beats the user", "[S]\nK=u\n", {"[S][$i]\nK=s\n"}, "K", "s", 0},
        {"section lock covers keys it does not set", "[S]\nK=u\n", {"[S][$i]\nOther=s\n"}, "K", std::nullopt, 0},
        {"section lock keeps a less important value", "[S]\nK=u\n", {"[S][$i]\n", "[S]\nK=b\n"}, "K", "b", 0},
        {"key lock beats the user", "[S]\nK=u\n", {"[S]\nK[$i]=s\n"}, "K", "s", 0},
        {"key lock leaves other keys free", "[S]\nJ=u\n", {"[S]\nK[$i]=s\nJ=t\n"}, "J", "u", -1},
        {"lock in the less important file wins", "[S]\nK=u\n", {"[S]\nK=a\n", "[S]\nK[$i]=b\n"}, "K", "b", 1},
        {"section lock in the less important file", "[S]\nK=u\n", {"[S]\nK=a\n", "[S][$i]\nK=b\n"}, "K", "b", 1},
        {"more important lock keeps its own value", "", {"[S]\nK[$i]=a\n", "[S]\nK=b\n"}, "K", "a", 0},
        {"the lock's line gives the value over the file's own", "[S]\nK=u\n", {"[S]\nK=a\nK[$i]=b\n"}, "K", "b", 0},
        {"a later line cannot change what the lock froze", "[S]\nK=u\n", {"[S]\nK[$i]=b\nK=a\n"}, "K", "b", 0},
        {"lock with no value reads the default", "[S]\nK=u\n", {"[S]\nK[$i]\n"}, "K", std::nullopt, 0},
        {"lock with no value keeps a less important one", "[S]\nK=u\n", {"[S]\nK[$i]\n", "[S]\nK=b\n"}, "K", "b", 0},
        {"blanks around name and mark", "[S]\nK=u\n", {"[ S ] [$i] \n K [$i] = s \n"}, "K", "s", 0},
        {"any ASCII letter case", "[S]\nK=u\n", {"[s]\nk[$i]=s\n"}, "K", "s", 0},
        {"a mark is no name in a system file", "", {"[S]\nK[$i]=s\n"}, "K[$i]", std::nullopt, -1},
        {"other marks lock nothing", "[S]\nK=u\n", {"[S][$e]\nK=s\n"}, "K", "u", -1},
        {"user's marks are ordinary names", "[S][$i]\nK[$i]=u\n", {}, "K[$i]", "u", -1},
        {"user's section mark is only a header", "[S][$i]\nK=u\n", {"[S]\nK=s\n"}, "K", "u", -1},
        {"missing system file", "", {csMissing, "[S]\nK=b\n"}, "K", "b", -1},
        {"missing user file", QByteArray(), {"[S]\nK=s\n"}, "K", "s", -1},
        {"UTF-16 system file", "", {QByteArray("\xff\xfe[\0S\0]\0\n\0K\0=\0\xe9\0\n\0", 18)}, "K", u"\u00e9"_qs, -1},
        {"lock in a UTF-16 system file", "[S]\nK=u\n", {Utf16("[S]\nK[$i]=s\n")}, "K", "s", 0},
        {"only the first section of a name is read", "", {"[S]\nA=1\n[S][$i]\nK=s\n"}, "K", std::nullopt, -1},
    };
    for (const TCascadeCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        QFile::remove(Path("user.ini"));
        for (int I = 0; I < 2; ++I) QFile::remove(Path(QStringLiteral("sys%1.ini").arg(I)));
        auto Ini = Open(C.User, C.System);
        EXPECT_EQ(Ini->ReadValue("S", C.Ident), C.Reads);
        EXPECT_EQ(Ini->ValueExists("S", C.Ident), C.Reads.has_value());
        EXPECT_EQ(Ini->ReadString("S", C.Ident, "def"), C.Reads.value_or("def"));
        EXPECT_EQ(Ini->IsLocked("S", C.Ident), C.LockedBy >= 0);
        if (C.LockedBy >= 0) {
            const QString Locker = Ini->SystemFiles()[C.LockedBy];
            const auto E = ExpectIniError([&] { Ini->WriteString("S", C.Ident, "new"); }, ieLocked, Ini->FilePath());
            ASSERT_TRUE(E);
            EXPECT_TRUE(E->Message().contains(QStringLiteral("S/%1").arg(C.Ident))) << E->what();
            EXPECT_TRUE(E->Message().contains("locked")) << E->what();
            EXPECT_TRUE(E->Message().endsWith(Locker)) << E->what();
        }
    }
}

TEST_F(IniCascadeTest, RefusedWritesLeaveTheUserFileByteForByte) {
    const QByteArray User = "; mine\r\n[S]\r\nK = u \r\nFree=1\r\n[L]\r\nX=1\r\n";
    auto Ini = Open(User, {"[S]\nK[$i]=s\n[L][$i]\n"});
    const QString F = Ini->FilePath();
    ExpectIniError([&] { Ini->WriteString("S", "K", "v"); }, ieLocked, F);
    ExpectIniError([&] { Ini->WriteBool("s", " k ", true); }, ieLocked, F);
    ExpectIniError([&] { Ini->DeleteKey("S", "K"); }, ieLocked, F);
    ExpectIniError([&] { Ini->WriteString("L", "New", "v"); }, ieLocked, F);
    ExpectIniError([&] { Ini->DeleteKey("L", "Absent"); }, ieLocked, F);
    ExpectIniError([&] { Ini->WriteBatch({{"S", "Free", "2"}, {"L", "X", "2"}, {"T", "New", "3"}}); }, ieLocked, F);
    EXPECT_EQ(ReadBytes(F), User);
    EXPECT_EQ(Ini->ReadString("S", "Free", ""), "1");

    // What no lock covers is written as ever, and the locked lines stay.
    Ini->WriteString("S", "Free", "2");
    EXPECT_EQ(ReadBytes(F), "; mine\r\n[S]\r\nK = u \r\nFree=2\r\n[L]\r\nX=1\r\n");
    // Erasing a section takes the user's lines; the locked keys still read.
    Ini->EraseSection("S");
    EXPECT_EQ(ReadBytes(F), "; mine\r\n[L]\r\nX=1\r\n");
    EXPECT_EQ(Ini->ReadString("S", "K", "def"), "s");
    EXPECT_FALSE(Ini->ValueExists("S", "Free"));
}

TEST_F(IniCascadeTest, ListingsSeeEveryFile) {
    auto Ini = Open("[A]\nK=1\nNone\n[b]\nX=1\n",
                    {"[a]\nk=2\nSys=3\nL[$i]=4\nGone[$i]\n[C]\nY=1\n", "[B]\nZ=1\n[D]\n[A][$i]\n"});
    QStringList Sections = Ini->ReadSections();
    Sections.sort(Qt::CaseInsensitive);
    EXPECT_EQ(Sections, QStringList({"A", "b", "C", "D"}));
    EXPECT_TRUE(Ini->SectionExists("c"));
    EXPECT_TRUE(Ini->SectionExists("D"));
    EXPECT_FALSE(Ini->SectionExists("E"));
    QStringList B = Ini->ReadSection("B");
    B.sort(Qt::CaseInsensitive);
    EXPECT_EQ(B, QStringList({"X", "Z"}));
    // The section lock of the less important file freezes A as that file
    // gives it: with nothing.
    EXPECT_EQ(Ini->ReadSection("A"), QStringList());
    EXPECT_TRUE(Ini->SectionExists("A"));
    // As the more important one, the other file's values stand under its lock.
    Ini->SetSystemFiles({Path("sys1.ini"), Path("sys0.ini")});
    QStringList Keys = Ini->ReadSection("A");
    Keys.sort(Qt::CaseInsensitive);
    // "None" and "Gone" hold no value; "L" is listed without its mark.
    EXPECT_EQ(Keys, QStringList({"K", "L", "Sys"}));
    EXPECT_EQ(Ini->ReadString("A", "K", ""), "2");
    EXPECT_FALSE(Ini->ValueExists("A", "L[$i]"));
    EXPECT_TRUE(Ini->ValueExists("A", "l"));
}

TEST_F(IniCascadeTest, SystemFilesAreFollowedAndNeverWritten) {
    auto Ini = Open("[S]\nK=u\n", {csMissing});
    EXPECT_EQ(Ini->SystemFiles(), QStringList{Path("sys0.ini")});
    EXPECT_FALSE(Ini->IsLocked("S", "K"));
    Ini->WriteString("S", "J", "1");
    EXPECT_FALSE(QFileInfo::exists(Path("sys0.ini")));
    WriteBytes(Path("sys0.ini"), "[S]\nK[$i]=locked\n");
    EXPECT_TRUE(Ini->IsLocked("S", "K"));
    EXPECT_EQ(Ini->ReadString("S", "K", ""), "locked");
    // The administrator lifts the lock: a longer file, so its change shows at once.
    WriteBytes(Path("sys0.ini"), "[S]\nK=unlocked, a default\n");
    EXPECT_FALSE(Ini->IsLocked("S", "K"));
    EXPECT_EQ(Ini->ReadString("S", "K", ""), "u");
    Ini->SetSystemFiles({});
    EXPECT_EQ(Ini->SystemFiles(), QStringList());
    EXPECT_EQ(Ini->ReadString("S", "Other", "def"), "def");
}

TEST_F(IniCascadeTest, TheUsersOwnFileIsNoSystemFile) {
    // A system path that leads to the user's file (a link, or a folder in
    // $XDG_CONFIG_DIRS that is the user's own under another name): the
    // user's marks stay ordinary names, and nothing of the file is a default.
    const QByteArray User = "[S]\nK[$i]=u\n[L][$i]\nX=1\n";
    WriteBytes(Path("user.ini"), User);
    ASSERT_TRUE(QFile::link(Path("user.ini"), Path("link.ini")));
    ASSERT_TRUE(QFile::link(Folder(), Path("folder")));
    TIniFile Ini(Path("user.ini"));
    Ini.SetSystemFiles({Path("link.ini"), Path("folder/user.ini")});
    for (int Write = 0; Write < 2; ++Write) {  // and once the write replaced the file
        SCOPED_TRACE(Write);
        EXPECT_FALSE(Ini.IsLocked("S", "K"));
        EXPECT_FALSE(Ini.IsLocked("L", "X"));
        EXPECT_FALSE(Ini.ValueExists("S", "K"));
        EXPECT_EQ(Ini.ReadSection("S"), QStringList{"K[$i]"});
        ASSERT_NO_THROW(Ini.WriteString("L", "X", QString::number(Write + 2)));
        EXPECT_EQ(Ini.ReadString("L", "X", ""), QString::number(Write + 2));
    }
    // Deleted, the key reads as absent: no system file held the user's value.
    Ini.DeleteKey("L", "X");
    EXPECT_FALSE(Ini.ValueExists("L", "X"));
}

TEST(IniCascadeStandardPaths, FollowXdgConfigDirsWithoutTheWritablePlace) {
    QTemporaryDir Home, First, Second;
    const QByteArray OldDirs = qgetenv("XDG_CONFIG_DIRS"), OldHome = qgetenv("XDG_CONFIG_HOME");
    // The user's own folder, spelled otherwise, is no system place.
    // Empty and relative entries are no places at all.
    const QString Dirs =
        QStringList{"", First.path(), Home.path() + u'/', "relative/etc", Second.path(), Home.path() + "/x/..", ""}.join(u':');
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(Dirs));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Home.path()));
    const QStringList Paths = TIniFile::StandardSystemPaths("app.ini");
    const QString User = TIniFile::StandardPath("app.ini");
    qputenv("XDG_CONFIG_DIRS", OldDirs);
    qputenv("XDG_CONFIG_HOME", OldHome);
    ASSERT_EQ(Paths.size(), 2) << Paths.join(u' ').toStdString();
    // The same place under each folder as the user's file under its own.
    const QString Relative = User.mid(Home.path().size());
    ASSERT_TRUE(User.startsWith(Home.path())) << User.toStdString();
    EXPECT_EQ(Paths[0], First.path() + Relative);
    EXPECT_EQ(Paths[1], Second.path() + Relative);
}

TEST(IniCascadeStandardPaths, WithNoFoldersGivenTheyAreEtcXdg) {
    const QByteArray OldDirs = qgetenv("XDG_CONFIG_DIRS");
    qputenv("XDG_CONFIG_DIRS", "");
    const QStringList Paths = TIniFile::StandardSystemPaths("app.ini");
    qputenv("XDG_CONFIG_DIRS", OldDirs);
    ASSERT_EQ(Paths.size(), 1);
    EXPECT_TRUE(Paths[0].startsWith("/etc/xdg/")) << Paths[0].toStdString();
    EXPECT_TRUE(Paths[0].endsWith("/app.ini")) << Paths[0].toStdString();
}

}  // namespace
