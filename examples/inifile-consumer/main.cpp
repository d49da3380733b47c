// Counts its runs in a settings file, without any widgets.
// Usage: velkor_ini_consumer SETTINGS-FILE
#include <cstdio>

#include <velkor/IniFiles.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velkor_ini_consumer SETTINGS-FILE\n");
        return 2;
    }
    TIniFile Ini(QString::fromLocal8Bit(argv[1]));
    try {
        // A missing key reads as 0, so the first run stores 1 and a file holding 4 ends with 5.
        const int Runs = Ini.ReadInteger("Stats", "Runs", 0) + 1;
        Ini.WriteString("Stats", "Runs", QString::number(Runs));
        Ini.WriteBool("Stats", "Seen", true);
        // Both values are read back through Ini, so the line shows what the writes left there, not
        // the local count.
        std::printf("Runs=%d Seen=%d\n", Ini.ReadInteger("Stats", "Runs", 0), Ini.ReadBool("Stats", "Seen", false));
    } catch (const EIniFileException& E) {
        std::fprintf(stderr, "%s\n", E.what());
        return 1;
    }
    return 0;
}
