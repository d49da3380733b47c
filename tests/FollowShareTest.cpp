// Many sets following at once share the process's one inotify instance; with
// no instance to be had (other programs of the user took them all), each
// looks at its file once a second instead and says so. Either way every set
// hears every change.
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

#include "TestSupport.h"
#include <velkor/uVelkor.h>

using namespace velkor;

namespace {

constexpr int csSets = 300;

// The inotify instances this process holds.
int InotifyInstances() {
    int N = 0;
    const QDir Fds("/proc/self/fd");
    for (const QString& Fd : Fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
        if (QFile::symLinkTarget(Fds.filePath(Fd)).endsWith("anon_inode:inotify")) ++N;
    return N;
}

// Every inotify instance the user may still make, taken until released.
class TInstancesTaken {
public:
    TInstancesTaken() {
        for (int I = 0; I < 100000; ++I) {
            const int Fd = ::inotify_init1(IN_CLOEXEC);
            if (Fd < 0) {
                FExhausted = true;
                break;
            }
            FFds.push_back(Fd);
        }
    }
    ~TInstancesTaken() {
        for (const int Fd : FFds) ::close(Fd);
    }
    bool Exhausted() const { return FExhausted; }

private:
    std::vector<int> FFds;
    bool FExhausted = false;
};

struct TFollower {
    std::unique_ptr<TIniFile> Ini;
    QLineEdit Name;
    TVelkor Set;  // freed first
};

class FollowShareTest : public ::testing::Test {
protected:
    QString File(int AIndex) const { return Root.filePath(QStringLiteral("f%1/s%2.ini").arg(AIndex % 10).arg(AIndex)); }

    void StartFollowing() {
        for (int I = 0; I < csSets; ++I) {
            const QString F = File(I);
            QDir().mkpath(QFileInfo(F).path());
            WriteBytes(F, "[Main]\nName=a\n");
            auto& One = *Followers.emplace_back(std::make_unique<TFollower>());
            One.Ini = std::make_unique<TIniFile>(F);
            One.Set.SetIniFile(One.Ini.get());
            One.Set.Binding(&One.Name, "Name")->SetDefaultString("");
            One.Set.LoadParams();
            One.Set.SetFollowFile(true);
        }
    }
    // Writes every file and waits until every set shows it; how many did.
    int ChangeAll(int AWaitMs) {
        for (int I = 0; I < csSets; ++I) WriteBytes(File(I), "[Main]\nName=b\n");
        const auto Heard = [this] {
            return static_cast<int>(std::count_if(Followers.begin(), Followers.end(),
                                                  [](const auto& F) { return F->Name.text() == "b"; }));
        };
        (void)QTest::qWaitFor([&] { return Heard() == csSets; }, AWaitMs);
        return Heard();
    }
    int Polling() const {
        return static_cast<int>(std::count_if(Followers.begin(), Followers.end(),
                                              [](const auto& F) { return F->Set.FollowPolling(); }));
    }

    QTemporaryDir Root;
    std::vector<std::unique_ptr<TFollower>> Followers;
};

}  // namespace

TEST_F(FollowShareTest, ManySetsShareOneInstance) {
    const int Before = InotifyInstances();
    StartFollowing();
    EXPECT_EQ(InotifyInstances(), Before + 1);
    EXPECT_EQ(Polling(), 0);
    EXPECT_EQ(ChangeAll(2000), csSets);
    Followers.clear();
    EXPECT_EQ(InotifyInstances(), Before);  // the last set gave it back
}

TEST_F(FollowShareTest, WithNoInstanceLeftEachSetLooksOnceASecond) {
    {
        // Held only while the sets are made: other programs of this user need them too.
        const TInstancesTaken Taken;
        if (!Taken.Exhausted()) GTEST_SKIP() << "the system gave 100,000 inotify instances";
        StartFollowing();
    }
    EXPECT_EQ(Polling(), csSets);
    // Once a second, after following's pause for a burst of writes.
    EXPECT_EQ(ChangeAll(2500), csSets);
}
