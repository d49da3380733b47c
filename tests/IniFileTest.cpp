// The settings file against the file system: permissions, symlinks, folders
// that cannot take the file, files that cannot be read.
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <velkor/IniFiles.h>
#include <velkor/uVelkor.h>
#include "FileStore.h"
#include "TestSupport.h"

using namespace velkor;

namespace {

// Drives TIniFile against real files in a scratch folder and checks both what it answers and what
// is left on disk. A test typically puts a file, link, folder or device in place, opens a TIniFile
// on it, writes, and then compares bytes, mode bits or the folder's listing. Where a write must
// fail, ExpectWriteFails or ExpectRefused matches the kind and path of the exception, and the test
// then looks for the old content. Two tests start a helper program, one for a lock held by another
// process and one for a write that runs out of room. Steps that need root check geteuid first.
class IniFileTest : public ScratchFolder {
protected:
    QString File() const { return Path("s.ini"); }

    // The write must fail with the documented message and change nothing.
    void ExpectWriteFails(TIniFile& AIni, const QString& AShownPath, TIniError AKind = ieSystem, int AErrno = -1) {
        // The section and key are fixed, so a caller whose file already holds Main/K must store
        // something other than "v" there: a write that changes nothing is not refused and would
        // throw no error.
        const auto E = ExpectIniError([&] { AIni.WriteString("Main", "K", "v"); }, AKind, AShownPath);
        // An AErrno of -1 leaves the number unchecked, while 0 is checked like any other: the
        // tests for ieNotRegular and ieLockTimeout pass 0 to say that no system error stands
        // behind the refusal. E is tested first because there is nothing to look at when the
        // expected exception did not come.
        if (E && AErrno >= 0) { EXPECT_EQ(E->Errno(), AErrno) << E->what(); }
    }
};

// Follows symlinks, as stat does, and keeps the set-id and sticky bits next to the permissions. A
// file that cannot be looked at gives 0, which matches none of the modes the tests expect, so a
// missing file shows up as a failed comparison.
mode_t ModeOf(const QString& APath) {
    struct stat St;
    return ::stat(QFile::encodeName(APath).constData(), &St) == 0 ? St.st_mode & 07777 : 0;
}

}  // namespace

TEST_F(IniFileTest, RelativePathsResolveAgainstTheCurrentFolder) {
    const QString Old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Folder()));
    // The object is made while the scratch folder is current and used after the old one is back.
    // The write can land in the scratch folder only if the path was resolved here, at
    // construction; FileName() must still return the text as it was given.
    TIniFile Ini("./Velkors.ini");
    ASSERT_TRUE(QDir::setCurrent(Old));
    EXPECT_EQ(Ini.FileName(), "./Velkors.ini");
    Ini.WriteString("Main", "K", "v");
    EXPECT_EQ(ReadBytes(Path("Velkors.ini")), "[Main]\nK=v\n");
}

TEST_F(IniFileTest, WritesKeepPermissionsAndLeaveNoTemporaries) {
    WriteBytes(File(), "[M]\nK=1\n");
    // 0640 differs from what a usual umask gives a new file, so a save that replaces the file
    // without carrying its mode over is noticed.
    ASSERT_EQ(::chmod(QFile::encodeName(File()).constData(), 0640), 0);
    TIniFile Ini(File());
    Ini.WriteString("M", "K", "2");
    EXPECT_EQ(ModeOf(File()), 0640u);
    // QDir::Hidden matters here: the temporaries of a save begin with a dot, as the clean-up test
    // shows, and a listing without it would miss one left behind.
    EXPECT_EQ(QDir(Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"s.ini"});
}

TEST_F(IniFileTest, NewFilesFollowTheUmask) {
    // With 027 a file asked for as 0666 ends as 0640: the group loses its write bit and others
    // lose everything. A file left with the private mode of a temporary, 0600, would fail the
    // check below. The umask belongs to the whole process, so it is put back before anything is
    // compared.
    const mode_t Old = ::umask(027);
    TIniFile Ini(File());
    Ini.WriteString("M", "K", "1");
    ::umask(Old);
    EXPECT_EQ(ModeOf(File()), 0640u);
}

TEST_F(IniFileTest, ASymlinkedFileStaysASymlink) {
    ASSERT_TRUE(QDir(Folder()).mkdir("real"));
    WriteBytes(Path("real/target.ini"), "[M]\nK=1\n");
    // The system resolves this target from the folder the link is in, not from the current folder.
    // A save that reads the link's text itself has to do the same.
    ASSERT_TRUE(QFile::link("real/target.ini", Path("link.ini")));  // relative link
    TIniFile Ini(Path("link.ini"));
    EXPECT_EQ(Ini.ReadString("M", "K", ""), "1");
    Ini.WriteString("M", "K", "2");
    // A rename onto the link's own path would turn it into a plain file and leave the target with
    // the old value. This check and the next one catch the two halves of that.
    EXPECT_TRUE(QFileInfo(Path("link.ini")).isSymLink());
    EXPECT_EQ(ReadBytes(Path("real/target.ini")), "[M]\nK=2\n");
    // A dangling link gets its target created.
    ASSERT_TRUE(QFile::link(Path("real/new.ini"), Path("dangling.ini")));
    TIniFile Dangling(Path("dangling.ini"));
    Dangling.WriteString("M", "K", "3");
    EXPECT_TRUE(QFileInfo(Path("dangling.ini")).isSymLink());
    EXPECT_EQ(ReadBytes(Path("real/new.ini")), "[M]\nK=3\n");
}

TEST_F(IniFileTest, MissingFoldersAreMadePrivateAndAFileInTheWayGivesTheError) {
    // Sets a mode that differs from the 0700 expected of new folders, so that the check at the end
    // can tell whether a folder already there was changed.
    ASSERT_EQ(::chmod(QFile::encodeName(Folder()).constData(), 0755), 0);
    TIniFile Ini(Path("not/yet/s.ini"));
    EXPECT_EQ(Ini.ReadString("M", "K", "d"), "d");
    EXPECT_FALSE(QFileInfo::exists(Path("not")));  // reading makes nothing
    // Nor do deletions from no file, of keys a system file has included.
    WriteBytes(Path("sys.ini"), "[M]\nK=s\n");
    // With the system file in place a read of M/K finds "s", yet the settings file itself has
    // nothing to delete. The three kinds of deletion below must go by the settings file alone, or
    // they would create two folders and a file for no change.
    Ini.SetSystemFiles({Path("sys.ini")});
    Ini.DeleteKey("M", "K");
    Ini.WriteBatch({{"M", "K", QString(), true}, {"N", "J", QString(), true}});
    Ini.EraseSection("M");
    EXPECT_FALSE(QFileInfo::exists(Path("not")));
    Ini.SetSystemFiles({});
    // The first real write makes both missing levels, "not" and "not/yet". Each is checked for
    // 0700, since a mode applied to the last level only would leave the upper one open to other
    // users.
    Ini.WriteString("M", "K", "1");
    EXPECT_EQ(ReadBytes(Path("not/yet/s.ini")), "[M]\nK=1\n");
    EXPECT_EQ(ModeOf(Path("not")), 0700u);
    EXPECT_EQ(ModeOf(Path("not/yet")), 0700u);
    EXPECT_EQ(ModeOf(Folder()), 0755u);  // a folder that was there is left alone

    // A file where a folder should be: nothing is made, and the error says why.
    WriteBytes(Path("plain"), "x");
    TIniFile Blocked(Path("plain/sub/s.ini"));
    // ENOTDIR is the system's answer when a path runs through something that is not a folder. The
    // exact number is asked for so that the cause reaches the caller and is not replaced by a
    // later, vaguer error.
    ExpectWriteFails(Blocked, Path("plain/sub/s.ini"), ieSystem, ENOTDIR);
    EXPECT_EQ(ReadBytes(Path("plain")), "x");
}

TEST_F(IniFileTest, UnwritableFolderGivesTheError) {
    // Even root cannot create files in /proc, so this holds in CI as well.
    TIniFile Ini("/proc/velkor-test.ini");
    // No errno is given, so whichever system error /proc answers with is accepted; only the kind
    // and the path are fixed.
    ExpectWriteFails(Ini, "/proc/velkor-test.ini");
}

TEST_F(IniFileTest, AFolderInPlaceOfTheFileReadsAsDefaultsAndIsNeverReplaced) {
    ASSERT_TRUE(QDir(Folder()).mkdir("s.ini"));
    TIniFile Ini(File());
    EXPECT_EQ(Ini.ReadString("M", "K", "d"), "d");
    // The kind is ieNotRegular and the errno 0: the refusal comes from what the path is, not from
    // a failed system call.
    ExpectWriteFails(Ini, File(), ieNotRegular, 0);
    EXPECT_TRUE(QFileInfo(File()).isDir());
}

TEST_F(IniFileTest, DiskFullFailsAndKeepsTheOldFile) {
    const QByteArray Before = "[Main]\nOld=1\n";
    WriteBytes(File(), Before);
    QProcess Helper;
    // The write happens in a process of its own, so whatever limit it runs under does not touch
    // the test program. The helper reports through its exit code and standard output, where the
    // first words must name the file.
    Helper.start(VELKOR_INI_HELPER, {"write-limited", File(), "4096", "100000"});
    ASSERT_TRUE(Helper.waitForFinished(30000));
    EXPECT_EQ(Helper.exitCode(), 0) << Helper.readAllStandardError().toStdString();
    EXPECT_TRUE(Helper.readAllStandardOutput().startsWith("Unable to write to " + QFile::encodeName(File())));
    // Together with the listing below this covers both sides of a failed save: the old file is
    // whole, and the half-written new one is gone.
    EXPECT_EQ(ReadBytes(File()), Before);
    EXPECT_EQ(QDir(Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"s.ini"});
}

TEST_F(IniFileTest, ALockHeldPastTheTimeoutFailsTheWrite) {
    const QByteArray Before = "[Main]\nK=1\n";
    WriteBytes(File(), Before);
    QProcess Holder;
    Holder.start(VELKOR_INI_HELPER, {"hold-lock", Folder(), "3000"});
    // Waiting for the helper's "locked" line settles the order. Without it the write below could
    // run before the lock is taken and succeed.
    ASSERT_TRUE(Holder.waitForReadyRead(10000));
    ASSERT_EQ(Holder.readLine().trimmed(), "locked");
    TIniFile Ini(File());
    // 200 is far below the 3000 the helper is told to hold for, so the writer gives up while the
    // lock is still taken.
    Ini.SetLockTimeout(200);
    ExpectWriteFails(Ini, File(), ieLockTimeout, 0);
    EXPECT_EQ(ReadBytes(File()), Before);
    Holder.kill();  // the kernel drops its lock with it
    // The lock goes when the process ends, and kill() only asks for that. Waiting here keeps the
    // next write, which still has the short timeout, from racing the helper's exit.
    Holder.waitForFinished();
    Ini.WriteString("Main", "K", "2");
    EXPECT_EQ(ReadBytes(File()), "[Main]\nK=2\n");
}

namespace {

QStringList FolderEntries(const QString& AFolder) {
    // QDir::System is what makes Qt list FIFOs, devices and dangling links; without it the FIFO
    // test would see an incomplete folder. Sorting by name lets callers compare with a fixed list.
    return QDir(AFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

// A write that must be refused with this reason, of this kind.
void ExpectRefused(TIniFile& AIni, const QString& AReason, TIniError AKind) {
    const auto E = ExpectIniError([&] { AIni.WriteString("Main", "K", "new"); }, AKind, AIni.FilePath());
    // The reason is matched at the end, after a colon and a blank, so the message must finish with
    // it and carry no further text.
    if (E) { EXPECT_TRUE(E->Message().endsWith(": " + AReason)) << E->what(); }
}

}  // namespace

TEST_F(IniFileTest, FifosAndDevicesAreNeitherReadNorReplaced) {
    // A FIFO would block a plain open for ever; /dev/zero would never end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo.ini")).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", Path("zero.ini")));
    // The first name is a FIFO itself, the second a link that leads to a device, so the check has
    // to look at what a link points to and not only at the name.
    for (const QString& Name : {QStringLiteral("fifo.ini"), QStringLiteral("zero.ini")}) {
        TIniFile Ini(Path(Name));
        EXPECT_EQ(Ini.ReadString("Main", "K", "d"), "d") << Name.toStdString();
        EXPECT_EQ(Ini.Status(), isAccessError) << Name.toStdString();
        ExpectRefused(Ini, "not a regular file", ieNotRegular);
    }
    struct stat St;
    // lstat looks at the entry itself: the FIFO must still be one, not a plain file renamed over
    // it. For /dev/zero the target is what counts, hence stat.
    ASSERT_EQ(::lstat(QFile::encodeName(Path("fifo.ini")).constData(), &St), 0);
    EXPECT_TRUE(S_ISFIFO(St.st_mode));
    ASSERT_EQ(::stat("/dev/zero", &St), 0);
    EXPECT_TRUE(S_ISCHR(St.st_mode));
    EXPECT_EQ(FolderEntries(Folder()), (QStringList{"fifo.ini", "zero.ini"}));
}

TEST_F(IniFileTest, AReadOnlyFileIsRefusedEvenForRoot) {
    const QByteArray Before = "[Main]\nK=old\n";
    WriteBytes(File(), Before);
    // Root may write whatever the mode says, so a failed open cannot be what stops this write. The
    // refusal has to come from looking at the mode bits.
    ASSERT_EQ(::chmod(QFile::encodeName(File()).constData(), 0444), 0);
    TIniFile Ini(File());
    ExpectRefused(Ini, "the file is read-only", ieReadOnly);
    EXPECT_EQ(ReadBytes(File()), Before);
    EXPECT_EQ(ModeOf(File()), 0444u);
    Ini.WriteString("Main", "K", "old");  // changes nothing, so writes nothing: not refused
    EXPECT_EQ(Ini.Status(), isNoError);
}

TEST_F(IniFileTest, ReadStatusTellsDefaultsFromValues) {
    TIniFile Ini(File());
    Ini.ReadString("M", "K", "");
    EXPECT_EQ(Ini.Status(), isNoError);  // no file is no error
    // The length is passed because the text holds NULs, at which a plain literal would end. The 17
    // bytes are the two of the byte order mark, seven characters of two bytes, and the single "!"
    // that makes the count odd.
    WriteBytes(File(), QByteArray("\xFF\xFE[\0M\0]\0\n\0K\0=\0v\0!", 17));  // UTF-16 with a stray byte
    Ini.ReadString("M", "K", "");
    EXPECT_EQ(Ini.Status(), isFormatError);
    ASSERT_TRUE(QFile::remove(File()));
    ASSERT_TRUE(QDir(Folder()).mkdir("s.ini"));
    // The same object goes from no file to a broken one to a folder, so the status must be set
    // anew by each read and not stick from the one before.
    EXPECT_EQ(Ini.ReadString("M", "K", "d"), "d");
    EXPECT_EQ(Ini.Status(), isAccessError);
}

TEST_F(IniFileTest, CleanUpRemovesOnlyTemporariesThisLibraryNamed) {
    WriteBytes(File(), "[Main]\nK=1\n");
    // A user's own files that look like the usual temporary names.
    WriteBytes(Path(".s.ini.backup"), "mine");
    WriteBytes(Path(".s.ini.v2copy"), "mine");
    WriteBytes(Path(".s.ini.velkor-tmp-AbC12"), "five letters: not ours");
    WriteBytes(Path(".s.ini.velkor-tmp-AbC123"), "a leftover of a killed save");
    TIniFile Ini(File());
    Ini.WriteString("Main", "K", "2");
    EXPECT_EQ(FolderEntries(Folder()),
              (QStringList{".s.ini.backup", ".s.ini.v2copy", ".s.ini.velkor-tmp-AbC12", "s.ini"}));
    // From here on files are given to another user, which only root can do. A plain return keeps
    // the checks above counted as passed, where a skip would mark the whole test.
    if (::geteuid() != 0) return;
    // Root leaves another user's file of that name alone.
    WriteBytes(Path(".s.ini.velkor-tmp-XyZ789"), "someone else's");
    ASSERT_EQ(::chown(QFile::encodeName(Path(".s.ini.velkor-tmp-XyZ789")).constData(), 65534, 65534), 0);
    Ini.WriteString("Main", "K", "3");
    EXPECT_TRUE(QFileInfo::exists(Path(".s.ini.velkor-tmp-XyZ789")));
    // A leftover of root's own save of that user's file has the file's owner.
    ASSERT_EQ(::chown(QFile::encodeName(File()).constData(), 65534, 65534), 0);
    // The settings file and the leftover now both belong to user 65534. The owner of the file
    // being saved counts as well as the writer's own, so the leftover spared one write ago is
    // removed by this one.
    Ini.WriteString("Main", "K", "4");
    EXPECT_EQ(FolderEntries(Folder()),
              (QStringList{".s.ini.backup", ".s.ini.v2copy", ".s.ini.velkor-tmp-AbC12", "s.ini"}));
}

TEST_F(IniFileTest, AFileTooLargeToBeASettingsFileIsNeitherReadNorReplaced) {
    // Sparse: 64 GB that take no room.
    {
        QFile F(File());
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        // The shift is done in qint64 because 64 << 30 does not fit in an int. The block closes
        // the file before TIniFile looks at it.
        ASSERT_TRUE(F.resize(qint64(64) << 30));
    }
    TIniFile Ini(File());
    EXPECT_EQ(Ini.ReadString("Main", "K", "d"), "d");
    EXPECT_EQ(Ini.Status(), isAccessError);
    ExpectWriteFails(Ini, File(), ieSystem, EFBIG);
    EXPECT_EQ(QFileInfo(File()).size(), qint64(64) << 30);
}

namespace {

// A file of ASize bytes: a short section, then one long line of padding.
QByteArray FileOfSize(qsizetype ASize) {
    // The head is 20 bytes and the final line end one more, so ASize must be at least 21. For a
    // size of 30 the padding is 9 letters. Main/K comes first and Pad/P holds nearly everything,
    // which lets a case free the space by deleting one key.
    const QByteArray Head = "[Main]\nK=v\n\n[Pad]\nP=";
    return Head + QByteArray(ASize - Head.size() - 1, 'x') + '\n';
}

// One write at the size limit, refused when the file it produces would be over it.
struct TSizeCase {
    const char* Name;
    // The lambdas stored here capture the test's local strings by reference, so a case must not
    // outlive the test that builds it.
    std::function<void(TIniFile&)> Write;
    bool Refused;
};

// A parameter set's save of one edit under Main/K.
void SaveThroughASet(TIniFile& AIni, const QString& AText) {
    QLineEdit Edit;
    TVelkor Set;
    // Set is declared after Edit and so destroyed before it, while the widget it is bound to still
    // exists. The load comes before the new text is set, so that the text saved is AText and not
    // the value in the file.
    Set.SetIniFile(&AIni);
    Set.Binding(&Edit, "K");
    Set.LoadParams();
    Edit.setText(AText);
    Set.SaveParams();
}

}  // namespace

TEST_F(IniFileTest, NoWriteMakesTheFileLargerThanTheLimit) {
    using velkor::ini::csMaxFileSize;
    constexpr qsizetype csRoom = 100;  // what the file just under the limit can still take
    const QString Over(200, u'y'), Fits(csRoom, u'y');
    // The file starts 100 bytes under the limit. Over replaces one letter by 200 and so adds 199,
    // which is 99 too many. In the batch that goes over together each line takes 63 bytes: one
    // would fit, two make 126, so the limit must be applied to the result of the whole batch. The
    // batch that first deletes P passes although its second write alone would not.
    const std::vector<TSizeCase> Under = {
        {"a single write past the limit", [&](TIniFile& F) { F.WriteString("Main", "K", Over); }, true},
        {"a new key past the limit", [&](TIniFile& F) { F.WriteString("New", "K", Over); }, true},
        // "v" becomes 101 letters: the file is then exactly at the limit.
        {"a single write up to the limit", [&](TIniFile& F) { F.WriteString("Main", "K", Fits + u'y'); }, false},
        {"a batch past the limit together",
         [&](TIniFile& F) { F.WriteBatch({{"Main", "A", QString(60, u'a')}, {"Main", "B", QString(60, u'b')}}); }, true},
        {"a batch that makes room first",
         [&](TIniFile& F) { F.WriteBatch({{"Pad", "P", QString(), true}, {"Main", "K", Over}}); }, false},
        {"the set's save past the limit", [&](TIniFile& F) { SaveThroughASet(F, Over); }, true},
        {"the set's save within it", [&](TIniFile& F) { SaveThroughASet(F, Fits); }, false},
        {"a deletion", [&](TIniFile& F) { F.DeleteKey("Main", "K"); }, false},
        {"a section's erasure", [&](TIniFile& F) { F.EraseSection("Pad"); }, false},
    };
    // Over the limit already: the file cannot be read, so nothing may replace it.
    const std::vector<TSizeCase> Beyond = {
        {"a write to a file too large", [&](TIniFile& F) { F.WriteString("Main", "K", "w"); }, true},
        {"a deletion in a file too large", [&](TIniFile& F) { F.DeleteKey("Main", "K"); }, true},
        {"a section's erasure in a file too large", [&](TIniFile& F) { F.EraseSection("Main"); }, true},
    };
    // The second size is one byte past the limit, the smallest file that must be turned away;
    // there even deletions are refused, though they would shrink it.
    for (const auto& [Cases, Size] : {std::pair{&Under, csMaxFileSize - csRoom}, std::pair{&Beyond, csMaxFileSize + 1}})
        for (const TSizeCase& Case : *Cases) {
            SCOPED_TRACE(Case.Name);
            const QByteArray Before = FileOfSize(Size);
            WriteBytes(File(), Before);
            TIniFile Ini(File());
            if (Case.Refused) {
                const auto E = ExpectIniError([&] { Case.Write(Ini); }, ieSystem, File());
                if (!E) continue;  // reported
                EXPECT_EQ(E->Message(), "Unable to write to " + File() + ": File too large");
                EXPECT_EQ(E->Errno(), EFBIG);
                EXPECT_TRUE(ReadBytes(File()) == Before);  // not printed: 32 MiB
            } else {
                Case.Write(Ini);
                const qint64 After = QFileInfo(File()).size();
                EXPECT_LE(After, csMaxFileSize);
                EXPECT_NE(ReadBytes(File()), Before);
                // A fresh object has to read the result from disk. This matters most for the file
                // that ends exactly at the limit: what a save may produce, a read must accept.
                TIniFile Fresh(File());
                Fresh.ReadString("Main", "K", "");
                EXPECT_EQ(Fresh.Status(), isNoError);
            }
        }
}

TEST_F(IniFileTest, TwoObjectsInTwoThreadsOnOneFileLoseNothing) {
    constexpr int csWrites = 50;
    const auto Writer = [this](const QString& AKey) {
        // Each thread makes its own object, so nothing but the file and its lock joins the two.
        // Every save replaces the whole file: a writer that worked from an old copy would put back
        // an earlier value of the other's key.
        TIniFile Ini(File());
        for (int I = 1; I <= csWrites; ++I) {
            Ini.WriteString("Main", AKey, QString::number(I));
            if (Ini.ReadInteger("Main", AKey, 0) != I) ADD_FAILURE() << AKey.toStdString() << " read back wrong";
        }
    };
    std::thread A(Writer, QStringLiteral("A")), B(Writer, QStringLiteral("B"));
    A.join();
    B.join();
    TIniFile Ini(File());
    EXPECT_EQ(Ini.ReadInteger("Main", "A", 0), csWrites);
    EXPECT_EQ(Ini.ReadInteger("Main", "B", 0), csWrites);
}

TEST_F(IniFileTest, APlantedSymlinkInAStickyFolderIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to plant a link owned by another user";
    ASSERT_TRUE(QDir(Folder()).mkdir("shared"));
    const QByteArray Shared = QFile::encodeName(Path("shared"));
    ASSERT_EQ(::chmod(Shared.constData(), 01777), 0);
    const QByteArray Secret = "[Main]\nK=root only\n";
    WriteBytes(Path("secret.ini"), Secret);
    ASSERT_EQ(::chmod(QFile::encodeName(Path("secret.ini")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(Path("secret.ini"), Path("shared/planted.ini")));
    // lchown gives away the link itself. With chown the call would follow it and hand over
    // secret.ini instead.
    ASSERT_EQ(::lchown(QFile::encodeName(Path("shared/planted.ini")).constData(), 65534, 65534), 0);
    TIniFile Planted(Path("shared/planted.ini"));
    ExpectRefused(Planted, "not following a symbolic link that another user owns in a shared folder", ieUnsafeLink);
    EXPECT_EQ(ReadBytes(Path("secret.ini")), Secret);
    EXPECT_TRUE(QFileInfo(Path("shared/planted.ini")).isSymLink());
    // A link of the writer's own is followed.
    ASSERT_TRUE(QFile::link(Path("secret.ini"), Path("shared/own.ini")));
    TIniFile Own(Path("shared/own.ini"));
    Own.WriteString("Main", "K", "2");
    EXPECT_EQ(ReadBytes(Path("secret.ini")), "[Main]\nK=2\n");
}

TEST_F(IniFileTest, SavesNeverChangeTheUmaskOtherThreadsCreateFilesWith) {
    // Under 077 a file opened with 0666 comes out as 0600. If a save cleared the umask for a
    // moment to set its own mode, a probe made in that moment would show group or other bits and
    // be counted in Wide.
    const mode_t Old = ::umask(077);
    std::atomic<bool> Done{false};
    std::atomic<int> Wide{0};
    std::thread Creator([&] {
        const QByteArray Probe = QFile::encodeName(Path("probe"));
        while (!Done) {
            // O_EXCL together with the unlink below makes each pass create a new file, as the
            // umask acts only on creation.
            const int Fd = ::open(Probe.constData(), O_CREAT | O_EXCL | O_WRONLY, 0666);
            if (Fd < 0) continue;
            struct stat St;
            if (::fstat(Fd, &St) == 0 && (St.st_mode & 077) != 0) ++Wide;
            ::close(Fd);
            ::unlink(Probe.constData());
        }
    });
    TIniFile Ini(File());
    for (int I = 0; I < 300; ++I) Ini.WriteString("M", "K", QString::number(I));  // a new file first
    // Removing the file first sends each write down the path for new files, where a mode has to be
    // derived from the umask; the loop above did so only once.
    for (int I = 0; I < 300; ++I) {
        ASSERT_TRUE(QFile::remove(File()));
        Ini.WriteString("M", "K", QString::number(I));
    }
    // The thread ends only when it sees this flag, so it is set before the join.
    Done = true;
    Creator.join();
    ::umask(Old);
    EXPECT_EQ(Wide.load(), 0);
    EXPECT_EQ(ModeOf(File()), 0600u);
}

// The system takes a name up to its first NUL: such a name would write
// another file, so it is refused before anything is touched.
TEST_F(IniFileTest, ANameHoldingANulIsRefused) {
    const QString Name = Path("cut") + QChar(0) + QStringLiteral(".ini");
    try {
        TIniFile Ini(Name);
        ADD_FAILURE() << "a name with a NUL was taken";
    } catch (const EIniFileException& E) {
        EXPECT_EQ(E.Kind(), ieRefused);
        // The NUL is shown as the two characters \0, so that the message is not itself cut short
        // when it is printed as a C string.
        EXPECT_EQ(E.Message(), QStringLiteral("Cannot use \"%1\\0.ini\" as a settings file: the name holds a NUL "
                                              "character").arg(Path("cut")));
    }
    TIniFile Ini(Path("s.ini"));
    Ini.SetSystemFiles({Path("sys.ini")});
    // The good name comes first on purpose: a check made while the names are being stored would
    // have taken a.ini before it met the bad one.
    EXPECT_THROW(Ini.SetSystemFiles({Path("a.ini"), Name}), EIniFileException);
    EXPECT_EQ(Ini.SystemFiles(), QStringList{Path("sys.ini")});  // nothing changed
    EXPECT_FALSE(QFileInfo::exists(Path("cut")));
}
