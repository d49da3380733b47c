// A window whose state is kept, for the real-window tests: a dialog with a
// splitter, a list and tabs, each marked iniState. Once its window is
// exposed it prints "shown <window id> <x>,<y>,<w>,<h> <maximized>" and
// ends when the window manager closes it.
// Usage: velkor_state_window STATE-FILE [--maximize]
#include <velkor/uVelkor.h>

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication App(argc, argv);
    const QStringList Args = App.arguments().mid(1);
    if (Args.isEmpty()) {
        std::fprintf(stderr, "usage: velkor_state_window STATE-FILE [--maximize]\n");
        return 2;
    }
    TIniFile State(Args[0]);
    QDialog Dialog;
    Dialog.setWindowTitle(QStringLiteral("State window"));
    Dialog.setProperty("iniState", QStringLiteral("Window"));
    auto* Layout = new QHBoxLayout(&Dialog);
    auto* Splitter = new QSplitter;
    Splitter->setObjectName(QStringLiteral("split"));
    Splitter->setProperty("iniState", QStringLiteral("Split"));
    Layout->addWidget(Splitter);
    auto* Tree = new QTreeWidget;
    Tree->setObjectName(QStringLiteral("list"));
    Tree->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size")});
    Tree->setProperty("iniColumns", QStringLiteral("name,size"));
    Tree->setProperty("iniState", QStringLiteral("List"));
    Splitter->addWidget(Tree);
    auto* Tabs = new QTabWidget;
    Tabs->setProperty("iniState", QStringLiteral("Tabs"));
    for (const char* Name : {"general", "advanced"}) {
        auto* Page = new QWidget;
        Page->setObjectName(QString::fromLatin1(Name));
        Tabs->addTab(Page, QString::fromLatin1(Name));
    }
    Splitter->addWidget(Tabs);
    TVelkor Set;
    Set.SetStateFile(&State);
    Set.BindForm(&Dialog);
    Dialog.show();
    if (Args.contains(QStringLiteral("--maximize"))) Dialog.showMaximized();
    // Told once the window shows and the window manager has placed it.
    QTimer Poll;
    QObject::connect(&Poll, &QTimer::timeout, &Dialog, [&] {
        if (!Dialog.windowHandle() || !Dialog.windowHandle()->isExposed()) return;
        Poll.stop();
        const QRect G = Dialog.normalGeometry();
        std::printf("shown %llu %d,%d,%d,%d %s\n", static_cast<unsigned long long>(Dialog.winId()), G.x(), G.y(),
                    G.width(), G.height(), Dialog.isMaximized() ? "maximized" : "normal");
        std::fflush(stdout);
    });
    Poll.start(20);
    return App.exec();
}
