/*
 * Reports errors in a modal box and turns quit signals into closing the windows. The signal
 * handler only writes a byte to a socket pair; a notifier on the other end wakes the event loop,
 * which closes the windows in ordinary code.
 */
#include "Forms.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

#include <velkor/SysUtils.h>

using namespace velkor;

void ShowException(QWidget* AParent, const QString& ATitle, const std::exception& AError) {
    const auto* Own = dynamic_cast<const Exception*>(&AError);
    const QString Text = Own ? Own->Message() : QString::fromUtf8(AError.what());
    QMessageBox Box(QMessageBox::Critical, ATitle, Text, QMessageBox::Ok, AParent);
    Box.exec();
}

namespace {

// The notifier reads end 0 and the handler writes end 1; -1 means not set up yet.
int SignalPipe[2] = {-1, -1};

// Only async-signal-safe work here: hand the signal to the event loop.
void OnQuitSignal(int ASignal) {
    const char Byte = static_cast<char>(ASignal);
    [[maybe_unused]] const ssize_t N = ::write(SignalPipe[1], &Byte, 1);
}

}  // namespace

void CloseWindowsOnQuitRequests() {
    if (SignalPipe[0] >= 0) return;
    // On failure the signals keep the action they had. The write end is made non-blocking next, so
    // a full buffer cannot hang the handler.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, SignalPipe) != 0) return;
    ::fcntl(SignalPipe[1], F_SETFL, O_NONBLOCK);

    auto* Notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(Notifier, &QSocketNotifier::activated, qApp, [] {
        char Byte;
        [[maybe_unused]] const ssize_t N = ::read(SignalPipe[0], &Byte, 1);
        QApplication::closeAllWindows();
    });
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [] { QApplication::closeAllWindows(); });

    struct sigaction Action = {};
    Action.sa_handler = OnQuitSignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    // Installed last, so that a signal arriving at once finds the pair and its notifier ready.
    for (int Signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(Signal, &Action, nullptr);
}
