/*
 * Keeps one table row per stored form, pairing a function that turns a QVariant into settings text
 * with one that reads such text back within limits. Rows are found by form, by Qt meta-type or by
 * type word, and the lookups hand out references or pointers into that constant table, so nobody
 * frees them. The conversions themselves are done by the functions of StoredValues.h; the rows
 * also carry those functions' names as strings. The last flag of a row is true where reading can
 * give nothing and false where any text reads as a value.
 */
#include "Codecs.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QKeySequence>
#include <QTime>
#include <QUrl>
#include <array>
#include <velkor/StoredValues.h>

namespace velkor::values {

namespace {

// Carries a typed read result into the table's common QVariant form while keeping "no value" apart
// from a value that is merely false, zero or empty. "off" read as a Boolean becomes a present
// QVariant holding false, whereas "maybe" stays nothing.
template <class T>
std::optional<QVariant> Wrapped(const std::optional<T>& AValue) {
    if (!AValue) return std::nullopt;
    return QVariant::fromValue(*AValue);
}

// An end that is not set keeps the full int range. The validity checks matter because toInt() on
// an invalid QVariant gives 0: with a minimum of 1 and no maximum, an unchecked conversion would
// yield the range 1 to 0 instead of 1 to INT_MAX.
values::TIntegerLimits IntegerLimits(const TLimits& ALimits) {
    values::TIntegerLimits L;
    if (ALimits.Minimum.isValid()) L.Minimum = ALimits.Minimum.toInt();
    if (ALimits.Maximum.isValid()) L.Maximum = ALimits.Maximum.toInt();
    return L;
}

// As for integers, an end that is not set must not turn into 0; here it stays infinite.
values::TDoubleLimits DoubleLimits(const TLimits& ALimits) {
    values::TDoubleLimits L;
    if (ALimits.Minimum.isValid()) L.Minimum = ALimits.Minimum.toDouble();
    if (ALimits.Maximum.isValid()) L.Maximum = ALimits.Maximum.toDouble();
    // Copied without a check, since a negative number already means no rounding to ReadDouble.
    L.Decimals = ALimits.Decimals;
    return L;
}

using L = TCppLimits;

// In the order of TForm.
const std::array<TCodec, 19> csCodecs{{
    {TForm::Line, nullptr, "QString", QMetaType::QString, [](const QVariant& V) { return V.toString(); },
     [](const QString& T, const TLimits& L) -> std::optional<QVariant> {
         // A negative length means no limit, while 0 is a real limit and still goes through
         // LineText. Inside these lambdas L is the limits parameter and hides the alias L for
         // TCppLimits that the rows use outside them.
         return L.MaxLength >= 0 ? values::LineText(T, L.MaxLength) : T;
     },
     "velkor::values::LineText", nullptr, L::Length, false},
    {TForm::Integer, "integer", "int", QMetaType::Int, [](const QVariant& V) { return values::IntegerText(V.toInt()); },
     [](const QString& T, const TLimits& L) { return Wrapped(values::ReadInteger(T, IntegerLimits(L))); },
     "velkor::values::ReadInteger", "velkor::values::IntegerText", L::IntegerRange, true},
    {TForm::Double, "double", "double", QMetaType::Double,
     [](const QVariant& V) { return values::DoubleText(V.toDouble()); },
     [](const QString& T, const TLimits& L) { return Wrapped(values::ReadDouble(T, DoubleLimits(L))); },
     "velkor::values::ReadDouble", "velkor::values::DoubleText", L::DoubleRange, true},
    {TForm::Boolean, "boolean", "bool", QMetaType::Bool, [](const QVariant& V) { return values::BooleanText(V.toBool()); },
     [](const QString& T, const TLimits&) { return Wrapped(values::ReadBoolean(T)); },
     "velkor::values::ReadBoolean", "velkor::values::BooleanText", L::None, true},
    {TForm::String, nullptr, "QString", QMetaType::QString, [](const QVariant& V) { return V.toString(); },
     [](const QString& T, const TLimits&) -> std::optional<QVariant> { return T; }, nullptr, nullptr, L::None, false},
    {TForm::Date, "date", "QDate", QMetaType::QDate, [](const QVariant& V) { return values::DateText(V.toDate()); },
     [](const QString& T, const TLimits& L) { return Wrapped(values::ReadDate(T, L.Minimum.toDate(), L.Maximum.toDate())); },
     "velkor::values::ReadDate", "velkor::values::DateText", L::Bounds, true},
    {TForm::Time, "time", "QTime", QMetaType::QTime, [](const QVariant& V) { return values::TimeText(V.toTime()); },
     [](const QString& T, const TLimits& L) { return Wrapped(values::ReadTime(T, L.Minimum.toTime(), L.Maximum.toTime())); },
     "velkor::values::ReadTime", "velkor::values::TimeText", L::Bounds, true},
    {TForm::DateTime, "datetime", "QDateTime", QMetaType::QDateTime,
     [](const QVariant& V) { return values::DateTimeText(V.toDateTime()); },
     [](const QString& T, const TLimits& L) {
         // No validity check is needed here, unlike for numbers: an unset limit converts to an
         // invalid QDateTime, which ReadDateTime takes as no limit. The date and time rows rely on
         // the same rule.
         return Wrapped(values::ReadDateTime(T, L.Minimum.toDateTime(), L.Maximum.toDateTime()));
     },
     "velkor::values::ReadDateTime", "velkor::values::DateTimeText", L::Bounds, true},
    {TForm::Choice, nullptr, "QString", QMetaType::QString, [](const QVariant& V) { return V.toString(); },
     [](const QString& T, const TLimits& L) {
         // Older forms pair with the choices by index. With choices "stable" and "beta" and old
         // forms "Stable channel" and "Beta channel", the text "Beta channel" reads as "beta", so
         // writing the value back stores the current form.
         return Wrapped(L.OldForms.isEmpty() ? values::ReadChoice(T, L.Choices)
                                             : values::ReadChoice(T, L.Choices, L.OldForms));
     },
     "velkor::values::ReadChoice", nullptr, L::Choices, true},
    {TForm::Text, "text", "QString", QMetaType::QString, [](const QVariant& V) { return values::EscapeLines(V.toString()); },
     [](const QString& T, const TLimits&) -> std::optional<QVariant> { return values::ReadText(T); },
     "velkor::values::ReadText", "velkor::values::EscapeLines", L::None, false},
    {TForm::KeySequence, nullptr, "QKeySequence", QMetaType::QKeySequence,
     [](const QVariant& V) { return values::KeySequenceText(V.value<QKeySequence>()); },
     [](const QString& T, const TLimits&) { return Wrapped(values::ReadKeySequence(T)); },
     "velkor::values::ReadKeySequence", "velkor::values::KeySequenceText", L::None, true},
    {TForm::List, "stringlist", "QStringList", QMetaType::QStringList,
     [](const QVariant& V) { return values::StringListText(V.toStringList()); },
     [](const QString& T, const TLimits&) -> std::optional<QVariant> { return values::ReadStringList(T); },
     "velkor::values::ReadStringList", "velkor::values::StringListText", L::None, false},
    {TForm::Color, "color", "QColor", QMetaType::QColor,
     [](const QVariant& V) { return values::ColorText(V.value<QColor>()); },
     [](const QString& T, const TLimits&) { return Wrapped(values::ReadColor(T)); },
     "velkor::values::ReadColor", "velkor::values::ColorText", L::None, true},
    {TForm::Font, "font", "QFont", QMetaType::QFont, [](const QVariant& V) { return values::FontText(V.value<QFont>()); },
     [](const QString& T, const TLimits&) { return Wrapped(values::ReadFont(T)); },
     "velkor::values::ReadFont", "velkor::values::FontText", L::None, true},
    {TForm::FontFamily, nullptr, "QString", QMetaType::QString, [](const QVariant& V) { return V.toString(); },
     [](const QString& T, const TLimits&) { return Wrapped(values::ReadFontFamily(T)); },
     "velkor::values::ReadFontFamily", nullptr, L::None, true},
    {TForm::Url, "url", "QUrl", QMetaType::QUrl, [](const QVariant& V) { return values::UrlText(V.toUrl()); },
     [](const QString& T, const TLimits&) { return Wrapped(values::ReadUrl(T)); },
     "velkor::values::ReadUrl", "velkor::values::UrlText", L::None, true},
    {TForm::Integer64, nullptr, "qint64", QMetaType::LongLong,
     [](const QVariant& V) { return values::Integer64Text(V.toLongLong()); },
     [](const QString& T, const TLimits&) { return Wrapped(values::ReadInteger64(T)); },
     "velkor::values::ReadInteger64", "velkor::values::Integer64Text", L::None, true},
    {TForm::Unsigned64, nullptr, "quint64", QMetaType::ULongLong,
     [](const QVariant& V) { return values::Unsigned64Text(V.toULongLong()); },
     [](const QString& T, const TLimits&) { return Wrapped(values::ReadUnsigned64(T)); },
     "velkor::values::ReadUnsigned64", "velkor::values::Unsigned64Text", L::None, true},
    {TForm::Escaped, "string", "QString", QMetaType::QString,
     [](const QVariant& V) { return values::EscapeLines(V.toString()); },
     [](const QString& T, const TLimits&) -> std::optional<QVariant> { return values::UnescapeLines(T); },
     "velkor::values::UnescapeLines", "velkor::values::EscapeLines", L::None, false},
}};

}  // namespace

// Uses the form's number as the index, so the rows must stand in exactly the order of TForm, and a
// new form needs its row at the matching place.
const TCodec& CodecOf(TForm AForm) {
    const TCodec& Codec = csCodecs[static_cast<std::size_t>(AForm)];
    // Catches a row out of order, but only in builds where Q_ASSERT is active.
    Q_ASSERT(Codec.Form == AForm);
    return Codec;
}

// Picks the default codec for a property known only by its meta-type. Gives null for a type
// without one, such as QMetaType::UInt, so the caller must check the result.
const TCodec* CodecOfType(int AMetaType) {
    switch (AMetaType) {
        case QMetaType::Int:
            return &CodecOf(TForm::Integer);
        case QMetaType::Double:
        // No row has Float as its meta-type, so it shares the codec for doubles.
        case QMetaType::Float:
            return &CodecOf(TForm::Double);
        // Several rows hold a QString, so the loop below would stop at the first with a type word,
        // Text. That one normalises what it reads, turning a no-break space into a space for
        // instance; Escaped only undoes the escapes.
        case QMetaType::QString:  // a text may hold line breaks
            return &CodecOf(TForm::Escaped);
        default:
            break;
    }
    // Rows without a type word are passed over, as they are chosen by form. This is why the two
    // 64-bit types need their own lines after the loop.
    for (const TCodec& Codec : csCodecs)
        if (Codec.MetaType == AMetaType && Codec.TypeWord) return &Codec;
    if (AMetaType == QMetaType::LongLong) return &CodecOf(TForm::Integer64);
    if (AMetaType == QMetaType::ULongLong) return &CodecOf(TForm::Unsigned64);
    return nullptr;
}

// The match is exact and case-sensitive: "integer" is found, "Integer" gives null. The test for a
// null TypeWord also keeps an empty AWord from matching a row that has no word, because a
// QLatin1String made from null is empty.
const TCodec* CodecOfWord(QStringView AWord) {
    for (const TCodec& Codec : csCodecs)
        if (Codec.TypeWord && AWord == QLatin1String(Codec.TypeWord)) return &Codec;
    return nullptr;
}

// Builds the list of accepted words for a message, in table order: "integer, double, boolean" and
// so on, ending in "url or string". A row given a type word appears here without further change.
QString TypeWords() {
    QStringList Words;
    for (const TCodec& Codec : csCodecs)
        if (Codec.TypeWord) Words << QLatin1String(Codec.TypeWord);
    // takeLast needs a list that is not empty, which holds as long as some row has a type word.
    const QString Last = Words.takeLast();
    return Words.join(QStringLiteral(", ")) + QStringLiteral(" or ") + Last;
}

// Brings a stored text into the form the codec itself would write, by reading it and writing the
// result. For integers with a maximum of 100, "$1F" becomes "31", "200" becomes "100" and "abc"
// gives nothing. An empty result is not a failure: an empty string list is stored as empty text.
std::optional<QString> Converted(const TCodec& ACodec, const QString& AText, const TLimits& ALimits) {
    const std::optional<QVariant> Value = ACodec.Read(AText, ALimits);
    if (!Value) return std::nullopt;
    return ACodec.Text(*Value);
}

}  // namespace velkor::values
