#include "ImportedValue.h"

#include <QStringDecoder>
#include <QStringList>
#include <velkor/StoredValues.h>

namespace velkor::values {

namespace {

TImportedValue Stored(const QString& AText) { return {AText, QString()}; }

TImportedValue Refused(const QString& AWhy) { return {std::nullopt, AWhy}; }

const QString csNul = QStringLiteral("the text holds a NUL character");

// Text as a line edit stores it; with a line break, as a multi-line text
// control does, since no line edit could show it.
TImportedValue FromText(const QString& AText) {
    if (AText.contains(QChar(0))) return Refused(csNul);
    if (AText.contains(u'\n') || AText.contains(u'\r')) return Stored(EscapeLines(AText));
    return Stored(AText);
}

// Bytes are text only where they decode as UTF-8 without a fault; a window's
// geometry and other binary data do not.
TImportedValue FromBytes(const QByteArray& ABytes) {
    QStringDecoder Decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString Text = Decoder.decode(ABytes);
    if (Decoder.hasError() || ABytes.contains('\0')) return Refused(QStringLiteral("a QByteArray that is not UTF-8 text"));
    return FromText(Text);
}

TImportedValue FromList(const QStringList& AItems) {
    for (const QString& Item : AItems)
        if (Item.contains(QChar(0))) return Refused(csNul);
    return Stored(StringListText(AItems));
}

}  // namespace

TImportedValue ImportedValue(const QVariant& AValue) {
    // What QSettings cannot decode, and an empty list as it writes one.
    if (!AValue.isValid()) return Stored(QString());
    switch (AValue.metaType().id()) {
        case QMetaType::QString:
            return FromText(AValue.toString());
        case QMetaType::QChar:
            return FromText(QString(AValue.toChar()));
        case QMetaType::QByteArray:
            return FromBytes(AValue.toByteArray());
        case QMetaType::QStringList:
            return FromList(AValue.toStringList());
        case QMetaType::Bool:
            // The words QSettings writes, which the Boolean controls read.
            return Stored(AValue.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        case QMetaType::Double:
        case QMetaType::Float:
            return Stored(DoubleText(AValue.toDouble()));
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return Stored(AValue.toString());
        case QMetaType::QColor: {
            const QColor Color = AValue.value<QColor>();
            return Stored(Color.isValid() ? ColorText(Color) : QString());
        }
        case QMetaType::QFont:
            return Stored(FontText(AValue.value<QFont>()));
        case QMetaType::QDate:
            return Stored(DateText(AValue.toDate()));
        case QMetaType::QTime:
            return Stored(TimeText(AValue.toTime()));
        case QMetaType::QDateTime:
            // The stored form has no zone: it is read as local time.
            return Stored(DateTimeText(AValue.toDateTime().toLocalTime()));
        case QMetaType::QUrl:
            return FromText(UrlText(AValue.toUrl()));
        case QMetaType::QKeySequence:
            return Stored(KeySequenceText(AValue.value<QKeySequence>()));
        default:
            return Refused(QStringLiteral("a value of type %1 has no stored form").arg(QString::fromLatin1(AValue.metaType().name())));
    }
}

}  // namespace velkor::values
