// A settings dialog as programs have one: 20 to 200 controls of mixed kinds
// in one or three sections, opened (a new settings-file object, then every
// control loaded), opened again with the file unchanged, and closed with OK
// after one change. QSettings does the same by hand.
#include "DialogBench.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

#include <velkor/uVelkor.h>

#include "BenchUntimed.h"

namespace {

const char* const csSections[] = {"Editor", "View", "Shortcuts"};
const QStringList csItems = {"Light", "Dark", "Solarized", "High contrast", "System"};

// N controls, kinds in turn: edit, check box, spin box, combo box, text; the
// I-th in section I mod S; a file holding every key.
struct TDialog {
    TDialog(int AN, int ASections) : N(AN) {
        QByteArray Text[3];
        for (int I = 0; I < N; ++I) {
            const int Kind = I % 5;
            QWidget* Ctrl = nullptr;
            QString Value;
            switch (Kind) {
                case 0: Ctrl = new QLineEdit(&Form); Value = QStringLiteral("/home/someone/projects/p%1").arg(I); break;
                case 1: Ctrl = new QCheckBox(&Form); Value = QStringLiteral("1"); break;
                case 2: {
                    auto* Spin = new QSpinBox(&Form);
                    Spin->setRange(0, 1000);
                    Ctrl = Spin;
                    Value = QString::number(I);
                    break;
                }
                case 3: {
                    auto* Combo = new QComboBox(&Form);
                    Combo->addItems(csItems);
                    Ctrl = Combo;
                    Value = csItems[I % csItems.size()];
                    break;
                }
                default: Ctrl = new QPlainTextEdit(&Form); Value = QStringLiteral("line one\\nline two %1").arg(I); break;
            }
            const QString Section = QString::fromLatin1(csSections[I % ASections]);
            const QString Key = QStringLiteral("Key%1").arg(I);
            Ctrl->setProperty("iniKey", Key);
            Ctrl->setProperty("iniSection", Section);
            Controls.push_back({Ctrl, Kind, Section, Key, Section + u'/' + Key});
            Text[I % ASections] += (Key + u'=' + Value + u'\n').toUtf8();
        }
        for (int S = 0; S < ASections; ++S) Bytes += QByteArray("[") + csSections[S] + "]\n" + Text[S];
        File = Dir.filePath("settings.ini");
        Rewrite();
    }
    // The file anew, as another program's save leaves it: caches of it are stale.
    void Rewrite() {
        QFile F(File + ".new");
        F.open(QIODevice::WriteOnly);
        F.write(Bytes + "Touched=" + QByteArray::number(++Generation) + "\n");
        F.close();
        QFile::remove(File);
        QFile::rename(File + ".new", File);
    }
    // The controls as a dialog just made shows them, before its first load.
    void ShowFresh() {
        for (const TControl& C : Controls) {
            switch (C.Kind) {
                case 0: static_cast<QLineEdit*>(C.Ctrl)->clear(); break;
                case 1: static_cast<QCheckBox*>(C.Ctrl)->setChecked(false); break;
                case 2: static_cast<QSpinBox*>(C.Ctrl)->setValue(0); break;
                case 3: static_cast<QComboBox*>(C.Ctrl)->setCurrentIndex(0); break;
                default: static_cast<QPlainTextEdit*>(C.Ctrl)->clear(); break;
            }
        }
    }
    // What a user does before OK: one control changed.
    void ChangeOne() {
        auto* Edit = qobject_cast<QLineEdit*>(Controls[0].Ctrl);
        Edit->setText(QStringLiteral("/srv/changed/%1").arg(++Generation));
    }

    struct TControl {
        QWidget* Ctrl;
        int Kind;
        QString Section, Key, Path;  // Path: QSettings' Section/Key
    };
    int N;
    int Generation = 0;
    QTemporaryDir Dir;
    QString File;
    QByteArray Bytes;
    QWidget Form;
    std::vector<TControl> Controls;
};

// A QSettings dialog's load and save, control by control.
void LoadByHand(TDialog& D, QSettings& AIni) {
    for (const TDialog::TControl& C : D.Controls) {
        const QVariant Value = AIni.value(C.Path);
        switch (C.Kind) {
            case 0: static_cast<QLineEdit*>(C.Ctrl)->setText(Value.toString()); break;
            case 1: static_cast<QCheckBox*>(C.Ctrl)->setChecked(Value.toBool()); break;
            case 2: static_cast<QSpinBox*>(C.Ctrl)->setValue(Value.toInt()); break;
            case 3: static_cast<QComboBox*>(C.Ctrl)->setCurrentText(Value.toString()); break;
            default: static_cast<QPlainTextEdit*>(C.Ctrl)->setPlainText(Value.toString()); break;
        }
    }
}

void SaveByHand(TDialog& D, QSettings& AIni) {
    for (const TDialog::TControl& C : D.Controls) {
        switch (C.Kind) {
            case 0: AIni.setValue(C.Path, static_cast<QLineEdit*>(C.Ctrl)->text()); break;
            case 1: AIni.setValue(C.Path, static_cast<QCheckBox*>(C.Ctrl)->isChecked()); break;
            case 2: AIni.setValue(C.Path, static_cast<QSpinBox*>(C.Ctrl)->value()); break;
            case 3: AIni.setValue(C.Path, static_cast<QComboBox*>(C.Ctrl)->currentText()); break;
            default: AIni.setValue(C.Path, static_cast<QPlainTextEdit*>(C.Ctrl)->toPlainText()); break;
        }
    }
    AIni.sync();
}

int Controls(const benchmark::State& S) { return static_cast<int>(S.range(0)); }
int Sections(const benchmark::State& S) { return static_cast<int>(S.range(1)); }

// Opening: a new settings-file object and a load. AFresh: a dialog made anew,
// on a file that someone else saved since the last open, so that neither the
// controls nor anything cached of the file hold its values. Else the same
// dialog opened again, on the same file.
void OpenVelkor(benchmark::State& S, bool AFresh) {
    TDialog D(Controls(S), Sections(S));
    TVelkor Set;
    Set.BindForm(&D.Form);
    for (auto _ : S) {
        Untimed(S, [&] {
            if (!AFresh) return;
            D.Rewrite();
            D.ShowFresh();
        });
        TIniFile Ini(D.File);
        Set.SetIniFile(&Ini);
        Set.LoadParams();
        Set.SetIniFile(nullptr);
    }
}

void OpenQSettings(benchmark::State& S, bool AFresh) {
    TDialog D(Controls(S), Sections(S));
    for (auto _ : S) {
        Untimed(S, [&] {
            if (!AFresh) return;
            D.Rewrite();
            D.ShowFresh();
        });
        QSettings Ini(D.File, QSettings::IniFormat);
        LoadByHand(D, Ini);
    }
}

// OK after one change: every control saved, in one write of the file.
void OkVelkor(benchmark::State& S) {
    TDialog D(Controls(S), Sections(S));
    TIniFile Ini(D.File);
    TVelkor Set;
    Set.BindForm(&D.Form);
    Set.SetIniFile(&Ini);
    Set.LoadParams();
    for (auto _ : S) {
        Untimed(S, [&] { D.ChangeOne(); });
        Set.SaveParams();
    }
}

void OkQSettings(benchmark::State& S) {
    TDialog D(Controls(S), Sections(S));
    {
        QSettings Ini(D.File, QSettings::IniFormat);
        LoadByHand(D, Ini);
    }
    for (auto _ : S) {
        Untimed(S, [&] { D.ChangeOne(); });
        QSettings Ini(D.File, QSettings::IniFormat);
        SaveByHand(D, Ini);
    }
}

void Register(const char* AName, void (*AFunction)(benchmark::State&)) {
    benchmark::RegisterBenchmark(AName, AFunction)
        ->ArgsProduct({{20, 100, 200}, {1, 3}})  // controls, sections
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace

void RegisterDialogBenchmarks() {
    Register("dialog_open/velkor", [](benchmark::State& S) { OpenVelkor(S, true); });
    Register("dialog_open/qsettings", [](benchmark::State& S) { OpenQSettings(S, true); });
    Register("dialog_reopen/velkor", [](benchmark::State& S) { OpenVelkor(S, false); });
    Register("dialog_reopen/qsettings", [](benchmark::State& S) { OpenQSettings(S, false); });
    Register("dialog_ok/velkor", OkVelkor);
    Register("dialog_ok/qsettings", OkQSettings);
}
