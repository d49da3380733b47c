#pragma once
/// @file
/// The stored forms of settings values: each type's one line of text in the
/// settings file, and how a stored text reads back within a control's limits.
/// The widget binding and the classes that velkor_add_settings generates both
/// read and write through these, so that they never disagree on a value.
/// Needs Qt Core and Qt Gui only.
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QKeySequence>
#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QUrl>
#include <climits>
#include <limits>
#include <optional>

#include <velkor/Export.h>

namespace velkor::values {

/// The range an integer is brought into.
struct TIntegerLimits {
    int Minimum = INT_MIN;
    int Maximum = INT_MAX;
};

/// The range a double is brought into, after rounding to Decimals places
/// where Decimals is not negative. By default none: infinities stay.
struct TDoubleLimits {
    double Minimum = -std::numeric_limits<double>::infinity();
    double Maximum = std::numeric_limits<double>::infinity();
    int Decimals = -1;
};

/// An integer as decimal text.
VELKOR_API QString IntegerText(int AValue);
/// Decimal or hexadecimal (`0x1F`, `$1F`) text as an integer within the
/// limits; nothing for text that is no integer.
VELKOR_API std::optional<int> ReadInteger(const QString& AText, const TIntegerLimits& ALimits = {});
/// The value brought within the limits.
VELKOR_API int Bounded(int AValue, const TIntegerLimits& ALimits);

/// A double as the shortest text that reads back as it, with "." whatever
/// the locale; `inf`, `-inf` and `nan` for what is no finite number.
VELKOR_API QString DoubleText(double AValue);
/// Text with "." as the decimal point as a double within the limits;
/// nothing for text that is no number.
VELKOR_API std::optional<double> ReadDouble(const QString& AText, const TDoubleLimits& ALimits = {});
/// The value rounded and brought within the limits.
VELKOR_API double Bounded(double AValue, const TDoubleLimits& ALimits);

/// A 64-bit integer as decimal text.
VELKOR_API QString Integer64Text(qint64 AValue);
VELKOR_API QString Unsigned64Text(quint64 AValue);
/// Decimal or hexadecimal text, as ReadInteger reads it, as a 64-bit
/// integer; nothing for text that is no integer or does not fit.
VELKOR_API std::optional<qint64> ReadInteger64(const QString& AText);
VELKOR_API std::optional<quint64> ReadUnsigned64(const QString& AText);

/// "1" or "0".
VELKOR_API QString BooleanText(bool AValue);
/// Any integer (non-zero is true), or true/yes/on, false/no/off in any
/// letter case; nothing for anything else.
VELKOR_API std::optional<bool> ReadBoolean(const QString& AText);

/// ISO 8601: `yyyy-MM-dd`, `HH:mm:ss`, `yyyy-MM-ddTHH:mm:ss`. A year
/// outside 1 to 9999 has its own digits and sign: `10000-01-01`, `-0001-12-31`.
VELKOR_API QString DateText(QDate AValue);
VELKOR_API QString TimeText(QTime AValue);
VELKOR_API QString DateTimeText(const QDateTime& AValue);
/// ISO text as a value within the limits (an invalid limit is none);
/// nothing for text in another form or naming no valid value.
VELKOR_API std::optional<QDate> ReadDate(const QString& AText, QDate AMinimum = {}, QDate AMaximum = {});
VELKOR_API std::optional<QTime> ReadTime(const QString& AText, QTime AMinimum = {}, QTime AMaximum = {});
VELKOR_API std::optional<QDateTime> ReadDateTime(const QString& AText, const QDateTime& AMinimum = {},
                                                 const QDateTime& AMaximum = {});

/// A key sequence's portable text, such as `Ctrl+Shift+S`.
VELKOR_API QString KeySequenceText(const QKeySequence& AValue);
/// Portable text as a key sequence; nothing for text naming a key that does
/// not exist.
VELKOR_API std::optional<QKeySequence> ReadKeySequence(const QString& AText);

/// Multi-line text on one line: `\`, CR and LF escaped as `\\`, `\r`, `\n`.
VELKOR_API QString EscapeLines(const QString& AText);
/// The text EscapeLines was given; other backslashes stay as they are.
VELKOR_API QString UnescapeLines(const QString& AText);
/// The plain text a text edit holds for a stored text: the escapes undone,
/// CR LF, CR and Unicode line and paragraph separators as LF, and a no-break
/// space as a space, as Qt's text edits keep them.
VELKOR_API QString ReadText(const QString& AStored);

/// A list on one line: items separated by `,`, a `,` or `\` inside an item
/// written `\,` and `\\`, CR and LF as `\r` and `\n`. The empty list is an
/// empty value, and a list of one empty item is `\0`, so that the two stay
/// apart.
VELKOR_API QString StringListText(const QStringList& AValue);
/// The list StringListText was given; any text reads as a list.
VELKOR_API QStringList ReadStringList(const QString& AText);

/// "#rrggbb" in lower case, or "#aarrggbb" when the colour is not opaque.
VELKOR_API QString ColorText(const QColor& AValue);
/// Any name QColor::fromString reads; nothing for anything else.
VELKOR_API std::optional<QColor> ReadColor(const QString& AText);

/// What QFont::toString gives.
VELKOR_API QString FontText(const QFont& AValue);
/// What QFont::fromString reads; nothing for anything else.
VELKOR_API std::optional<QFont> ReadFont(const QString& AText);

/// A font family's name as a font combo box stores it: any name but none;
/// nothing for an empty or blank text.
VELKOR_API std::optional<QString> ReadFontFamily(const QString& AText);

/// What QUrl::toString gives.
VELKOR_API QString UrlText(const QUrl& AValue);
/// The text read in QUrl's tolerant mode; nothing for an invalid URL.
VELKOR_API std::optional<QUrl> ReadUrl(const QString& AText);

/// A size, a point and a rectangle as numbers separated by `,`: `w,h`,
/// `x,y` and `x,y,w,h`, each number as DoubleText writes it (`800,600`,
/// `1.5,2`). A QSize, QPoint or QRect converts to the QSizeF, QPointF or
/// QRectF these take; the reads give those, and `toSize()` and its kin give
/// whole numbers back.
VELKOR_API QString SizeText(const QSizeF& AValue);
VELKOR_API QString PointText(const QPointF& AValue);
VELKOR_API QString RectText(const QRectF& AValue);
/// The text as SizeText, PointText or RectText write it, spaces around each
/// number allowed; nothing for other text or a number that is not finite.
VELKOR_API std::optional<QSizeF> ReadSize(const QString& AText);
VELKOR_API std::optional<QPointF> ReadPoint(const QString& AText);
VELKOR_API std::optional<QRectF> ReadRect(const QString& AText);

/// Bytes that are no text (a window's saved geometry, say) as `@base64:`
/// and their base64 encoding.
VELKOR_API QString BytesText(const QByteArray& AValue);
/// The bytes BytesText was given; any other text as its UTF-8 bytes, so
/// that bytes stored as text read back too. Nothing for `@base64:` followed
/// by what is no base64.
VELKOR_API std::optional<QByteArray> ReadBytes(const QString& AText);

/// The text as a line edit with that maximum length holds it.
VELKOR_API QString LineText(const QString& AText, int AMaxLength);

/// The text if it is one of the choices, exactly; else nothing.
VELKOR_API std::optional<QString> ReadChoice(const QString& AText, const QStringList& AChoices);
/// The same, where a choice may also be stored in an older form: the text
/// matching AOldForms[i] (an item's text, a button's name) reads as
/// AChoices[i]. The choices are matched first.
VELKOR_API std::optional<QString> ReadChoice(const QString& AText, const QStringList& AChoices,
                                             const QStringList& AOldForms);

}  // namespace velkor::values
