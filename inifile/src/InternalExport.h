#pragma once
// Engine internals that this tree's tests reach are exported from a shared
// build only when the tests are built: a released library hides them.
#include <velkor/Export.h>

#ifdef VELKOR_EXPORT_INTERNALS
#define VELKOR_TESTED VELKOR_API
#else
#define VELKOR_TESTED
#endif
