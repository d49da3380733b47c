// Reads of four typed settings (text, integer, Boolean, double) from a file
// already open: through the getters velkor_add_settings generates, and
// through QSettings::value with the conversion to the same type. Both objects
// are made once, as a program keeps them; the file holds other keys and
// sections around the four, as a real one does.
#include "GetterBench.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchGetters.h"

namespace {

constexpr int csReads = 4;  // per iteration: one of each getter

struct TGetterFile {
    TGetterFile() {
        QByteArray Text;
        for (const char* Section : {"Editor", "Main", "View"}) {
            Text += QByteArray("[") + Section + "]\n";
            for (int I = 0; I < 20; ++I) Text += "Other" + QByteArray::number(I) + "=/home/someone/value-" + QByteArray::number(I) + "\n";
            if (qstrcmp(Section, "Main") == 0) Text += "Name=/home/someone/Documents\nPort=8443\nTls=1\nRatio=1.25\n";
        }
        File = Dir.filePath("settings.ini");
        QFile F(File);
        F.open(QIODevice::WriteOnly);
        F.write(Text);
    }
    QTemporaryDir Dir;
    QString File;
};

void GetterVelkor(benchmark::State& S) {
    TGetterFile F;
    TIniFile Ini(F.File);
    const BenchGetters Settings(&Ini);
    for (auto _ : S) {
        benchmark::DoNotOptimize(Settings.Name());
        benchmark::DoNotOptimize(Settings.Port());
        benchmark::DoNotOptimize(Settings.Tls());
        benchmark::DoNotOptimize(Settings.Ratio());
    }
    if (Settings.Port() != 8443 || !Settings.Tls()) S.SkipWithError("the getters read other values");
}

// Context, not a target: the same reads between BeginReads and EndReads,
// which check the file on disk once for the four instead of once for each.
void GetterVelkorBatched(benchmark::State& S) {
    TGetterFile F;
    TIniFile Ini(F.File);
    const BenchGetters Settings(&Ini);
    for (auto _ : S) {
        Ini.BeginReads();
        benchmark::DoNotOptimize(Settings.Name());
        benchmark::DoNotOptimize(Settings.Port());
        benchmark::DoNotOptimize(Settings.Tls());
        benchmark::DoNotOptimize(Settings.Ratio());
        Ini.EndReads();
    }
}

// Context, not a target: the reads with the file checked once before all of
// them: the getters' own cost, without any look at the disk.
void GetterVelkorUnchecked(benchmark::State& S) {
    TGetterFile F;
    TIniFile Ini(F.File);
    const BenchGetters Settings(&Ini);
    Ini.BeginReads();
    for (auto _ : S) {
        benchmark::DoNotOptimize(Settings.Name());
        benchmark::DoNotOptimize(Settings.Port());
        benchmark::DoNotOptimize(Settings.Tls());
        benchmark::DoNotOptimize(Settings.Ratio());
    }
    Ini.EndReads();
}

void GetterQSettings(benchmark::State& S) {
    TGetterFile F;
    const QSettings Ini(F.File, QSettings::IniFormat);
    const QString Name = QStringLiteral("Main/Name"), Port = QStringLiteral("Main/Port"),
                  Tls = QStringLiteral("Main/Tls"), Ratio = QStringLiteral("Main/Ratio");
    for (auto _ : S) {
        benchmark::DoNotOptimize(Ini.value(Name).toString());
        benchmark::DoNotOptimize(Ini.value(Port).toInt());
        benchmark::DoNotOptimize(Ini.value(Tls).toBool());
        benchmark::DoNotOptimize(Ini.value(Ratio).toDouble());
    }
    if (Ini.value(Port).toInt() != 8443 || !Ini.value(Tls).toBool()) S.SkipWithError("QSettings read other values");
}

}  // namespace

void RegisterGetterBenchmarks() {
    benchmark::RegisterBenchmark("getter/velkor", GetterVelkor)->Arg(csReads)->UseRealTime()->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("getter/velkor_batched", GetterVelkorBatched)->Arg(csReads)->UseRealTime()->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("getter/velkor_unchecked", GetterVelkorUnchecked)->Arg(csReads)->UseRealTime()->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("getter/qsettings", GetterQSettings)->Arg(csReads)->UseRealTime()->Unit(benchmark::kNanosecond);
}
