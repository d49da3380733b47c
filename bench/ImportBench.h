#pragma once
// Taking over a QSettings file of 1,000 keys, against QSettings reading it.
void RegisterImportBenchmarks();
