// Binds an edit box and a check box, saves them, and reads them back.
// Usage: velkor_consumer SETTINGS-FILE
#include <QApplication>
#include <cstdio>

#include "uVelkor.h"

int main(int argc, char** argv) {
    QApplication App(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velkor_consumer SETTINGS-FILE\n");
        return 2;
    }
    TIniFile Ini(QString::fromLocal8Bit(argv[1]));
    QLineEdit Name;
    QCheckBox Enabled;
    {
        TVelkor Settings;
        Settings.SetIniFile(&Ini);
        Settings.Binding(&Name, "Name")->SetDefaultString("nobody");
        Settings.Binding(&Enabled, "Enabled");
        Settings.LoadParams();
        Settings["Name"]->SetString(Settings["Name"]->AsString() + "!");
        Settings["Enabled"]->SetBoolean(true);
        Settings.SaveParams();
    }
    std::printf("Name=%s Enabled=%d\n", qPrintable(Ini.ReadString("Main", "Name", "")),
                Ini.ReadBool("Main", "Enabled", false));
    return 0;
}
