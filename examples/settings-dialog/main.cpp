// A settings dialog bound to an INI file with one BindForm call.
// Usage: velkor_settings_dialog [--print] [SETTINGS-FILE]
//   SETTINGS-FILE defaults to settings-dialog.ini in the current folder;
//   --print writes every key and its control's value when the dialog closes.
#include <QApplication>
#include <cstdio>

#include "Forms.h"
#include "SettingsDialog.h"

int main(int argc, char** argv) {
    QStringList Args;
    for (int I = 1; I < argc; ++I) Args << QString::fromLocal8Bit(argv[I]);
    const bool Print = Args.removeAll(QStringLiteral("--print")) > 0;
    if (Args.size() > 1 || (!Args.isEmpty() && Args[0].startsWith(u'-'))) {
        std::fprintf(stderr, "usage: velkor_settings_dialog [--print] [SETTINGS-FILE]\n");
        return 2;
    }
    QApplication App(argc, argv);
    CloseWindowsOnQuitRequests();
    TIniFile Ini(Args.isEmpty() ? QStringLiteral("settings-dialog.ini") : Args[0]);
    try {
        TSettingsDialog Dialog(&Ini);
        Dialog.show();
        const int Result = App.exec();
        if (Print) std::printf("%s", qPrintable(Dialog.Report()));
        return Result;
    } catch (const std::exception& E) {  // a mistake in the form
        std::fprintf(stderr, "%s\n", E.what());
        return 1;
    }
}
