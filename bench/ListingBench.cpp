// ReadSections and ReadSection on a file of N one-key sections, each on a
// freshly opened settings file, against one ReadString of the last section's
// key, which parses the file as well: a listing should cost little more. And
// a batch of deletions.
#include "ListingBench.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

#include <velkor/IniFiles.h>

namespace {

QString SectionName(int I) { return QStringLiteral("Section%1").arg(I); }

struct TSections {
    explicit TSections(int AN) : Last(SectionName(AN - 1)) {
        File = Dir.filePath("sections.ini");
        QByteArray Content;
        for (int I = 0; I < AN; ++I) Content += (u'[' + SectionName(I) + QStringLiteral("]\nKey=value%1\n").arg(I)).toUtf8();
        QFile F(File);
        F.open(QIODevice::WriteOnly);
        F.write(Content);
    }
    QTemporaryDir Dir;
    QString File;
    const QString Last;
};

int Sections(const benchmark::State& S) { return static_cast<int>(S.range(0)); }

void ReadSectionsBench(benchmark::State& S) {
    const TSections F(Sections(S));
    for (auto _ : S) {
        TIniFile Ini(F.File);
        if (Ini.ReadSections().size() != Sections(S)) S.SkipWithError("sections missing");
    }
}

void ReadSectionBench(benchmark::State& S) {
    const TSections F(Sections(S));
    for (auto _ : S) {
        TIniFile Ini(F.File);
        if (Ini.ReadSection(F.Last).size() != 1) S.SkipWithError("key missing");
    }
}

void ReadStringBench(benchmark::State& S) {
    const TSections F(Sections(S));
    const QString Key = QStringLiteral("Key");
    for (auto _ : S) {
        TIniFile Ini(F.File);
        benchmark::DoNotOptimize(Ini.ReadString(F.Last, Key, QString()));
    }
}

// Context, not a target: a batch deleting every key of a section of N keys,
// as a save that writes no defaults makes when every control shows its
// default. Each deletion finds its key by hash: the batch is one pass. The
// shadowed run has one key twice in the section (a line a read never sees),
// whose every line a deletion removes: still one pass.
void EraseBatch(benchmark::State& S, bool AShadowed) {
    const int N = Sections(S);
    QTemporaryDir Dir;
    const QString File = Dir.filePath("keys.ini");
    QByteArray Content = "[Main]\n";
    std::vector<TIniWrite> Batch;
    for (int I = 0; I < N; ++I) {
        Content += QByteArray("Key") + QByteArray::number(I) + "=value" + QByteArray::number(I) + '\n';
        Batch.push_back({QStringLiteral("Main"), QStringLiteral("Key%1").arg(I), QString(), true});
    }
    if (AShadowed) Content += "Key0=again\n";
    for (auto _ : S) {
        S.PauseTiming();
        {
            QFile F(File);
            F.open(QIODevice::WriteOnly | QIODevice::Truncate);
            F.write(Content);
        }
        TIniFile Ini(File);
        S.ResumeTiming();
        Ini.WriteBatch(Batch);
    }
}

void EraseBatchBench(benchmark::State& S) { EraseBatch(S, false); }
void EraseShadowedBatchBench(benchmark::State& S) { EraseBatch(S, true); }

void Register(const char* AName, void (*AFunction)(benchmark::State&)) {
    benchmark::RegisterBenchmark(AName, AFunction)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

void RegisterListingBenchmarks() {
    Register("listing/read_sections", ReadSectionsBench);
    Register("listing/read_section", ReadSectionBench);
    Register("listing/read_string", ReadStringBench);
    benchmark::RegisterBenchmark("erase_batch/velkor", EraseBatchBench)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("erase_batch/shadowed", EraseShadowedBatchBench)
        ->Arg(10000)
        ->Arg(20000)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}
