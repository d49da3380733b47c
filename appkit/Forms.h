#pragma once
// Application-level services a desktop program expects from its toolkit and Qt
// does not give: the standard error report for event handlers, and ending the
// program the normal way when the system asks it to.
#include <QString>
#include <exception>

class QWidget;

// The standard error report: a modal message box with the error's text.
void ShowException(QWidget* AParent, const QString& ATitle, const std::exception& AError);

// Runs an event handler; an exception it raises is reported and goes no further,
// so nothing reaches Qt's event loop.
template <class THandler>
void RunHandler(QWidget* AParent, const QString& ATitle, THandler&& AHandler) {
    try {
        AHandler();
    } catch (const std::exception& E) {
        ShowException(AParent, ATitle, E);
    } catch (...) {
        ShowException(AParent, ATitle, std::runtime_error("Unknown error"));
    }
}

// SIGTERM, SIGINT, SIGHUP and the desktop session ending close every window
// the normal way, so close and destroy events run; only SIGKILL skips them.
// Call once, after the QApplication exists.
void CloseWindowsOnQuitRequests();
