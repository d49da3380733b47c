// The settings file against the file system: permissions, symlinks, folders
// that cannot take the file, files that cannot be read.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <sys/stat.h>

#include <velkor/IniFiles.h>
#include "TestSupport.h"

using namespace velkor;

namespace {

class IniFileTest : public ScratchFolder {
protected:
    QString File() const { return Path("s.ini"); }

    // The write must fail with the documented message and change nothing.
    void ExpectWriteFails(TIniFile& AIni, const QString& AShownPath) {
        try {
            AIni.WriteString("Main", "K", "v");
            ADD_FAILURE() << "write to " << AShownPath.toStdString() << " succeeded";
        } catch (const EIniFileException& E) {
            EXPECT_TRUE(E.Message().startsWith("Unable to write to " + AShownPath)) << E.what();
        }
    }
};

mode_t ModeOf(const QString& APath) {
    struct stat St;
    return ::stat(QFile::encodeName(APath).constData(), &St) == 0 ? St.st_mode & 07777 : 0;
}

}  // namespace

TEST_F(IniFileTest, RelativePathsResolveAgainstTheCurrentFolder) {
    const QString Old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Folder()));
    TIniFile Ini("./Velkors.ini");
    ASSERT_TRUE(QDir::setCurrent(Old));
    EXPECT_EQ(Ini.FileName(), "./Velkors.ini");
    Ini.WriteString("Main", "K", "v");
    EXPECT_EQ(ReadBytes(Path("Velkors.ini")), "[Main]\nK=v\n");
}

TEST_F(IniFileTest, WritesKeepPermissionsAndLeaveNoTemporaries) {
    WriteBytes(File(), "[M]\nK=1\n");
    ASSERT_EQ(::chmod(QFile::encodeName(File()).constData(), 0640), 0);
    TIniFile Ini(File());
    Ini.WriteString("M", "K", "2");
    EXPECT_EQ(ModeOf(File()), 0640u);
    EXPECT_EQ(QDir(Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"s.ini"});
}

TEST_F(IniFileTest, NewFilesFollowTheUmask) {
    const mode_t Old = ::umask(027);
    TIniFile Ini(File());
    Ini.WriteString("M", "K", "1");
    ::umask(Old);
    EXPECT_EQ(ModeOf(File()), 0640u);
}

TEST_F(IniFileTest, ASymlinkedFileStaysASymlink) {
    ASSERT_TRUE(QDir(Folder()).mkdir("real"));
    WriteBytes(Path("real/target.ini"), "[M]\nK=1\n");
    ASSERT_TRUE(QFile::link("real/target.ini", Path("link.ini")));  // relative link
    TIniFile Ini(Path("link.ini"));
    EXPECT_EQ(Ini.ReadString("M", "K", ""), "1");
    Ini.WriteString("M", "K", "2");
    EXPECT_TRUE(QFileInfo(Path("link.ini")).isSymLink());
    EXPECT_EQ(ReadBytes(Path("real/target.ini")), "[M]\nK=2\n");
    // A dangling link gets its target created.
    ASSERT_TRUE(QFile::link(Path("real/new.ini"), Path("dangling.ini")));
    TIniFile Dangling(Path("dangling.ini"));
    Dangling.WriteString("M", "K", "3");
    EXPECT_TRUE(QFileInfo(Path("dangling.ini")).isSymLink());
    EXPECT_EQ(ReadBytes(Path("real/new.ini")), "[M]\nK=3\n");
}

TEST_F(IniFileTest, MissingFolderGivesTheError) {
    TIniFile Ini(Path("no/such/folder/s.ini"));
    EXPECT_EQ(Ini.ReadString("M", "K", "d"), "d");
    ExpectWriteFails(Ini, Path("no/such/folder/s.ini"));
    EXPECT_FALSE(QFileInfo::exists(Path("no")));
}

TEST_F(IniFileTest, UnwritableFolderGivesTheError) {
    // Even root cannot create files in /proc, so this holds in CI as well.
    TIniFile Ini("/proc/velkor-test.ini");
    ExpectWriteFails(Ini, "/proc/velkor-test.ini");
}

TEST_F(IniFileTest, AFolderInPlaceOfTheFileReadsAsDefaultsAndIsNeverReplaced) {
    ASSERT_TRUE(QDir(Folder()).mkdir("s.ini"));
    TIniFile Ini(File());
    EXPECT_EQ(Ini.ReadString("M", "K", "d"), "d");
    ExpectWriteFails(Ini, File());
    EXPECT_TRUE(QFileInfo(File()).isDir());
}

TEST_F(IniFileTest, DiskFullFailsAndKeepsTheOldFile) {
    const QByteArray Before = "[Main]\nOld=1\n";
    WriteBytes(File(), Before);
    QProcess Helper;
    Helper.start(VELKOR_INI_HELPER, {"write-limited", File(), "4096", "100000"});
    ASSERT_TRUE(Helper.waitForFinished(30000));
    EXPECT_EQ(Helper.exitCode(), 0) << Helper.readAllStandardError().toStdString();
    EXPECT_TRUE(Helper.readAllStandardOutput().startsWith("Unable to write to " + QFile::encodeName(File())));
    EXPECT_EQ(ReadBytes(File()), Before);
    EXPECT_EQ(QDir(Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"s.ini"});
}

TEST_F(IniFileTest, ALockHeldPastTheTimeoutFailsTheWrite) {
    const QByteArray Before = "[Main]\nK=1\n";
    WriteBytes(File(), Before);
    QProcess Holder;
    Holder.start(VELKOR_INI_HELPER, {"hold-lock", Folder(), "3000"});
    ASSERT_TRUE(Holder.waitForReadyRead(10000));
    ASSERT_EQ(Holder.readLine().trimmed(), "locked");
    TIniFile Ini(File());
    Ini.SetLockTimeout(200);
    ExpectWriteFails(Ini, File());
    EXPECT_EQ(ReadBytes(File()), Before);
    Holder.kill();  // the kernel drops its lock with it
    Holder.waitForFinished();
    Ini.WriteString("Main", "K", "2");
    EXPECT_EQ(ReadBytes(File()), "[Main]\nK=2\n");
}
