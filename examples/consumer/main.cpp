// Binds an edit box and a check box, saves them, and reads them back.
// Usage: velkor_consumer SETTINGS-FILE
#include <QApplication>
#include <cstdio>

#include <velkor/uVelkor.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velkor_consumer SETTINGS-FILE\n");
        return 2;
    }
    // The widgets are never shown, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    TIniFile Ini(QString::fromLocal8Bit(argv[1]));
    QLineEdit Name;
    QCheckBox Enabled;
    try {
        TVelkor Settings;
        Settings.SetIniFile(&Ini);
        Settings.Binding(&Name, "Name")->SetDefaultString("nobody");
        Settings.Binding(&Enabled, "Enabled");
        Settings.LoadParams();
        Settings["Name"]->SetString(Settings["Name"]->AsString() + "!");
        Settings["Enabled"]->SetBoolean(true);
        Settings.SaveParams();
    } catch (const EIniFileException& E) {
        std::fprintf(stderr, "%s\n", E.what());
        return 1;
    }
    std::printf("Name=%s Enabled=%d\n", qPrintable(Ini.ReadString("Main", "Name", "")),
                Ini.ReadBool("Main", "Enabled", false));
    return 0;
}
