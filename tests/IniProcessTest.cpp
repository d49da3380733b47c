// Several processes against one settings file: a writer killed at random moments
// never leaves a torn file, and concurrent writers never lose each other's keys.
// Both report their figures on standard output.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <random>
#include <thread>

#include <velkor/IniFiles.h>
#include "TestSupport.h"

using namespace velkor;

namespace {

class IniProcessTest : public ScratchFolder {
protected:
    QString File() const { return Path("s.ini"); }
    int Temporaries() const {
        return static_cast<int>(QDir(Folder()).entryList({".s.ini.*"}, QDir::Files | QDir::Hidden).size());
    }
    // PROCESSES writers save their own KEYS and one shared key ROUNDS times.
    void RaceWriters(int Processes, int Keys, int Rounds, int ALockTimeoutMs);
};

}  // namespace

TEST_F(IniProcessTest, KilledWriterNeverLeavesATornFile) {
    constexpr int Keys = 50;
    constexpr int Kills = 1000;
    std::mt19937 Random(20261216);
    std::uniform_int_distribution<int> DelayUs(0, 20000);
    int Torn = 0, Checked = 0;
    long long LastGeneration = 0;
    for (int Kill = 0; Kill < Kills; ++Kill) {
        QProcess Writer;
        Writer.start(VELKOR_INI_HELPER, {"save-loop", File(), QString::number(Keys)});
        ASSERT_TRUE(Writer.waitForReadyRead(30000)) << "the writer never saved";
        std::this_thread::sleep_for(std::chrono::microseconds(DelayUs(Random)));
        Writer.kill();  // SIGKILL, wherever it is in a save
        Writer.waitForFinished();
        ++Checked;
        // The file must read cleanly, every key holding one and the same generation.
        TIniFile Ini(File());
        const QString First = Ini.ReadString("Main", "Key0", "<missing>");
        bool Whole = First != "<missing>" && First.toLongLong() >= LastGeneration;
        for (int K = 1; K < Keys && Whole; ++K)
            Whole = Ini.ReadString("Main", QStringLiteral("Key%1").arg(K), "") == First;
        if (!Whole) ++Torn;
        LastGeneration = First.toLongLong();
    }
    const int LeftBeforeSave = Temporaries();
    TIniFile(File()).WriteString("Main", "After", "1");  // a save clears what killed writers left
    std::printf("crash test: %d kills, %d files checked, %d torn, last generation %lld, "
                "temporaries left %d (after one more save: %d)\n",
                Kills, Checked, Torn, LastGeneration, LeftBeforeSave, Temporaries());
    EXPECT_EQ(Torn, 0);
    EXPECT_EQ(Temporaries(), 0);
    EXPECT_GT(LastGeneration, Kills);  // it did save between kills
}

TEST_F(IniProcessTest, ConcurrentWritersLoseNothing) {
    RaceWriters(8, 20, 500, 60000);
}

// Two writers in step, with the default lock timeout: neither starves the other.
TEST_F(IniProcessTest, TwoWritersInStepLoseNothing) { RaceWriters(2, 20, 1000, TIniFile(File()).LockTimeout()); }

// Saves now and then against a process saving as fast as it can: each is
// served at the next release of the lock, well within a short lock timeout.
// A lock taken by polling lost to the loop for seconds on end.
TEST_F(IniProcessTest, AWriterIsServedAgainstOneSavingInALoop) {
    QProcess Looper;
    Looper.start(VELKOR_INI_HELPER, {"save-loop", File(), "20"});
    ASSERT_TRUE(Looper.waitForReadyRead(30000)) << "the looping writer never saved";
    TIniFile Ini(File());
    Ini.SetLockTimeout(2000);
    int Saves = 0, Failed = 0;
    qint64 Slowest = 0;
    QElapsedTimer Total;
    Total.start();
    while (Total.elapsed() < 20000) {
        QElapsedTimer One;
        One.start();
        try {
            Ini.WriteString("Mine", "Value", QString::number(++Saves));
        } catch (const EIniFileException& E) {
            ++Failed;
            ADD_FAILURE() << E.what();
        }
        Slowest = std::max(Slowest, One.elapsed());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));  // a writer that saves now and then
    }
    const long long LooperGeneration = Ini.ReadString("Main", "Key0", "0").toLongLong();
    Looper.kill();
    Looper.waitForFinished();
    std::printf("fair lock: %d saves against a loop (which saved %lld times), %d failed, slowest %lld ms\n", Saves,
                LooperGeneration, Failed, static_cast<long long>(Slowest));
    EXPECT_EQ(Failed, 0);
    EXPECT_EQ(Ini.ReadInteger("Mine", "Value", 0), Saves);
    EXPECT_GT(LooperGeneration, 100);  // the other one did save in a loop meanwhile
}

void IniProcessTest::RaceWriters(int Processes, int Keys, int Rounds, int ALockTimeoutMs) {
    const QByteArray Foreign = "; by hand\n[Other]\nUntouched=yes\n";
    WriteBytes(File(), Foreign);
    std::vector<std::unique_ptr<QProcess>> Writers;
    for (int Id = 0; Id < Processes; ++Id) {
        Writers.push_back(std::make_unique<QProcess>());
        Writers.back()->start(VELKOR_INI_HELPER, {"save-own", File(), QString::number(Id), QString::number(Keys),
                                                  QString::number(Rounds), QString::number(ALockTimeoutMs)});
    }
    for (auto& W : Writers) {
        ASSERT_TRUE(W->waitForFinished(600000));
        EXPECT_EQ(W->exitCode(), 0) << W->readAllStandardError().toStdString();
    }
    TIniFile Ini(File());
    int Lost = 0;
    for (int Id = 0; Id < Processes; ++Id)
        for (int K = 0; K < Keys; ++K)
            if (Ini.ReadInteger("Main", QStringLiteral("P%1K%2").arg(Id).arg(K), 0) != Rounds) ++Lost;
    std::printf("concurrency test: %d processes, %d saves, %d keys lost\n", Processes, Processes * Rounds, Lost);
    EXPECT_EQ(Lost, 0);
    EXPECT_TRUE(Ini.ReadString("Main", "Shared", "").endsWith(QStringLiteral(":%1").arg(Rounds)));
    EXPECT_TRUE(ReadBytes(File()).startsWith(Foreign));  // nothing else changed
    EXPECT_EQ(Ini.ReadString("Other", "Untouched", ""), "yes");
}
