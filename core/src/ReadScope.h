#pragma once
// One look at the settings file on disk for as long as the scope lives: the
// reads within it see the file as it was when the scope began.
#include <velkor/IniFiles.h>

namespace velkor::core {

class TReadScope {
public:
    // AFile may be null: then the scope does nothing.
    explicit TReadScope(TIniFile* AFile) : FFile(AFile) {
        if (FFile) FFile->BeginReads();
    }
    ~TReadScope() { End(); }
    TReadScope(const TReadScope&) = delete;
    TReadScope& operator=(const TReadScope&) = delete;

    // Ends the scope before it goes: what follows reads the file anew.
    void End() {
        if (FFile) FFile->EndReads();
        FFile = nullptr;
    }

private:
    TIniFile* FFile;
};

}  // namespace velkor::core
