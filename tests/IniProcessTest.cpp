// Several processes against one settings file: a writer killed at random moments
// never leaves a torn file, and concurrent writers never lose each other's keys.
#include <QProcess>
#include <random>
#include <thread>

#include "IniFiles.h"
#include "TestSupport.h"

namespace {

class IniProcessTest : public ScratchFolder {
protected:
    QString File() const { return Path("s.ini"); }
};

}  // namespace

TEST_F(IniProcessTest, KilledWriterNeverLeavesATornFile) {
    constexpr int Keys = 50;
    constexpr int Kills = 40;
    std::mt19937 Random(12345);
    std::uniform_int_distribution<int> Delay(5, 60);
    int Torn = 0, Checked = 0;
    for (int Kill = 0; Kill < Kills; ++Kill) {
        QProcess Writer;
        Writer.start(VELKOR_INI_HELPER, {"save-loop", File(), QString::number(Keys)});
        ASSERT_TRUE(Writer.waitForStarted());
        std::this_thread::sleep_for(std::chrono::milliseconds(Delay(Random)));
        Writer.kill();  // SIGKILL
        Writer.waitForFinished();
        if (!QFile::exists(File())) continue;  // killed before its first save
        ++Checked;
        TIniFile Ini(File());
        const QString First = Ini.ReadString("Main", "Key0", "<missing>");
        bool Same = First != "<missing>";
        for (int K = 1; K < Keys && Same; ++K) Same = Ini.ReadString("Main", QStringLiteral("Key%1").arg(K), "") == First;
        if (!Same) ++Torn;
    }
    EXPECT_GT(Checked, Kills / 2);
    EXPECT_EQ(Torn, 0);
}

TEST_F(IniProcessTest, ConcurrentWritersLoseNothing) {
    constexpr int Processes = 4, Keys = 10, Rounds = 40;
    const QByteArray Foreign = "; by hand\n[Other]\nUntouched=yes\n";
    WriteBytes(File(), Foreign);
    std::vector<std::unique_ptr<QProcess>> Writers;
    for (int Id = 0; Id < Processes; ++Id) {
        Writers.push_back(std::make_unique<QProcess>());
        Writers.back()->start(VELKOR_INI_HELPER, {"save-own", File(), QString::number(Id), QString::number(Keys),
                                                  QString::number(Rounds)});
    }
    for (auto& W : Writers) {
        ASSERT_TRUE(W->waitForFinished(120000));
        EXPECT_EQ(W->exitCode(), 0) << W->readAllStandardError().toStdString();
    }
    TIniFile Ini(File());
    int Lost = 0;
    for (int Id = 0; Id < Processes; ++Id)
        for (int K = 0; K < Keys; ++K)
            if (Ini.ReadInteger("Main", QStringLiteral("P%1K%2").arg(Id).arg(K), 0) != Rounds) ++Lost;
    EXPECT_EQ(Lost, 0);
    EXPECT_TRUE(Ini.ReadString("Main", "Shared", "").endsWith(QStringLiteral(":%1").arg(Rounds)));
    EXPECT_TRUE(ReadBytes(File()).startsWith(Foreign));
    EXPECT_EQ(Ini.ReadString("Other", "Untouched", ""), "yes");
}
