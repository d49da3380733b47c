#include "BenchReport.h"

#include <cstdio>

void TBenchTable::ReportRuns(const std::vector<Run>& ARuns) {
    ConsoleReporter::ReportRuns(ARuns);
    for (const Run& R : ARuns) {
        // With repetitions, the median stands for the benchmark.
        const bool Median = R.run_type == Run::RT_Aggregate && R.aggregate_name == "median";
        if (R.error_occurred || (R.run_type != Run::RT_Iteration && !Median)) continue;
        // "<workload>/<implementation>/<N>", perhaps followed by "/real_time".
        std::string Name = R.benchmark_name();
        const std::size_t First = Name.find('/'), Second = Name.find('/', First + 1);
        const std::size_t Third = Name.find('/', Second + 1);
        if (Third != std::string::npos) Name.resize(Third);
        const int N = std::stoi(Name.substr(Second + 1));
        TResult Result;
        // Real time, in ns per iteration, spread over the N parameters.
        Result.NsPerParam = R.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(R.time_unit) / N;
        const auto Bytes = R.counters.find("bytes_written");
        if (Bytes != R.counters.end()) Result.BytesWritten = Bytes->second.value;
        if (Median || !FMedians.count(Name)) FResults[Name] = Result;
        if (Median) FMedians.insert(Name);
    }
}

const TBenchTable::TResult* TBenchTable::Find(const std::string& AWorkload, const std::string& AImpl, int AN) const {
    const auto It = FResults.find(AWorkload + "/" + AImpl + "/" + std::to_string(AN));
    return It == FResults.end() ? nullptr : &It->second;
}

int TBenchTable::PrintSummary() const {
    const char* Workloads[] = {"load", "save_changed", "save_unchanged", "lookup"};
    const int Sizes[] = {100, 1000, 10000};
    auto Cell = [](const TResult* R) {
        char Buf[32];
        if (R) std::snprintf(Buf, sizeof Buf, "%10.1f", R->NsPerParam);
        else std::snprintf(Buf, sizeof Buf, "%10s", "-");
        return std::string(Buf);
    };
    auto Ratio = [](const TResult* A, const TResult* B) {
        char Buf[32];
        if (A && B && B->NsPerParam > 0) std::snprintf(Buf, sizeof Buf, "%9.2fx", A->NsPerParam / B->NsPerParam);
        else std::snprintf(Buf, sizeof Buf, "%10s", "-");
        return std::string(Buf);
    };

    std::printf("\nPer-parameter time, ns (real time per operation / N)\n");
    std::printf("%-15s %6s %10s %10s %10s %10s %10s %10s %10s\n", "workload", "N", "velkor", "qsettings",
                "simpleini", "floor", "/qsettings", "/simpleini", "/floor");
    for (const char* W : Workloads)
        for (int N : Sizes) {
            const TResult* Us = Find(W, "velkor", N);
            const TResult* Qs = Find(W, "qsettings", N);
            const TResult* Si = Find(W, "simpleini", N);
            const TResult* Fl = Find(W, "floor", N);
            if (!Us && !Qs && !Si && !Fl) continue;
            std::printf("%-15s %6d %s %s %s %s %s %s %s\n", W, N, Cell(Us).c_str(), Cell(Qs).c_str(),
                        Cell(Si).c_str(), Cell(Fl).c_str(), Ratio(Us, Qs).c_str(), Ratio(Us, Si).c_str(),
                        Ratio(Us, Fl).c_str());
        }

    std::printf("\nTargets at N = 10000\n");
    int Misses = 0;
    auto Target = [&](const std::string& AWhat, bool AMeasured, bool APass, double AValue) {
        if (!AMeasured) {
            std::printf("MISS  %-58s not measured\n", AWhat.c_str());
            ++Misses;
            return;
        }
        std::printf("%s  %-58s %.2f\n", APass ? "PASS" : "MISS", AWhat.c_str(), AValue);
        if (!APass) ++Misses;
    };
    for (const char* W : {"load", "save_changed"}) {
        const TResult* Us = Find(W, "velkor", 10000);
        const TResult* Qs = Find(W, "qsettings", 10000);
        const TResult* Fl = Find(W, "floor", 10000);
        const double VsQs = Us && Qs ? Us->NsPerParam / Qs->NsPerParam : 0;
        const double VsFl = Us && Fl ? Us->NsPerParam / Fl->NsPerParam : 0;
        Target(std::string(W) + ": velkor/qsettings <= 1", Us && Qs, VsQs <= 1.0, VsQs);
        Target(std::string(W) + ": velkor/floor <= 2", Us && Fl, VsFl <= 2.0, VsFl);
    }
    const TResult* Unchanged = Find("save_unchanged", "velkor", 10000);
    Target("save_unchanged: bytes written per save == 0", Unchanged && Unchanged->BytesWritten >= 0,
           Unchanged && Unchanged->BytesWritten == 0, Unchanged ? Unchanged->BytesWritten : 0);
    for (const char* W : {"lookup", "load", "save_changed"}) {
        const TResult* Small = Find(W, "velkor", 100);
        const TResult* Large = Find(W, "velkor", 10000);
        const double Growth = Small && Large ? Large->NsPerParam / Small->NsPerParam : 0;
        Target(std::string(W) + ": per-parameter cost N=10000 / N=100 <= 1.5", Small && Large, Growth <= 1.5, Growth);
    }

    // Not targets: figures that tell a miss caused here from one the machine causes.
    std::printf("\nContext at N = 10000 (not targets)\n");
    auto Context = [](const std::string& AWhat, const TResult* A, const TResult* B) {
        if (A && B && B->NsPerParam > 0) std::printf("      %-58s %.2f\n", AWhat.c_str(), A->NsPerParam / B->NsPerParam);
    };
    Context("load: velkor/floor_new_strings", Find("load", "velkor", 10000), Find("load", "floor_new_strings", 10000));
    for (const char* W : {"lookup", "load", "save_changed"})
        Context(std::string(W) + ": floor per-parameter cost N=10000 / N=100", Find(W, "floor", 10000),
                Find(W, "floor", 100));
    // A load is the library's reads plus the edits taking new strings: how each
    // part grows on its own.
    for (const char* Part : {"velkor_reads", "floor_new_strings"})
        Context(std::string("load: ") + Part + " per-parameter cost N=10000 / N=100", Find("load", Part, 10000),
                Find("load", Part, 100));
    return Misses;
}
