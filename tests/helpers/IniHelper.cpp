// A separate process for the settings-file tests: saves in a loop until killed,
// races other processes, holds the write lock, or writes under a file-size limit.
#include <QCoreApplication>
#include <QFile>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include "FileStore.h"
#include <velkor/IniFiles.h>

using namespace velkor::ini;

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: velkor_ini_helper save-loop FILE KEYS\n"
                 "       velkor_ini_helper save-own FILE ID KEYS ROUNDS [LOCK-TIMEOUT-MS]\n"
                 "       velkor_ini_helper hold-lock FOLDER MILLISECONDS\n"
                 "       velkor_ini_helper write-limited FILE LIMIT-BYTES VALUE-LENGTH\n"
                 "       velkor_ini_helper write-burst FILE KEY COUNT\n");
    return 2;
}

// Every save gives all keys the same new generation number, continuing from
// the generation the file holds. Says "ready" after the first save.
int SaveLoop(const QString& AFile, int AKeys) {
    TIniFile Ini(AFile);
    for (long long Generation = Ini.ReadString("Main", "Key0", "0").toLongLong() + 1;; ++Generation) {
        std::vector<TIniWrite> Writes;
        for (int K = 0; K < AKeys; ++K)
            Writes.push_back({"Main", QStringLiteral("Key%1").arg(K), QString::number(Generation)});
        Ini.WriteBatch(Writes);
        static bool Told = false;
        if (!Told) {
            std::printf("ready\n");
            std::fflush(stdout);
            Told = true;
        }
    }
}

// Saves this process's own keys and one shared key, ROUNDS times.
int SaveOwn(const QString& AFile, int AId, int AKeys, int ARounds, int ALockTimeoutMs) {
    TIniFile Ini(AFile);
    Ini.SetLockTimeout(ALockTimeoutMs);
    for (int Round = 1; Round <= ARounds; ++Round) {
        std::vector<TIniWrite> Writes;
        for (int K = 0; K < AKeys; ++K)
            Writes.push_back({"Main", QStringLiteral("P%1K%2").arg(AId).arg(K), QString::number(Round)});
        Writes.push_back({"Main", "Shared", QStringLiteral("%1:%2").arg(AId).arg(Round)});
        Ini.WriteBatch(Writes);
    }
    return 0;
}

int HoldLock(const QString& AFolder, int AMilliseconds) {
    TFolderLock Lock;
    if (Lock.Acquire(QFile::encodeName(AFolder), 5000) != 0) return 1;
    std::printf("locked\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(AMilliseconds));
    return 0;
}

// Prints the error and exits 0 when the write is refused, as it must be.
int WriteLimited(const QString& AFile, long ALimit, int AValueLength) {
    std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of killing us
    const rlimit Limit{static_cast<rlim_t>(ALimit), static_cast<rlim_t>(ALimit)};
    if (setrlimit(RLIMIT_FSIZE, &Limit) != 0) return 3;
    TIniFile Ini(AFile);
    try {
        Ini.WriteString("Main", "Big", QString(AValueLength, u'x'));
    } catch (const EIniFileException& E) {
        std::printf("%s\n", E.what());
        return 0;
    }
    return 1;
}

// Writes KEY = 1, 2, ... COUNT as fast as it can, one save each.
int WriteBurst(const QString& AFile, const QString& AKey, int ACount) {
    TIniFile Ini(AFile);
    for (int I = 1; I <= ACount; ++I) Ini.WriteString("Main", AKey, QString::number(I));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication App(argc, argv);
    const QStringList A = App.arguments();
    try {
        if (A.size() == 4 && A[1] == "save-loop") return SaveLoop(A[2], A[3].toInt());
        if ((A.size() == 6 || A.size() == 7) && A[1] == "save-own")
            return SaveOwn(A[2], A[3].toInt(), A[4].toInt(), A[5].toInt(), A.size() == 7 ? A[6].toInt() : 60000);
        if (A.size() == 4 && A[1] == "hold-lock") return HoldLock(A[2], A[3].toInt());
        if (A.size() == 5 && A[1] == "write-burst") return WriteBurst(A[2], A[3], A[4].toInt());
        if (A.size() == 5 && A[1] == "write-limited") return WriteLimited(A[2], A[3].toLong(), A[4].toInt());
    } catch (const std::exception& E) {
        std::fprintf(stderr, "%s\n", E.what());
        return 4;
    }
    return Usage();
}
