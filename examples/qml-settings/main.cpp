// A Qt Quick settings page bound to an INI file: every control is marked in
// QML with Velkor.key, and no code is written per control. Linking
// Velkor::quick is all it takes: the program names nothing of the library.
// Usage: velkor_qml_settings [--save-and-quit] [SETTINGS-FILE]
//   SETTINGS-FILE defaults to qml-settings.ini in the current folder;
//   --save-and-quit loads the page, saves it and quits: 0 when that worked,
//   else 1 with what went wrong on stderr.
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <cstdio>

int main(int argc, char** argv) {
    QStringList Args;
    for (int I = 1; I < argc; ++I) Args << QString::fromLocal8Bit(argv[I]);
    const bool SaveAndQuit = Args.removeAll(QStringLiteral("--save-and-quit")) > 0;
    if (Args.size() > 1 || (!Args.isEmpty() && Args[0].startsWith(u'-'))) {
        std::fprintf(stderr, "usage: velkor_qml_settings [--save-and-quit] [SETTINGS-FILE]\n");
        return 2;
    }
    QGuiApplication App(argc, argv);
    const QString File = QDir::current().absoluteFilePath(Args.isEmpty() ? QStringLiteral("qml-settings.ini") : Args[0]);

    QQmlApplicationEngine Engine;
    Engine.setInitialProperties({{QStringLiteral("settingsFile"), File}});
    Engine.load(QUrl(QStringLiteral("qrc:/qml-settings/Main.qml")));
    if (Engine.rootObjects().isEmpty()) return 1;
    if (!SaveAndQuit) return App.exec();

    QObject* Window = Engine.rootObjects().first();
    QObject* Form = Window->findChild<QObject*>(QStringLiteral("form"));
    bool Saved = false;
    if (Form) QMetaObject::invokeMethod(Form, "save", Q_RETURN_ARG(bool, Saved));
    // The page lists every error its form reported, binding errors included.
    const QString Problems = Window->property("problems").toString();
    std::fprintf(stderr, "%s", qPrintable(Problems));
    return Saved && Problems.isEmpty() ? 0 : 1;
}
