// A Qt Quick settings page of 100 controls (text fields, check boxes, spin
// boxes, combo boxes in turn), each bound to a key of section Main of one
// file: by marks under a SettingsForm, or by Qt.labs.settings' Settings with
// one property alias per control. Opened: the page made from its component,
// the file read and shown. Saved: one control changed, then the page closed,
// each saving as it does (SettingsForm's save(), Settings' write when it
// goes). Opening includes the events the page posted as it was made. The floor is the same page bound to nothing.
#include "QuickBench.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <utility>

#include <velkor/SettingsForm.h>

#include "BenchUntimed.h"

namespace {

constexpr int csControls = 100;

enum class TBinding { Velkor, Labs, None };

// The controls, the I-th with id and objectName cI, marked with key I or
// not; and a Settings alias for each where AAliases is given.
QString Controls(bool AMarked, QString* AAliases = nullptr) {
    static const char* const csKinds[] = {"TextField { %1}\n", "CheckBox { %1}\n", "SpinBox { to: 1000; %1}\n",
                                           "ComboBox { model: [\"Light\", \"Dark\", \"System\"]; %1}\n"};
    static const char* const csAliased[] = {"text", "checked", "value", "currentIndex"};
    QString Items;
    for (int I = 0; I < csControls; ++I) {
        QString Inner = QStringLiteral("id: c%1; objectName: \"c%1\"; ").arg(I);
        if (AMarked) Inner += QStringLiteral("Velkor.key: \"key%1\"; ").arg(I);
        Items += QString::fromLatin1(csKinds[I % 4]).arg(Inner);
        if (AAliases) *AAliases += QStringLiteral("property alias key%1: c%1.%2\n").arg(I).arg(QLatin1String(csAliased[I % 4]));
    }
    return Items;
}

QByteArray PageText(TBinding ABinding, const QString& AFile) {
    const QString Head = QStringLiteral("import QtQuick\nimport QtQuick.Controls\n");
    QString Aliases;
    QString Text;
    switch (ABinding) {
        case TBinding::Velkor:
            Text = QStringLiteral("import Velkor\nSettingsForm { fileName: \"%1\"\nColumn {\n%2}\n}\n").arg(AFile, Controls(true));
            break;
        case TBinding::Labs: {
            const QString Items = Controls(false, &Aliases);
            Text = QStringLiteral("import Qt.labs.settings\nItem {\nSettings { fileName: \"%1\"; category: \"Main\"\n%2}\n"
                                  "Column {\n%3}\n}\n")
                       .arg(AFile, Aliases, Items);
            break;
        }
        case TBinding::None: Text = QStringLiteral("Item {\nColumn {\n%1}\n}\n").arg(Controls(false)); break;
    }
    return (Head + Text).toUtf8();
}

struct TPage {
    explicit TPage(TBinding ABinding) : Component(&Engine) {
        File = Dir.filePath("settings.ini");
        QByteArray Text = "[Main]\n";
        for (int I = 0; I < csControls; ++I) {
            // A combo box's key holds its first item, which both pages then
            // show: Settings aliases the index, and reads any text as 0.
            const QString Values[] = {QStringLiteral("/home/someone/projects/p%1").arg(I), QStringLiteral("1"),
                                      QString::number(I), QStringLiteral("Light")};
            Text += QStringLiteral("key%1=%2\n").arg(I).arg(Values[I % 4]).toUtf8();
        }
        Bytes = Text;
        Rewrite();
        Component.setData(PageText(ABinding, File), QUrl::fromLocalFile(Dir.filePath("page.qml")));
        if (Component.isError()) qFatal("%s", qPrintable(Component.errorString()));
    }
    // The file anew, as another program's save leaves it; its size changes
    // each time, so that no cache of it holds.
    void Rewrite() {
        QFile F(File + ".new");
        F.open(QIODevice::WriteOnly);
        F.write(Bytes + "[Other]\nTouched=" + QByteArray(1 + ++Generation % 2, 'x') + "\n");
        F.close();
        QFile::remove(File);
        QFile::rename(File + ".new", File);
    }
    // Made, and the first turn of the event loop after it, where a page may
    // finish what its completion started (a form applies its values there).
    QObject* Open() {
        QObject* Root = Component.create();
        if (!Root) qFatal("%s", qPrintable(Component.errorString()));
        QCoreApplication::sendPostedEvents();
        return Root;
    }
    static void Close(QObject* ARoot) {
        delete ARoot;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir Dir;
    QString File;
    QByteArray Bytes;
    int Generation = 0;
    QQmlEngine Engine;
    QQmlComponent Component;
};

void QuickOpen(benchmark::State& S, TBinding ABinding) {
    TPage Page(ABinding);
    QObject* Root = nullptr;
    for (auto _ : S) {
        Untimed(S, [&] {
            TPage::Close(Root);
            Page.Rewrite();
        });
        Root = Page.Open();
    }
    TPage::Close(Root);
}

void QuickSave(benchmark::State& S, TBinding ABinding) {
    TPage Page(ABinding);
    int Changes = 0;
    for (auto _ : S) {
        QObject* Root = nullptr;
        QObject* Edit = nullptr;
        Untimed(S, [&] {
            Page.Rewrite();
            Root = Page.Open();
            Edit = Root->findChild<QObject*>(QStringLiteral("c0"));
        });
        Edit->setProperty("text", QStringLiteral("changed %1").arg(++Changes));
        if (ABinding == TBinding::Velkor && !static_cast<TSettingsForm*>(Root)->save()) S.SkipWithError("save failed");
        TPage::Close(Root);
    }
    // Each saved the change, checked after the last one.
    if (ABinding != TBinding::None) {
        QFile F(Page.File);
        F.open(QIODevice::ReadOnly);
        if (!F.readAll().contains(QStringLiteral("key0=changed %1\n").arg(Changes).toUtf8()))
            S.SkipWithError("the change is not in the file");
    }
}

}  // namespace

void RegisterQuickBenchmarks() {
    const std::pair<const char*, TBinding> Impls[] = {
        {"velkor", TBinding::Velkor}, {"labs_settings", TBinding::Labs}, {"floor", TBinding::None}};
    for (const auto& [Name, Binding] : Impls) {
        benchmark::RegisterBenchmark((std::string("quick_open/") + Name).c_str(), QuickOpen, Binding)
            ->Arg(csControls)->UseRealTime()->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("quick_save/") + Name).c_str(), QuickSave, Binding)
            ->Arg(csControls)->UseRealTime()->Unit(benchmark::kMicrosecond);
    }
}
