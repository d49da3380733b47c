#include "UndecodedValues.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryFile>
#include <QtEndian>

namespace velkor::values {

namespace {

// The stored forms QSettings decodes through a data stream.
const char* const csStreamed[] = {"@Variant(", "@DateTime("};

// The name a streamed value of a user type carries: its type number 127, then
// the name's length with its NUL and the name, each number in four bytes,
// most significant first.
QString TypeName(const QString& AStreamed) {
    const qsizetype Open = AStreamed.indexOf(u'(');
    const QByteArray Bytes = QStringView(AStreamed).sliced(Open + 1).toLatin1();
    if (Bytes.size() < 8 || qFromBigEndian<quint32>(Bytes.constData()) != 127) return QString();
    const quint32 Length = qFromBigEndian<quint32>(Bytes.constData() + 4);
    if (Length < 2 || Length - 1 > static_cast<quint32>(Bytes.size() - 8)) return QString();
    return QString::fromLatin1(Bytes.constData() + 8, Length - 1);
}

}  // namespace

QHash<QString, QString> UndecodedValues(const QString& AFrom, const QStringList& APaths) {
    QHash<QString, QString> Found;
    if (APaths.isEmpty()) return Found;
    QFile Source(AFrom);
    if (!Source.open(QIODevice::ReadOnly)) return Found;
    QByteArray Bytes = Source.readAll();
    bool Streamed = false;
    for (const char* Tag : csStreamed) Streamed = Streamed || Bytes.contains(Tag);
    if (!Streamed) return Found;
    // A copy in which each streamed value is escaped as text ("@@" reads as
    // "@"), so that QSettings gives it back as it is stored. Names in the file
    // escape "@" and "(", so only values change; the first read decided the
    // keys that matter here, which are never text.
    for (const char* Tag : csStreamed) Bytes.replace(Tag, QByteArray("@") + Tag);
    QTemporaryFile Copy;
    if (!Copy.open() || Copy.write(Bytes) != Bytes.size() || !Copy.flush()) return Found;
    const QSettings Raw(Copy.fileName(), QSettings::IniFormat);
    for (const QString& Path : APaths) {
        const QVariant Value = Raw.value(Path);
        if (Value.metaType().id() != QMetaType::QString) continue;
        const QString Text = Value.toString();
        for (const char* Tag : csStreamed)
            if (Text.startsWith(QLatin1String(Tag))) Found.insert(Path, TypeName(Text));
    }
    return Found;
}

}  // namespace velkor::values
