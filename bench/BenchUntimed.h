#pragma once
// Untimed work before each measured operation: the events the previous one
// posted are delivered, as a program's event loop would, so they do not pile up.
#include <QCoreApplication>
#include <benchmark/benchmark.h>

template <class TPrepare>
void Untimed(benchmark::State& S, TPrepare&& APrepare) {
    S.PauseTiming();
    QCoreApplication::sendPostedEvents();
    APrepare();
    S.ResumeTiming();
}

inline void Untimed(benchmark::State& S) {
    Untimed(S, [] {});
}
