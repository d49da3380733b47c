// Reads and writes the settings of Limits.ui through the class that
// velkor_add_settings generates from it: no widget, no display.
// Usage: velkor_settings_consumer SETTINGS-FILE
#include <cstdio>

#include "LimitsSettings.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velkor_settings_consumer SETTINGS-FILE\n");
        return 2;
    }
    TIniFile Ini(QString::fromLocal8Bit(argv[1]));
    LimitsSettings Settings(&Ini);
    const int Before = Settings.Retries();  // the form's default while the file lacks it
    try {
        Settings.SetRetries(50);  // beyond the spin box's maximum: read back as 10
        Settings.SetVerbose(true);
    } catch (const EIniFileException& E) {
        std::fprintf(stderr, "%s\n", E.what());
        return 1;
    }
    std::printf("Retries=%d then %d Verbose=%d\n", Before, Settings.Retries(), Ini.ReadBool("Log", "Verbose", false));
    return 0;
}
