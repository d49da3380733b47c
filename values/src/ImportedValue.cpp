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

// Bytes are text where they decode as UTF-8 without a fault; a window's
// geometry and other binary data do not, and are kept in base64.
TImportedValue FromBytes(const QByteArray& ABytes) {
    QStringDecoder Decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString Text = Decoder.decode(ABytes);
    if (Decoder.hasError() || ABytes.contains('\0')) return Stored(BytesText(ABytes));
    return FromText(Text);
}

// A list of values of other types (QSettings gives one back where an item
// is no text): each item in its own stored form, or none where one has none.
TImportedValue FromVariants(const QVariantList& AItems) {
    QStringList Items;
    Items.reserve(AItems.size());
    for (const QVariant& Item : AItems) {
        // An item QSettings could not decode reads as invalid: nothing says
        // what it was.
        if (!Item.isValid()) return Refused(QStringLiteral("a list with an item QSettings could not decode"));
        const TImportedValue Value = ImportedValue(Item);
        if (!Value.Text) return Refused(QStringLiteral("a list item: ") + Value.Why);
        Items << *Value.Text;
    }
    return Stored(StringListText(Items));
}

// A registered enumeration or set of flags (Q_ENUM, Q_FLAG): its integer,
// which a combo box's iniValues or a radio button's iniValue names.
TImportedValue FromEnum(const QVariant& AValue) {
    if (AValue.metaType().flags() & QMetaType::IsUnsignedEnumeration)
        return Stored(QString::number(AValue.toULongLong()));
    return Stored(QString::number(AValue.toLongLong()));
}

TImportedValue FromList(const QStringList& AItems) {
    for (const QString& Item : AItems)
        if (Item.contains(QChar(0))) return Refused(csNul);
    return Stored(StringListText(AItems));
}

}  // namespace

TImportedValue ImportedValue(const QVariant& AValue) {
    // An empty list as QSettings writes it, and an invalid value. What it
    // could not decode the caller has found before.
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
        case QMetaType::QSize:
        case QMetaType::QSizeF:
            return Stored(SizeText(AValue.toSizeF()));
        case QMetaType::QPoint:
        case QMetaType::QPointF:
            return Stored(PointText(AValue.toPointF()));
        case QMetaType::QRect:
        case QMetaType::QRectF:
            return Stored(RectText(AValue.toRectF()));
        case QMetaType::QVariantList:
            return FromVariants(AValue.toList());
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash:
            return Refused(QStringLiteral("a %1 has no stored form of one key; a migration function can split it")
                               .arg(QString::fromLatin1(AValue.metaType().name())));
        default:
            if (AValue.metaType().flags() & QMetaType::IsEnumeration) return FromEnum(AValue);
            return Refused(QStringLiteral("a value of type %1 has no stored form").arg(QString::fromLatin1(AValue.metaType().name())));
    }
}

}  // namespace velkor::values
