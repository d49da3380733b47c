// velkor-settings-gen: turns a Designer form into a typed settings class.
// Usage: velkor-settings-gen FORM CLASS SECTION HEADER SOURCE
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

#include "ClassWriter.h"
#include "CppNames.h"
#include "SettingsModel.h"
#include "UiReader.h"

namespace {

// Prints one message on one line: a line break or other control character
// from the form shows as an escape, so a form cannot forge lines of the log.
int Fail(const QString& AMessage) {
    QString Line;
    for (const QChar C : AMessage)
        Line += C.unicode() < 0x20 || C.unicode() == 0x7F ? QStringLiteral("\\x%1").arg(C.unicode(), 2, 16, QLatin1Char('0'))
                                                          : QString(C);
    std::fprintf(stderr, "%s\n", Line.toUtf8().constData());
    return 1;
}

bool Write(const QString& APath, const QString& AText) {
    const QByteArray Bytes = AText.toUtf8();
    QSaveFile File(APath);
    return File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size() && File.commit();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication App(argc, argv);
    const QStringList Args = App.arguments();
    if (Args.size() != 6) return Fail(QStringLiteral("usage: velkor-settings-gen FORM CLASS SECTION HEADER SOURCE"));
    const QString Form = Args[1], Class = Args[2], Section = Args[3], Header = Args[4], Source = Args[5];
    static const QRegularExpression Identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!Identifier.match(Class).hasMatch())
        return Fail(QStringLiteral("%1: the class name \"%2\" is not a C++ identifier").arg(Form, Class));
    if (const QString Why = velkor::gen::NameProblem(Class); !Why.isEmpty())
        return Fail(QStringLiteral("%1: the class name \"%2\" %3").arg(Form, Class, Why));
    // The source includes the header by this name.
    static const QRegularExpression PlainName(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.+-]*$"));
    const QString HeaderName = QFileInfo(Header).fileName();
    if (!PlainName.match(HeaderName).hasMatch())
        return Fail(QStringLiteral("%1: the header's file name \"%2\" is not a plain file name").arg(Form, HeaderName));

    QString Error;
    const std::optional<velkor::gen::TUiForm> Ui = velkor::gen::ReadUiForm(Form, Error);
    if (!Ui) return Fail(QStringLiteral("%1: cannot read the form: %2").arg(Form, Error));
    QStringList Errors = Ui->Faults;
    const std::vector<velkor::gen::TSetting> Settings = velkor::gen::ReadSettings(*Ui, Class, Section, Errors);
    if (Errors.isEmpty()) Errors = velkor::gen::Unwritable(Settings);
    if (!Errors.isEmpty()) {
        for (const QString& E : Errors) Fail(QStringLiteral("%1: %2").arg(Form, E));
        return 1;
    }
    const velkor::gen::TClassText Text =
        velkor::gen::WriteClass(Class, HeaderName, Settings);
    if (!Write(Header, Text.Header) || !Write(Source, Text.Source))
        return Fail(QStringLiteral("%1: cannot write %2 or %3").arg(Form, Header, Source));
    return 0;
}
