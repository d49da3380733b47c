#pragma once
// Runs the settings class generator on a form, as velkor_add_settings does.
#include <QProcess>
#include <QString>
#include <utility>

// The generator's exit code and what it printed, for the class Prefs of the
// form AForm, written into AFolder.
inline std::pair<int, QString> Generate(const QString& AForm, const QString& AFolder) {
    QProcess Gen;
    Gen.start(VELKOR_SETTINGS_GEN, {AForm, "Prefs", "Main", AFolder + "/Prefs.h", AFolder + "/Prefs.cpp"});
    Gen.waitForFinished();
    return {Gen.exitCode(), QString::fromUtf8(Gen.readAllStandardError())};
}
