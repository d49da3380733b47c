#pragma once
// The dialog workloads: a settings dialog opened, opened again and saved.

// Registers them with Google Benchmark.
void RegisterDialogBenchmarks();
