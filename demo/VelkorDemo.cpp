// The demo program: shows the main form until it is closed, then destroys it,
// which saves the values.
#include <QApplication>
#include <cstdio>

#include "Forms.h"
#include "uFrmVelkor.h"

namespace {

// Qt aborts with a plugin error when there is no display; say it plainly instead.
bool HasDisplay() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "VelkorDemo needs a graphical display, and none is set (DISPLAY is empty).\n"
                     "Run it under a virtual one instead:  xvfb-run -a %s\n",
                     argv[0]);
        return 1;
    }
    QApplication Application(argc, argv);
    // Every top-level Qt window has its own taskbar entry already.
    CloseWindowsOnQuitRequests();
    FrmVelkorDemo = new TFrmVelkorDemo();
    FrmVelkorDemo->show();
    const int ExitCode = Application.exec();
    delete FrmVelkorDemo;  // runs FormDestroy, which saves
    FrmVelkorDemo = nullptr;
    return ExitCode;
}
