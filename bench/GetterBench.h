#pragma once
// A generated class's getters against QSettings::value of the same keys.

// Registers them with Google Benchmark.
void RegisterGetterBenchmarks();
