#pragma once
// Collects the benchmark runs and prints the comparison table and the target lines.
#include <benchmark/benchmark.h>
#include <map>
#include <set>
#include <string>

// Runs are named "<workload>/<implementation>/<N>", and a dialog's
// "<workload>/<implementation>/<controls>/<sections>".
class TBenchTable : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& ARuns) override;
    // Prints the table and one PASS/MISS line per target; returns the number of misses.
    int PrintSummary() const;

private:
    struct TResult {
        double Ns = 0;  // per operation
        double NsPerParam = 0;
        double BytesWritten = -1;
    };
    const TResult* Find(const std::string& AWorkload, const std::string& AImpl, int AN, int ASections = 0) const;
    std::map<std::string, TResult> FResults;
    std::set<std::string> FMedians;
};
