/*
 * Keeps one result per benchmark while Google Benchmark reports its runs, then turns the results
 * into tables, ratios and PASS/MISS lines. ReportRuns files each result under the benchmark's
 * name, and Find builds the same name again to look it up, so the names and sizes written in
 * PrintSummary must match the registered ones exactly. A name that does not match gives a null
 * result, which a table shows as a dash or leaves out and a target counts as a miss. PrintSummary
 * only reads what was stored, so it has to run after the benchmarks.
 */
#include "BenchReport.h"

#include <cstdio>

void TBenchTable::ReportRuns(const std::vector<Run>& ARuns) {
    // The base class still prints its usual console lines; the code below only collects.
    ConsoleReporter::ReportRuns(ARuns);
    for (const Run& R : ARuns) {
        // With repetitions, the median stands for the benchmark.
        const bool Median = R.run_type == Run::RT_Aggregate && R.aggregate_name == "median";
        // Failed runs are dropped, and so are the aggregates other than the median, such as the
        // mean, which would otherwise overwrite the result under the same name.
        if (R.error_occurred || (R.run_type != Run::RT_Iteration && !Median)) continue;
        // "<workload>/<implementation>/<N>[/<sections>]"; the name without
        // "/real_time" and the aggregate's suffix.
        std::string Name = R.run_name.function_name;
        // Gives "load/velkor/1000" from "load/velkor" and "1000", the form Find builds.
        Name.append(1, '/').append(R.run_name.args);
        // stoi stops at the first non-digit, so "20/3" gives 20, the controls without the
        // sections. It throws if the arguments do not start with a number, so every benchmark
        // reported here needs one.
        const int N = std::stoi(R.run_name.args);
        TResult Result;
        // Real time, in ns per iteration, spread over the N parameters.
        Result.Ns = R.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(R.time_unit);
        Result.NsPerParam = Result.Ns / N;
        // Without the counter BytesWritten stays -1, which keeps "not measured" apart from a true
        // 0.
        const auto Bytes = R.counters.find("bytes_written");
        if (Bytes != R.counters.end()) Result.BytesWritten = Bytes->second.value;
        // Single repetitions overwrite each other until a median arrives. From then on FMedians,
        // which lasts across calls, keeps later repetitions from replacing it.
        if (Median || !FMedians.count(Name)) FResults[Name] = Result;
        if (Median) FMedians.insert(Name);
    }
}

// Returns null if no such run was stored. The pointer leads into FResults and stays good while the
// entry does.
const TBenchTable::TResult* TBenchTable::Find(const std::string& AWorkload, const std::string& AImpl, int AN,
                                               int ASections) const {
    std::string Name = AWorkload + "/" + AImpl + "/" + std::to_string(AN);
    // Zero sections means the name has no fourth part: 20 controls in 3 sections end in "/20/3", a
    // plain size in "/1000".
    if (ASections) Name.append(1, '/').append(std::to_string(ASections));
    const auto It = FResults.find(Name);
    return It == FResults.end() ? nullptr : &It->second;
}

int TBenchTable::PrintSummary() const {
    const char* Workloads[] = {"load", "save_changed", "save_unchanged", "lookup"};
    const int Sizes[] = {100, 1000, 10000};
    // The dash is padded to the same ten characters as a number, so the columns stay aligned when
    // a run is absent.
    auto Cell = [](const TResult* R) {
        char Buf[32];
        if (R) std::snprintf(Buf, sizeof Buf, "%10.1f", R->NsPerParam);
        else std::snprintf(Buf, sizeof Buf, "%10s", "-");
        return std::string(Buf);
    };
    // Below 1 means A is faster: 30 ns against 40 ns prints 0.75x. A missing side or a zero
    // divisor prints a dash.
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
            // A size nobody ran gets no row; one result is enough for a row, with dashes for the
            // others.
            if (!Us && !Qs && !Si && !Fl) continue;
            std::printf("%-15s %6d %s %s %s %s %s %s %s\n", W, N, Cell(Us).c_str(), Cell(Qs).c_str(),
                        Cell(Si).c_str(), Cell(Fl).c_str(), Ratio(Us, Qs).c_str(), Ratio(Us, Si).c_str(),
                        Ratio(Us, Fl).c_str());
        }

    std::printf("\nTargets at N = 10000\n");
    int Misses = 0;
    // A target without its runs counts as a miss, so a filtered benchmark run returns misses too.
    // AMeasured is checked before APass because callers pass a ratio of 0 for absent runs, and 0
    // would meet every upper limit.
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
        // Both sides have the same N, so the per-parameter ratio equals the ratio of whole
        // operations.
        const double VsQs = Us && Qs ? Us->NsPerParam / Qs->NsPerParam : 0;
        const double VsFl = Us && Fl ? Us->NsPerParam / Fl->NsPerParam : 0;
        Target(std::string(W) + ": velkor/qsettings <= 1", Us && Qs, VsQs <= 1.0, VsQs);
        Target(std::string(W) + ": velkor/floor <= 2", Us && Fl, VsFl <= 2.0, VsFl);
    }
    {
        const TResult* Us = Find("load", "velkor", 10000);
        const TResult* Fl = Find("load", "floor_new_strings", 10000);
        // This local number hides the Ratio lambda above until the block ends; later blocks do the
        // same.
        const double Ratio = Us && Fl ? Us->NsPerParam / Fl->NsPerParam : 0;
        Target("load: velkor/floor_new_strings <= 1.5", Us && Fl, Ratio <= 1.5, Ratio);
    }
    {
        // The floor leaves out the folder flush a durable rename needs; it is
        // measured on its own and allowed once.
        const TResult* Us = Find("save_changed", "velkor", 10000);
        const TResult* Fl = Find("save_changed", "floor", 10000);
        const TResult* Flush = Find("save_changed", "folder_flush", 10000);
        // Whole operations are compared here, since the flush is one cost per save and not one per
        // parameter. With a floor of 2 ms and a flush of 5 ms the allowance is 1.5 * 2 + 5 = 8 ms,
        // so a save of 6 ms gives 0.75.
        const double Ratio = Us && Fl && Flush ? Us->Ns / (1.5 * Fl->Ns + Flush->Ns) : 0;
        Target("save_changed: velkor/(1.5 floor + folder flush) <= 1", Us && Fl && Flush, Ratio <= 1.0, Ratio);
    }
    const TResult* Unchanged = Find("save_unchanged", "velkor", 10000);
    // The -1 default fails the first test and reports "not measured"; a measured save must have
    // written exactly 0 bytes to pass.
    Target("save_unchanged: bytes written per save == 0", Unchanged && Unchanged->BytesWritten >= 0,
           Unchanged && Unchanged->BytesWritten == 0, Unchanged ? Unchanged->BytesWritten : 0);
    for (const char* W : {"lookup", "load", "save_changed"}) {
        const TResult* Small = Find(W, "velkor", 100);
        const TResult* Large = Find(W, "velkor", 10000);
        // Cost in step with N keeps this near 1, while quadratic cost would push it towards 100,
        // as N grows a hundredfold.
        const double Growth = Small && Large ? Large->NsPerParam / Small->NsPerParam : 0;
        Target(std::string(W) + ": per-parameter cost N=10000 / N=100 <= 1.5", Small && Large, Growth <= 1.5, Growth);
    }

    // A settings dialog: time per open or OK, in one run, against QSettings.
    std::printf("\nDialog, us per operation\n");
    std::printf("%-15s %8s %8s %10s %10s %10s\n", "workload", "controls", "sections", "velkor", "qsettings",
                "/qsettings");
    for (const char* W : {"dialog_open", "dialog_reopen", "dialog_ok"})
        for (int Controls : {20, 100, 200})
            for (int Sections : {1, 3}) {
                const TResult* Us = Find(W, "velkor", Controls, Sections);
                const TResult* Qs = Find(W, "qsettings", Controls, Sections);
                // The table leaves out incomplete pairs, but the target loop below still counts
                // each of them as a miss.
                if (!Us || !Qs) continue;
                std::printf("%-15s %8d %8d %10.1f %10.1f %9.2fx\n", W, Controls, Sections, Us->Ns / 1000,
                            Qs->Ns / 1000, Us->Ns / Qs->Ns);
            }
    std::printf("\nDialog targets\n");
    for (const char* W : {"dialog_open", "dialog_reopen", "dialog_ok"})
        for (int Controls : {20, 100, 200})
            for (int Sections : {1, 3}) {
                const TResult* Us = Find(W, "velkor", Controls, Sections);
                const TResult* Qs = Find(W, "qsettings", Controls, Sections);
                // Ns is per open or OK, and both sides handle the same controls, so no division by
                // their number is needed.
                const double Ratio = Us && Qs ? Us->Ns / Qs->Ns : 0;
                char What[96];
                std::snprintf(What, sizeof What, "%s %d controls, %d section(s): velkor/qsettings <= 1", W, Controls,
                              Sections);
                Target(What, Us && Qs, Ratio <= 1.0, Ratio);
            }

    // A generated getter on an open file, against QSettings::value of the
    // same key with the conversion to the getter's type.
    {
        // The 4 is the number of reads in one iteration, csReads in the getter benchmark, so
        // NsPerParam is the time of one read: 200 ns per iteration gives 50.
        const TResult* Us = Find("getter", "velkor", 4);
        const TResult* Qs = Find("getter", "qsettings", 4);
        // Batched (one check of the disk for four reads) and unchecked (none)
        // tell the look at the disk from the getter's own work; not targets.
        std::printf("\nGenerated getter, ns per read (text, integer, Boolean, double in turn)\n");
        std::printf("%-24s %10s %10s\n", "implementation", "ns", "/qsettings");
        // The qsettings row is compared with itself and shows 1.00x; without that run the other
        // rows show 0.00x.
        for (const char* Impl : {"velkor", "velkor_batched", "velkor_unchecked", "qsettings"})
            if (const TResult* R = Find("getter", Impl, 4))
                std::printf("%-24s %10.1f %9.2fx\n", Impl, R->NsPerParam, Qs ? R->NsPerParam / Qs->NsPerParam : 0.0);
        const double Ratio = Us && Qs ? Us->NsPerParam / Qs->NsPerParam : 0;
        Target("getter: velkor/qsettings <= 0.5", Us && Qs, Ratio <= 0.5, Ratio);
    }

    // Taking over a QSettings file: QSettings reads it, then one write.
    std::printf("\nImport of a QSettings file, us per operation\n");
    std::printf("%-15s %8s %10s %10s %10s\n", "workload", "keys", "velkor", "qsettings", "/qsettings");
    const TResult* Import = Find("import", "velkor", 1000);
    const TResult* Reading = Find("import", "qsettings", 1000);
    if (Import && Reading)
        std::printf("%-15s %8d %10.1f %10.1f %9.2fx\n", "import", 1000, Import->Ns / 1000, Reading->Ns / 1000,
                    Import->Ns / Reading->Ns);
    std::printf("\nImport target\n");
    // The two sides do different work: one reads, converts and writes a new file, the other only
    // reads every key. That is why the limit is 3 and not 1.
    const double ImportRatio = Import && Reading ? Import->Ns / Reading->Ns : 0;
    Target("import 1000 keys: velkor/(qsettings reading them) <= 3", Import && Reading, ImportRatio <= 3.0, ImportRatio);

    // Listing a file of 10^5 one-key sections, each on a fresh object, against
    // one read of a key of it, which parses the file too.
    std::printf("\nListing 100000 one-key sections, ms per operation\n");
    // The baseline for both listing calls; if it is absent, both listing targets below are misses.
    const TResult* OneRead = Find("listing", "read_string", 100000);
    for (const char* Impl : {"read_sections", "read_section", "read_string"})
        if (const TResult* R = Find("listing", Impl, 100000))
            std::printf("%-24s %10.2f %9.2fx\n", Impl, R->Ns / 1e6, OneRead ? R->Ns / OneRead->Ns : 0.0);
    // The erase figures are printed when present and never reach Target, so they cannot change the
    // number of misses.
    if (const TResult* Erase = Find("erase_batch", "velkor", 10000))
        std::printf("%-24s %10.2f   (context: a batch deleting 10000 keys of one section)\n", "erase_batch",
                    Erase->Ns / 1e6);
    for (const int N : {10000, 20000})
        if (const TResult* Erase = Find("erase_batch", "shadowed", N))
            std::printf("%-24s %10.2f   (context: the same, %d keys, one of them twice)\n", "erase_batch shadowed",
                        Erase->Ns / 1e6, N);
    std::printf("\nListing targets\n");
    for (const char* Impl : {"read_sections", "read_section"}) {
        const TResult* R = Find("listing", Impl, 100000);
        const double Ratio = R && OneRead ? R->Ns / OneRead->Ns : 0;
        Target(std::string("listing: ") + Impl + "/read_string <= 3", R && OneRead, Ratio <= 3.0, Ratio);
    }

    // A Qt Quick page of 100 controls, against Qt.labs.settings' Settings with
    // one alias per control; the floor is the page bound to nothing, which
    // tells the binding's own share.
    if (Find("quick_open", "velkor", 100) || Find("quick_open", "labs_settings", 100)) {
        std::printf("\nQt Quick page of 100 controls, us per operation\n");
        std::printf("%-15s %10s %14s %10s %10s %22s\n", "workload", "velkor", "labs_settings", "floor", "/labs",
                    "(velkor-floor)/(labs-floor)");
        for (const char* W : {"quick_open", "quick_save"}) {
            const TResult* Us = Find(W, "velkor", 100);
            const TResult* Labs = Find(W, "labs_settings", 100);
            const TResult* Fl = Find(W, "floor", 100);
            if (!Us || !Labs || !Fl) continue;
            // The last column takes the bare page out of both sides. With 900, 1200 and a floor of
            // 800 us the whole page gives 0.75x, but the binding alone 100 / 400 = 0.25x.
            std::printf("%-15s %10.1f %14.1f %10.1f %9.2fx %21.2fx\n", W, Us->Ns / 1000, Labs->Ns / 1000, Fl->Ns / 1000,
                        Us->Ns / Labs->Ns, (Us->Ns - Fl->Ns) / (Labs->Ns - Fl->Ns));
        }
        std::printf("\nQt Quick targets\n");
        for (const char* W : {"quick_open", "quick_save"}) {
            const TResult* Us = Find(W, "velkor", 100);
            const TResult* Labs = Find(W, "labs_settings", 100);
            // The target compares whole pages, so it needs no floor run, though the table row
            // above does.
            const double Ratio = Us && Labs ? Us->Ns / Labs->Ns : 0;
            Target(std::string(W) + " 100 controls: velkor/labs_settings <= 1", Us && Labs, Ratio <= 1.0, Ratio);
        }
    }

    // Not targets: figures that tell a miss caused here from one the machine causes.
    std::printf("\nContext at N = 10000 (not targets)\n");
    // Unlike Target, this prints nothing when a side is missing and leaves Misses alone.
    auto Context = [](const std::string& AWhat, const TResult* A, const TResult* B) {
        if (A && B && B->NsPerParam > 0) std::printf("      %-58s %.2f\n", AWhat.c_str(), A->NsPerParam / B->NsPerParam);
    };
    Context("save_changed: folder_flush/floor", Find("save_changed", "folder_flush", 10000),
            Find("save_changed", "floor", 10000));
    // If the floor's own cost per parameter grows as much as velkor's did in the growth targets,
    // the cause lies outside the library.
    for (const char* W : {"lookup", "load", "save_changed"})
        Context(std::string(W) + ": floor per-parameter cost N=10000 / N=100", Find(W, "floor", 10000),
                Find(W, "floor", 100));
    // A load is the library's reads plus the edits taking new strings: how each
    // part grows on its own.
    for (const char* Part : {"velkor_reads", "floor_new_strings"})
        Context(std::string("load: ") + Part + " per-parameter cost N=10000 / N=100", Find("load", Part, 10000),
                Find("load", Part, 100));
    // Zero only if every target checked was both measured and met.
    return Misses;
}
