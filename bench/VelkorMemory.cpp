// Peak memory of reading a settings file, per byte of the file, for the file
// shapes that cost the most: many small sections, many short lines, long
// lines, and lines with nothing to keep (blank lines, comments, empty headers). Each shape runs in a process of its own (this program started again
// with the shape's name), so that one shape's peak is not another's.
// The target: this library's peak at most 8 times the file plus a constant
// (csAllowance), for every shape; one PASS/MISS line each.
// Usage: velkor_memory            all shapes, one table, the target lines
//        velkor_memory SHAPE READER   one shape, one line
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

#include <velkor/IniFiles.h>

namespace {

constexpr double csAllowance = 1 << 20;  // bytes: what a read may need whatever the file

long PeakKiB() {
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return Usage.ru_maxrss;
}

// Writes the shape's file a line at a time, so that making it costs no memory.
qint64 MakeFile(const QString& AShape, const QString& APath) {
    QFile F(APath);
    if (!F.open(QIODevice::WriteOnly)) return -1;
    if (AShape == "sections") {  // 10^5 sections of one key each
        for (int I = 0; I < 100000; ++I) F.write(QStringLiteral("[s%1]\nk=v\n").arg(I).toUtf8());
    } else if (AShape == "short-lines") {  // 12-byte lines in one section
        F.write("[Main]\n");
        for (int I = 0; I < 1000000; ++I) F.write(QStringLiteral("k%1=v\n").arg(I, 7, 10, QChar('0')).toUtf8());
    } else if (AShape == "long-lines") {  // 100 lines of 100 kB
        F.write("[Main]\n");
        const QByteArray Value(100000, 'x');
        for (int I = 0; I < 100; ++I) F.write("k" + QByteArray::number(I) + "=" + Value + "\n");
    } else if (AShape == "blank-lines") {  // 8 MiB of line ends: a line each byte
        F.write("[Main]\nk=v\n");
        F.write(QByteArray(8 << 20, '\n'));
    } else if (AShape == "comments") {  // 8 MiB of one-letter comments
        F.write("[Main]\nk=v\n");
        for (int I = 0; I < (4 << 20); ++I) F.write(";\n");
    } else if (AShape == "headers") {  // 8 MiB of empty section headers
        F.write("[s1]\nk=v\n");
        for (int I = 0; I < (8 << 20) / 3; ++I) F.write("[]\n");
    }
    return F.size();
}

int RunShape(const QString& AShape, const QString& AReader) {
    QTemporaryDir Dir;
    const QString Path = Dir.filePath("m.ini");
    const qint64 Size = MakeFile(AShape, Path);
    if (Size <= 0) return 2;
    const long Before = PeakKiB();
    if (AReader == "velkor") {
        TIniFile Ini(Path);
        Ini.ReadString("s1", "k", "");
        Ini.ReadString("Main", "k", "");
    } else {
        QSettings Ini(Path, QSettings::IniFormat);
        Ini.value("s1/k");
        Ini.value("Main/k");
    }
    const double Peak = static_cast<double>(PeakKiB() - Before) * 1024;
    std::printf("%-12s %-9s %10lld %10.1f\n", qPrintable(AShape), qPrintable(AReader), Size,
                Peak / static_cast<double>(Size));
    // For the parent's target lines: the peak and the file's size, in bytes.
    if (AReader == "velkor") std::fprintf(stderr, "%.0f %lld\n", Peak, Size);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication App(argc, argv);
    const QStringList Args = App.arguments();
    if (Args.size() == 3) return RunShape(Args[1], Args[2]);
    std::printf("%-12s %-9s %10s %10s\n", "shape", "reader", "bytes", "peak/byte");
    std::fflush(stdout);
    QStringList Targets;
    for (const char* Shape : {"sections", "short-lines", "long-lines", "blank-lines", "comments", "headers"})
        for (const char* Reader : {"velkor", "qsettings"}) {
            QProcess Child;
            Child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
            Child.start(App.applicationFilePath(), {Shape, Reader});
            if (!Child.waitForFinished(600000) || Child.exitCode() != 0) return 1;
            if (QLatin1String(Reader) != QLatin1String("velkor")) continue;
            const QList<QByteArray> Figures = Child.readAllStandardError().trimmed().split(' ');
            if (Figures.size() != 2) return 1;
            const double Peak = Figures[0].toDouble(), Size = Figures[1].toDouble();
            const double Ratio = std::max(0.0, Peak - csAllowance) / Size;
            Targets << QStringLiteral("%1  %2 %3").arg(Ratio <= 8 ? "PASS" : "MISS")
                           .arg(QStringLiteral("%1: (peak - 1 MiB)/file size <= 8").arg(Shape), -58)
                           .arg(Ratio, 0, 'f', 1);
        }
    std::printf("\nMemory targets\n%s\n", qPrintable(Targets.join(u'\n')));
    return 0;
}
