// Every system call of a save failed in turn, with each of several errors:
// a save either succeeds or is reported, and it never leaves a torn file, a
// changed mode or owner, a replaced symlink or a temporary file behind.
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "FileStore.h"
#include "TestSupport.h"
#include <velkor/IniFiles.h>

using namespace velkor::ini;

namespace {

// The seam is a plain function pointer, so its state lives here.
int GCalls = 0;
int GFailAt = 0;
int GError = 0;
std::vector<std::string> GNames;

int CountCalls(const char* ACall) {
    GNames.emplace_back(ACall);
    return 0;
}

int FailOneCall(const char*) { return ++GCalls == GFailAt ? GError : 0; }

class FaultSweepTest : public ScratchFolder {
protected:
    void TearDown() override { SetFaultHook(nullptr); }

    // The settings file in real/, reached through a relative symlink, with a
    // mode (and, as root, an owner) that a save must keep.
    void Prepare() {
        QDir(Folder()).mkpath("real");
        QFile::remove(Path("real/s.ini"));
        WriteBytes(Path("real/s.ini"), csBefore);
        const QByteArray Real = QFile::encodeName(Path("real/s.ini"));
        ASSERT_EQ(::chmod(Real.constData(), 0640), 0);
        if (::geteuid() == 0) { ASSERT_EQ(::chown(Real.constData(), 65534, 65534), 0); }
        if (!QFileInfo(Path("link.ini")).isSymLink()) { ASSERT_TRUE(QFile::link("real/s.ini", Path("link.ini"))); }
    }

    void Save() {
        TIniFile Ini(Path("link.ini"));
        Ini.WriteBatch({{"Main", "K", "new"}, {"Main", "Added", "1"}});
    }

    void ExpectKept(const std::string& AWhat) {
        struct stat St;
        ASSERT_EQ(::stat(QFile::encodeName(Path("real/s.ini")).constData(), &St), 0) << AWhat;
        EXPECT_EQ(St.st_mode & 07777, 0640u) << AWhat;
        if (::geteuid() == 0) { EXPECT_EQ(St.st_uid, 65534u) << AWhat; }
        EXPECT_TRUE(QFileInfo(Path("link.ini")).isSymLink()) << AWhat;
        EXPECT_EQ(QDir(Path("real")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"s.ini"})
            << AWhat;
    }

    static inline const QByteArray csBefore = "; kept\n[Main]\nK=old\n";
    static inline const QByteArray csAfter = "; kept\n[Main]\nK=new\nAdded=1\n";
};

}  // namespace

TEST_F(FaultSweepTest, EveryFailedCallOfASaveIsReportedOrHarmless) {
    Prepare();
    SetFaultHook(CountCalls);
    Save();
    SetFaultHook(nullptr);
    ASSERT_EQ(ReadBytes(Path("real/s.ini")), csAfter);
    const std::vector<std::string> Names = GNames;
    ASSERT_GE(Names.size(), 10u);
    ASSERT_EQ(Names.back(), "fsync");  // the folder's flush comes last

    int Reported = 0;
    for (const int Error : {EIO, ENOSPC, EACCES, EINTR}) {
        for (int At = 1; At <= static_cast<int>(Names.size()); ++At) {
            Prepare();
            const std::string What = Names[At - 1] + " (call " + std::to_string(At) + ") failing with " +
                                     std::strerror(Error);
            GCalls = 0;
            GFailAt = At;
            GError = Error;
            SetFaultHook(FailOneCall);
            bool Failed = false;
            try {
                Save();
            } catch (const EIniFileException& E) {
                Failed = true;
                EXPECT_TRUE(E.Message().startsWith("Unable to write to ")) << What << ": " << E.what();
            }
            SetFaultHook(nullptr);
            // A save either took effect whole or left the old file byte for byte.
            EXPECT_EQ(ReadBytes(Path("real/s.ini")), Failed ? csBefore : csAfter) << What;
            ExpectKept(What);
            // An interrupted call is made again; the folder's flush after the
            // rename cannot undo a save that is already in place.
            if (Error == EINTR || At == static_cast<int>(Names.size())) { EXPECT_FALSE(Failed) << What; }
            Reported += Failed;
        }
    }
    EXPECT_GT(Reported, 0);
}
