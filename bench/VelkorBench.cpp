// Load, save and look-up of N bound edit boxes (plus one check box) in one
// section: this library against QSettings, SimpleIni and the floor (the bare file
// I/O and widget calls any implementation must make). Also a dialog's open and
// OK, and a generated class's getters, against QSettings.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
// UTF-8 in, UTF-8 out: SimpleIni needs no character conversion library.
#define SI_NO_CONVERSION
#include <SimpleIni.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "BenchReport.h"
#include "BenchUntimed.h"
#include "DialogBench.h"
#include "GetterBench.h"
#include "ImportBench.h"
#include "ListingBench.h"
#ifdef VELKOR_BENCH_QUICK
#include "QuickBench.h"
#endif
#include <velkor/uVelkor.h>

using namespace velkor;

namespace {

QString Key(int I) { return QStringLiteral("EditParam%1").arg(I); }

// A value of realistic length: a path, different for every key and generation.
QString Value(int I, int Generation) {
    return QStringLiteral("/home/someone/Documents/projects/velkor-%1/settings-%2.txt").arg(I).arg(Generation);
}

// Bytes this process has handed to write() so far.
long long BytesWrittenSoFar() {
    FILE* F = std::fopen("/proc/self/io", "r");
    long long Bytes = -1;
    if (!F) return Bytes;
    char Line[128];
    while (std::fgets(Line, sizeof Line, F))
        if (std::sscanf(Line, "wchar: %lld", &Bytes) == 1) break;
    std::fclose(F);
    return Bytes;
}

// N edit boxes and one check box, a settings file holding every key, and the
// keys in the forms each implementation wants.
struct TFixture {
    explicit TFixture(int AN) : N(AN) {
        for (int I = 0; I < N; ++I) {
            Edits.push_back(std::make_unique<QLineEdit>());
            Keys.push_back(Key(I));
            QsKeys.push_back(QStringLiteral("Main/") + Key(I));
            SiKeys.push_back(Key(I).toStdString());
            Values.push_back(Value(I, 0));
        }
        // The edits show the stored values already, as after a first load, so that
        // no implementation pays for first-time text layout.
        for (int I = 0; I < N; ++I) Edits[I]->setText(Values[I]);
        Box.setChecked(true);
        QCoreApplication::sendPostedEvents();
        File = Dir.filePath("settings.ini");
        QByteArray Content = "[Main]\n";
        for (int I = 0; I < N; ++I) Content += (Keys[I] + u'=' + Values[I] + u'\n').toUtf8();
        Content += "CheckBoxParam=1\n";
        Bytes = Content;
        QFile F(File);
        F.open(QIODevice::WriteOnly);
        F.write(Content);
    }
    void SetNewTexts() {
        ++Generation;
        for (int I = 0; I < N; ++I) Edits[I]->setText(Value(I, Generation));
        Box.setChecked(Generation % 2);
    }

    int N;
    int Generation = 0;
    QTemporaryDir Dir;
    QString File;
    QByteArray Bytes;
    std::vector<std::unique_ptr<QLineEdit>> Edits;
    QCheckBox Box;
    std::vector<QString> Keys, QsKeys, Values;
    std::vector<std::string> SiKeys;
};

// A parameter set over the fixture's controls.
struct TVelkorSet {
    explicit TVelkorSet(TFixture& AF) : Ini(AF.File) {
        for (int I = 0; I < AF.N; ++I) Set.Binding(AF.Edits[I].get(), AF.Keys[I])->SetDefaultString(QString());
        Set.Binding(&AF.Box, "CheckBoxParam");
        Set.SetIniFile(&Ini);
    }
    TIniFile Ini;
    TVelkor Set;
};

// ---- load ----

void LoadVelkor(benchmark::State& S) {
    TFixture F(static_cast<int>(S.range(0)));
    TVelkorSet V(F);
    for (auto _ : S) {
        Untimed(S);
        TIniFile Ini(F.File);  // a fresh start: nothing parsed yet
        V.Set.SetIniFile(&Ini);
        V.Set.LoadParams();
    }
    V.Set.SetIniFile(&V.Ini);
}

// The same load over a system file of the user's size, holding every key
// with other values: the administrators' defaults beneath the user's file.
// With ALock, the system file also locks one key of another section, so
// that it is parsed at once and every read asks whether its key is locked.
void LoadVelkorSystemWith(benchmark::State& S, bool ALock) {
    TFixture F(static_cast<int>(S.range(0)));
    TVelkorSet V(F);
    const QString System = F.Dir.filePath("system.ini");
    {
        QByteArray Content = "[Main]\n";
        for (int I = 0; I < F.N; ++I) Content += (F.Keys[I] + u'=' + Value(I, 1) + u'\n').toUtf8();
        Content += "CheckBoxParam=0\n";
        if (ALock) Content += "[Other]\nLocked[$i]=1\n";
        QFile File(System);
        File.open(QIODevice::WriteOnly);
        File.write(Content);
    }
    for (auto _ : S) {
        Untimed(S);
        TIniFile Ini(F.File);  // a fresh start: nothing parsed yet
        Ini.SetSystemFiles({System});
        V.Set.SetIniFile(&Ini);
        V.Set.LoadParams();
    }
    V.Set.SetIniFile(&V.Ini);
}

void LoadVelkorSystem(benchmark::State& S) { LoadVelkorSystemWith(S, false); }
void LoadVelkorSystemLock(benchmark::State& S) { LoadVelkorSystemWith(S, true); }

void LoadQSettings(benchmark::State& S) {
    TFixture F(static_cast<int>(S.range(0)));
    for (auto _ : S) {
        Untimed(S);
        QSettings Ini(F.File, QSettings::IniFormat);
        for (int I = 0; I < F.N; ++I) F.Edits[I]->setText(Ini.value(F.QsKeys[I]).toString());
        F.Box.setChecked(Ini.value("Main/CheckBoxParam", 0).toInt() != 0);
    }
}

void LoadSimpleIni(benchmark::State& S) {
    TFixture F(static_cast<int>(S.range(0)));
    const std::string Path = F.File.toStdString();
    for (auto _ : S) {
        Untimed(S);
        CSimpleIniA Ini;
        Ini.SetUnicode(true);
        Ini.LoadFile(Path.c_str());
        for (int I = 0; I < F.N; ++I)
            F.Edits[I]->setText(QString::fromUtf8(Ini.GetValue("Main", F.SiKeys[I].c_str(), "")));
        F.Box.setChecked(Ini.GetLongValue("Main", "CheckBoxParam", 0) != 0);
    }
}

// The floor of a load: read the file's bytes and hand each edit AText(I).
template <class TText>
void LoadFloorWith(benchmark::State& S, TText&& AText) {
    TFixture F(static_cast<int>(S.range(0)));
    for (auto _ : S) {
        Untimed(S);
        QFile File(F.File);
        File.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(File.readAll());
        for (int I = 0; I < F.N; ++I) F.Edits[I]->setText(AText(F, I));
        F.Box.setChecked(true);
    }
}

void LoadFloor(benchmark::State& S) {
    LoadFloorWith(S, [](const TFixture& F, int I) -> const QString& { return F.Values[I]; });
}

// Context, not a target: the floor as a load from a file must do it, with each
// setText given a new string equal to the old one instead of the very string
// the edit already holds, which Qt recognises without comparing or freeing.
void LoadFloorNewStrings(benchmark::State& S) {
    LoadFloorWith(S, [](const TFixture& F, int I) { return QString(F.Values[I].constData(), F.Values[I].size()); });
}

// Context, not a target: the reads LoadParams makes, in its order and through
// the same settings file, without handing the values to the edits. It tells
// the library's own share of a load from the widgets' share.
void LoadVelkorReads(benchmark::State& S) {
    TFixture F(static_cast<int>(S.range(0)));
    std::vector<QString> Read(F.N);
    const QString Section = QStringLiteral("Main");
    for (auto _ : S) {
        Untimed(S);
        TIniFile Ini(F.File);
        Ini.BeginReads();
        for (int I = 0; I < F.N; ++I) Read[I] = Ini.ReadString(Section, F.Keys[I], QString());
        benchmark::DoNotOptimize(Ini.ReadBool(Section, QStringLiteral("CheckBoxParam"), false));
        Ini.EndReads();
    }
}

// ---- save, every value changed ----

void SaveChangedVelkor(benchmark::State& S) {
    TFixture F(static_cast<int>(S.range(0)));
    TVelkorSet V(F);
    for (auto _ : S) {
        Untimed(S, [&] { F.SetNewTexts(); });
        V.Set.SaveParams();
    }
}

void SaveChangedQSettings(benchmark::State& S) {
    TFixture F(static_cast<int>(S.range(0)));
    for (auto _ : S) {
        Untimed(S, [&] { F.SetNewTexts(); });
        QSettings Ini(F.File, QSettings::IniFormat);
        for (int I = 0; I < F.N; ++I) Ini.setValue(F.QsKeys[I], F.Edits[I]->text());
        Ini.setValue("Main/CheckBoxParam", F.Box.isChecked() ? 1 : 0);
        Ini.sync();
    }
}

void SaveChangedSimpleIni(benchmark::State& S) {
    TFixture F(static_cast<int>(S.range(0)));
    const std::string Path = F.File.toStdString();
    for (auto _ : S) {
        Untimed(S, [&] { F.SetNewTexts(); });
        CSimpleIniA Ini;
        Ini.SetUnicode(true);
        Ini.LoadFile(Path.c_str());  // keep what else the file holds
        for (int I = 0; I < F.N; ++I)
            Ini.SetValue("Main", F.SiKeys[I].c_str(), F.Edits[I]->text().toUtf8().constData());
        Ini.SetLongValue("Main", "CheckBoxParam", F.Box.isChecked() ? 1 : 0);
        Ini.SaveFile(Path.c_str());
    }
}

void SaveFloor(benchmark::State& S) {
    TFixture F(static_cast<int>(S.range(0)));
    const QByteArray Path = QFile::encodeName(F.File), Temp = Path + ".tmp";
    for (auto _ : S) {
        Untimed(S, [&] { F.SetNewTexts(); });  // the same preparation as every other save
        for (int I = 0; I < F.N; ++I) benchmark::DoNotOptimize(F.Edits[I]->text());
        benchmark::DoNotOptimize(F.Box.isChecked());
        const int Fd = ::open(Temp.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (::write(Fd, F.Bytes.constData(), F.Bytes.size()) != F.Bytes.size()) S.SkipWithError("write failed");
        ::fsync(Fd);
        ::close(Fd);
        ::rename(Temp.constData(), Path.constData());
    }
}

// Context for the save target: the folder flush that makes a rename durable,
// which the floor leaves out and a safe save cannot. Each flush follows a
// floor save, untimed, so that the folder has a rename to write.
void SaveFolderFlush(benchmark::State& S) {
    TFixture F(static_cast<int>(S.range(0)));
    const QByteArray Folder = QFile::encodeName(F.Dir.path());
    const QByteArray Path = QFile::encodeName(F.File), Temp = Path + ".tmp";
    for (auto _ : S) {
        Untimed(S, [&] {
            const int Fd = ::open(Temp.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (::write(Fd, F.Bytes.constData(), F.Bytes.size()) != F.Bytes.size()) S.SkipWithError("write failed");
            ::fsync(Fd);
            ::close(Fd);
            ::rename(Temp.constData(), Path.constData());
        });
        const int Fd = ::open(Folder.constData(), O_RDONLY | O_DIRECTORY);
        ::fsync(Fd);
        ::close(Fd);
    }
}

// ---- save right after load: nothing changed ----

template <class TSave>
void CountBytes(benchmark::State& S, TSave&& ASave) {
    long long Bytes = 0;
    for (auto _ : S) {
        Untimed(S);
        const long long Before = BytesWrittenSoFar();
        ASave();
        Bytes += BytesWrittenSoFar() - Before;
    }
    S.counters["bytes_written"] = benchmark::Counter(static_cast<double>(Bytes), benchmark::Counter::kAvgIterations);
}

void SaveUnchangedVelkor(benchmark::State& S) {
    TFixture F(static_cast<int>(S.range(0)));
    TVelkorSet V(F);
    V.Set.LoadParams();
    CountBytes(S, [&] { V.Set.SaveParams(); });
}

void SaveUnchangedQSettings(benchmark::State& S) {
    TFixture F(static_cast<int>(S.range(0)));
    QSettings Load(F.File, QSettings::IniFormat);
    for (int I = 0; I < F.N; ++I) F.Edits[I]->setText(Load.value(F.QsKeys[I]).toString());
    CountBytes(S, [&] {
        QSettings Ini(F.File, QSettings::IniFormat);
        for (int I = 0; I < F.N; ++I) Ini.setValue(F.QsKeys[I], F.Edits[I]->text());
        Ini.setValue("Main/CheckBoxParam", 1);
        Ini.sync();
    });
}

// ---- look-up of every bound key ----

void LookupVelkor(benchmark::State& S) {
    TFixture F(static_cast<int>(S.range(0)));
    TVelkorSet V(F);
    for (auto _ : S)
        for (int I = 0; I < F.N; ++I) benchmark::DoNotOptimize(V.Set.Items(F.Keys[I]));
}

// The floor of a look-up: the same keys in a bare QHash, compared exactly.
void LookupFloor(benchmark::State& S) {
    TFixture F(static_cast<int>(S.range(0)));
    QHash<QString, QLineEdit*> Index;
    Index.reserve(F.N);
    for (int I = 0; I < F.N; ++I) Index.insert(F.Keys[I], F.Edits[I].get());
    for (auto _ : S)
        for (int I = 0; I < F.N; ++I) benchmark::DoNotOptimize(Index.value(F.Keys[I]));
}

benchmark::internal::Benchmark* Register(const char* AName, void (*AFunction)(benchmark::State&)) {
    return benchmark::RegisterBenchmark(AName, AFunction)
        ->Arg(100)->Arg(1000)->Arg(10000)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    Register("load/velkor", LoadVelkor);
    Register("load/velkor_system", LoadVelkorSystem);
    Register("load/velkor_system_lock", LoadVelkorSystemLock);
    Register("load/qsettings", LoadQSettings);
    Register("load/simpleini", LoadSimpleIni);
    Register("load/floor", LoadFloor);
    Register("load/floor_new_strings", LoadFloorNewStrings);
    Register("load/velkor_reads", LoadVelkorReads);
    Register("save_changed/velkor", SaveChangedVelkor);
    Register("save_changed/qsettings", SaveChangedQSettings);
    Register("save_changed/simpleini", SaveChangedSimpleIni);
    Register("save_changed/floor", SaveFloor);
    // A flush takes microseconds and its untimed save milliseconds: a fixed
    // count keeps the run short.
    Register("save_changed/folder_flush", SaveFolderFlush)->Iterations(300);
    Register("save_unchanged/velkor", SaveUnchangedVelkor);
    Register("save_unchanged/qsettings", SaveUnchangedQSettings);
    Register("lookup/velkor", LookupVelkor);
    Register("lookup/floor", LookupFloor);
    RegisterDialogBenchmarks();
    RegisterGetterBenchmarks();
    RegisterImportBenchmarks();
    RegisterListingBenchmarks();
#ifdef VELKOR_BENCH_QUICK
    RegisterQuickBenchmarks();
#endif

    benchmark::Initialize(&argc, argv);
    TBenchTable Table;
    benchmark::RunSpecifiedBenchmarks(&Table);
    Table.PrintSummary();
    benchmark::Shutdown();
    return 0;
}
