// A settings dialog bound to an INI file with one BindForm call.
// Usage: velkor_settings_dialog [--print] [--system FILE]... [SETTINGS-FILE]
//   SETTINGS-FILE defaults to settings-dialog.ini in the current folder;
//   --system reads an administrator's file beneath it (most important
//   first), whose values are the defaults and whose [$i] marks lock
//   settings; without it, settings-dialog.ini in the system folders of
//   $XDG_CONFIG_DIRS;
//   --print writes a few settings as the program reads them before and after
//   the dialog, and every key and its control's value when the dialog closes.
#include <QApplication>
#include <cstdio>

#include "DialogSettings.h"
#include "Forms.h"
#include "SettingsDialog.h"

namespace {

// A few settings as the program reads them, typed, without the dialog.
QString Summary(const DialogSettings& ASettings) {
    return QStringLiteral("Timeout=%1 UseProxy=%2 ProxyHost=%3")
        .arg(ASettings.Timeout())
        .arg(ASettings.UseProxy() ? 1 : 0)
        .arg(ASettings.ProxyHost());
}

}  // namespace

int main(int argc, char** argv) {
    QStringList Args;
    for (int I = 1; I < argc; ++I) Args << QString::fromLocal8Bit(argv[I]);
    const bool Print = Args.removeAll(QStringLiteral("--print")) > 0;
    QStringList System;
    bool Bad = false;
    for (qsizetype I = Args.indexOf(QStringLiteral("--system")); I >= 0; I = Args.indexOf(QStringLiteral("--system"))) {
        if (I + 1 >= Args.size()) {
            Bad = true;
            break;
        }
        System << Args[I + 1];
        Args.remove(I, 2);
    }
    if (Bad || Args.size() > 1 || (!Args.isEmpty() && Args[0].startsWith(u'-'))) {
        std::fprintf(stderr, "usage: velkor_settings_dialog [--print] [--system FILE]... [SETTINGS-FILE]\n");
        return 2;
    }
    QApplication App(argc, argv);
    CloseWindowsOnQuitRequests();
    TIniFile Ini(Args.isEmpty() ? QStringLiteral("settings-dialog.ini") : Args[0]);
    Ini.SetSystemFiles(System.isEmpty() ? TIniFile::StandardSystemPaths(QStringLiteral("settings-dialog.ini")) : System);
    // The program's own settings, read where it needs them: the form holds
    // their keys and defaults, and the class generated from it reads them.
    const DialogSettings Settings(&Ini);
    if (Print) std::printf("Before: %s\n", qPrintable(Summary(Settings)));
    try {
        TSettingsDialog Dialog(&Ini);
        Dialog.show();
        const int Result = App.exec();
        if (Print) std::printf("%sAfter: %s\n", qPrintable(Dialog.Report()), qPrintable(Summary(Settings)));
        return Result;
    } catch (const std::exception& E) {  // a mistake in the form
        std::fprintf(stderr, "%s\n", E.what());
        return 1;
    }
}
