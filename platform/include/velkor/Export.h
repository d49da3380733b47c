#pragma once
/// @file
/// Marks what the shared libraries export; everything else stays hidden.
#if defined(__GNUC__)
#define VELKOR_API __attribute__((visibility("default")))
#else
#define VELKOR_API
#endif
