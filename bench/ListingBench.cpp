// ReadSections and ReadSection on a file of N one-key sections, each on a
// freshly opened settings file, against one ReadString of the last section's
// key, which parses the file as well: a listing should cost little more.
#include "ListingBench.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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

void Register(const char* AName, void (*AFunction)(benchmark::State&)) {
    benchmark::RegisterBenchmark(AName, AFunction)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

void RegisterListingBenchmarks() {
    Register("listing/read_sections", ReadSectionsBench);
    Register("listing/read_section", ReadSectionBench);
    Register("listing/read_string", ReadStringBench);
}
