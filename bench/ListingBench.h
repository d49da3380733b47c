#pragma once
// Listing a settings file's sections and a section's keys, against one read
// of a key, on a file of many one-key sections.

// Registers them with Google Benchmark.
void RegisterListingBenchmarks();
