// Taking over a settings file that QSettings wrote: 1,000 keys of the kinds
// programs keep (paths, numbers, Booleans, lists, colours) in ten groups,
// imported into a new file, against QSettings reading every key of it.
#include "ImportBench.h"

#include <QColor>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <velkor/ImportQSettings.h>

#include "BenchUntimed.h"

namespace {

struct TSource {
    explicit TSource(int AN) {
        File = Dir.filePath("app.conf");
        {
            QSettings Program(Dir.filePath("written.conf"), QSettings::IniFormat);
            for (int I = 0; I < AN; ++I) {
                const QString Key = QStringLiteral("Group%1/Key%2").arg(I % 10).arg(I);
                switch (I % 5) {
                    case 0: Program.setValue(Key, QStringLiteral("/home/someone/projects/p%1/file.txt").arg(I)); break;
                    case 1: Program.setValue(Key, I); break;
                    case 2: Program.setValue(Key, I % 2 == 0); break;
                    case 3: Program.setValue(Key, QStringList{"/srv/a", QStringLiteral("/srv/b%1").arg(I), "c, d"}); break;
                    default: Program.setValue(Key, QColor(I % 256, 0x40, 0x80)); break;
                }
            }
        }
        QFile Written(Dir.filePath("written.conf"));
        Written.open(QIODevice::ReadOnly);
        Bytes = Written.readAll();
        Rewrite();
    }
    // The file anew, as the program's last save left it. QSettings takes a
    // file of the size and time it read before for the one it read, times
    // being coarse: the size changes every time, so that each read is a
    // read of the file.
    void Rewrite() {
        QFile F(File + ".new");
        F.open(QIODevice::WriteOnly);
        ++Generation;
        F.write(Bytes + "[Bench]\nTouched=" + QByteArray(1 + Generation % 2, 'x') + "\n");
        F.close();
        QFile::remove(File);
        QFile::rename(File + ".new", File);
    }

    QTemporaryDir Dir;
    QString File;
    QByteArray Bytes;
    int Generation = 0;
};

int Keys(const benchmark::State& S) { return static_cast<int>(S.range(0)); }

// Each import goes into a target that does not exist yet, so that it writes every key.
void ImportVelkor(benchmark::State& S) {
    TSource Source(Keys(S));
    const QString Target = Source.Dir.filePath("settings.ini");
    for (auto _ : S) {
        Untimed(S, [&] {
            Source.Rewrite();
            QFile::remove(Target);
        });
        TIniFile Ini(Target);
        const TImportResult Result = velkor::ImportQSettings(Source.File, Ini);
        if (Result.Imported != Keys(S) + 1) S.SkipWithError("not every key was imported");
    }
}

void ImportQSettingsReads(benchmark::State& S) {
    TSource Source(Keys(S));
    for (auto _ : S) {
        Untimed(S, [&] { Source.Rewrite(); });
        const QSettings Ini(Source.File, QSettings::IniFormat);
        for (const QString& Key : Ini.allKeys()) benchmark::DoNotOptimize(Ini.value(Key));
    }
}

void Register(const char* AName, void (*AFunction)(benchmark::State&)) {
    benchmark::RegisterBenchmark(AName, AFunction)->Arg(1000)->UseRealTime()->Unit(benchmark::kMicrosecond);
}

}  // namespace

void RegisterImportBenchmarks() {
    Register("import/velkor", ImportVelkor);
    Register("import/qsettings", ImportQSettingsReads);
}
