/*
 * Converts settings values to the text an INI file stores and back, mostly as pairs of functions
 * per type, a writer and a reader. The readers that can fail return an empty optional for text
 * that does not convert, while a value that converts but lies outside its limits is moved to the
 * nearest one instead of refused. ReadText, UnescapeLines and ReadStringList accept whatever text
 * they get. Numbers, dates and times go through the C locale, so a file reads the same whatever
 * the user's locale. ImportedValue calls the writers directly. The functions share constants but
 * no changing state, so they may be called in any order.
 */
#include <velkor/StoredValues.h>

#include <QLocale>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <velkor/IniFiles.h>
#include <velkor/SysUtils.h>

namespace velkor::values {

namespace {

const QString csDateFormat = QStringLiteral("yyyy-MM-dd");
const QString csTimeFormat = QStringLiteral("HH:mm:ss");
const QString csDateTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

// A date whose year has more than four digits, as the format writes a year
// past 9999 or before -9999, which the format itself does not read back:
// "[-]Y-MM-dd", Y without leading zeros. Nothing for any other text.
std::optional<QDate> ReadWideYearDate(QStringView AText) {
    // Plain ASCII digits only: QChar::isDigit would also accept the digits of other scripts.
    const auto IsDigit = [](QChar C) { return C >= u'0' && C <= u'9'; };
    const qsizetype From = AText.startsWith(u'-') ? 1 : 0;
    // End stops just past the year. In "12345-06-07" it is 5, and the text must then hold exactly
    // six more units, "-06-07". The length test below also makes the fixed indexes into Rest
    // valid.
    qsizetype End = From;
    while (End < AText.size() && IsDigit(AText[End])) ++End;
    // Five digits at least, and as many as an int's year can have.
    if (End - From < 5 || End - From > 10 || AText[From] == u'0' || AText.size() != End + 6) return std::nullopt;
    const QStringView Rest = AText.sliced(End);
    if (Rest[0] != u'-' || Rest[3] != u'-' || !IsDigit(Rest[1]) || !IsDigit(Rest[2]) || !IsDigit(Rest[4]) ||
        !IsDigit(Rest[5]))
        return std::nullopt;
    bool Ok = false;
    // The sign is part of what is parsed, so "-12345" gives a negative year. Ten digits always fit
    // a qint64 but not always an int, hence the range test before the cast.
    const qint64 Year = AText.first(End).toLongLong(&Ok);
    if (!Ok || Year < std::numeric_limits<int>::min() || Year > std::numeric_limits<int>::max()) return std::nullopt;
    const QDate Value(static_cast<int>(Year), Rest.sliced(1, 2).toInt(), Rest.sliced(4, 2).toInt());
    // The digits may still name no day, such as month 13 or 30 February.
    if (!Value.isValid()) return std::nullopt;
    return Value;
}

// The text as a date in the ISO form, whatever its year.
QDate IsoDate(const QString& AText) {
    // The fixed format is tried first and settles ordinary years; only what it refuses reaches the
    // wide-year reader. An invalid QDate is the failure result here, which ReadDate turns into
    // nothing.
    const QDate Value = QLocale::c().toDate(AText, csDateFormat);
    if (Value.isValid()) return Value;
    return ReadWideYearDate(AText).value_or(QDate());
}

// Falls back as IsoDate does, but splits at the "T" first: "12345-06-07T08:09:10" gives the date
// "12345-06-07" and the time "08:09:10". Both halves must be valid, and the result is in local
// time, since the text names no zone.
QDateTime IsoDateTime(const QString& AText) {
    const QDateTime Value = QLocale::c().toDateTime(AText, csDateTimeFormat);
    const qsizetype T = AText.indexOf(u'T');
    if (Value.isValid() || T < 0) return Value;
    const std::optional<QDate> Date = ReadWideYearDate(QStringView(AText).first(T));
    const QTime Time = QLocale::c().toTime(AText.sliced(T + 1), csTimeFormat);
    return Date && Time.isValid() ? QDateTime(*Date, Time) : QDateTime();
}

// AValue within limits of a type whose invalid value means "no limit".
template <class T>
T Within(const T& AValue, const T& AMinimum, const T& AMaximum) {
    // An invalid limit is tested before it is compared, so a default-constructed QDate, QTime or
    // QDateTime leaves that side open.
    if (AMaximum.isValid() && AValue > AMaximum) return AMaximum;
    if (AMinimum.isValid() && AValue < AMinimum) return AMinimum;
    return AValue;
}

}  // namespace

QString IntegerText(int AValue) { return IntToStr(AValue); }

// With crossed limits the minimum wins: 7 with minimum 10 and maximum 5 becomes 5, then 10.
int Bounded(int AValue, const TIntegerLimits& ALimits) {
    // The maximum first, then the minimum, as a spin box does when they cross.
    return std::max(std::min(AValue, ALimits.Maximum), ALimits.Minimum);
}

// Only text that is no int gives nothing. "900" within 0 to 100 reads as 100.
std::optional<int> ReadInteger(const QString& AText, const TIntegerLimits& ALimits) {
    int Value = 0;
    if (!TryStrToInt(AText, Value)) return std::nullopt;
    return Bounded(Value, ALimits);
}

// Writes the fewest digits that still read back as the same double, so 0.1 is stored as "0.1" and
// no precision is lost.
QString DoubleText(double AValue) { return QLocale::c().toString(AValue, 'g', QLocale::FloatingPointShortest); }

double Bounded(double AValue, const TDoubleLimits& ALimits) {
    // Rounding comes before the limits, since it could otherwise carry a value past them. With one
    // decimal and a maximum of 2.46, 2.48 rounds to 2.5 and is then held at 2.46; limited first,
    // 2.46 would round to 2.5. A negative Decimals keeps all places.
    if (ALimits.Decimals >= 0) AValue = QString::number(AValue, 'f', ALimits.Decimals).toDouble();
    return std::max(std::min(AValue, ALimits.Maximum), ALimits.Minimum);
}

std::optional<double> ReadDouble(const QString& AText, const TDoubleLimits& ALimits) {
    bool Ok = false;
    const double Value = QLocale::c().toDouble(AText, &Ok);  // "." whatever the user's locale
    if (!Ok) return std::nullopt;
    return Bounded(Value, ALimits);
}

QString Integer64Text(qint64 AValue) { return QString::number(AValue); }

QString Unsigned64Text(quint64 AValue) { return QString::number(AValue); }

std::optional<qint64> ReadInteger64(const QString& AText) {
    qint64 Value = 0;
    if (!TryStrToInt64(AText, Value)) return std::nullopt;
    return Value;
}

// Kept apart from the signed reader because the upper half of the quint64 range does not fit a
// qint64.
std::optional<quint64> ReadUnsigned64(const QString& AText) {
    quint64 Value = 0;
    if (!TryStrToUInt64(AText, Value)) return std::nullopt;
    return Value;
}

QString BooleanText(bool AValue) { return TIniFile::BoolText(AValue); }

std::optional<bool> ReadBoolean(const QString& AText) {
    // Neither default comes back only when the text is a Boolean.
    const bool IfTrue = TIniFile::TextToBool(AText, true);
    // Text that is no Boolean returns whichever default it was given, so the two calls disagree
    // and nothing is returned.
    if (IfTrue != TIniFile::TextToBool(AText, false)) return std::nullopt;
    return IfTrue;
}

QString DateText(QDate AValue) { return QLocale::c().toString(AValue, csDateFormat); }

// The format stops at seconds, so milliseconds are lost: 08:09:10.999 is stored as "08:09:10".
QString TimeText(QTime AValue) { return QLocale::c().toString(AValue, csTimeFormat); }

// Writes the clock time as it stands in the value, without its zone. A value in another zone has
// to be converted to local time first, as ImportedValue does.
QString DateTimeText(const QDateTime& AValue) { return QLocale::c().toString(AValue, csDateTimeFormat); }

std::optional<QDate> ReadDate(const QString& AText, QDate AMinimum, QDate AMaximum) {
    const QDate Value = IsoDate(AText);
    if (!Value.isValid()) return std::nullopt;
    return Within(Value, AMinimum, AMaximum);
}

std::optional<QTime> ReadTime(const QString& AText, QTime AMinimum, QTime AMaximum) {
    const QTime Value = QLocale::c().toTime(AText, csTimeFormat);
    if (!Value.isValid()) return std::nullopt;
    return Within(Value, AMinimum, AMaximum);
}

std::optional<QDateTime> ReadDateTime(const QString& AText, const QDateTime& AMinimum, const QDateTime& AMaximum) {
    const QDateTime Value = IsoDateTime(AText);
    if (!Value.isValid()) return std::nullopt;
    return Within(Value, AMinimum, AMaximum);
}

QString KeySequenceText(const QKeySequence& AValue) { return AValue.toString(QKeySequence::PortableText); }

// Blank text is a valid result, the empty sequence, so a cleared shortcut survives being stored.
std::optional<QKeySequence> ReadKeySequence(const QString& AText) {
    const QKeySequence Keys = QKeySequence::fromString(AText, QKeySequence::PortableText);
    // Text that names no key gives an unknown key, or no sequence at all.
    if (Keys.isEmpty() != AText.trimmed().isEmpty()) return std::nullopt;
    // A sequence can hold several key combinations, and one unknown key among them refuses the
    // whole text.
    for (int I = 0; I < Keys.count(); ++I)
        if (Keys[I].key() == Qt::Key_unknown) return std::nullopt;
    return Keys;
}

namespace {

// The text from AFrom on, unit by unit through AEach, which writes each
// unit's replacement (at most AWidest units) and returns where it stopped;
// the units before AFrom are copied as they are. A text that needs nothing
// done, as most stored texts, is never copied: callers find AFrom first.
template <class TEach>
QString Rewritten(const QString& AText, qsizetype AFrom, qsizetype AWidest, TEach&& AEach) {
    // AEach gets the loop's own index, so one that takes it by reference can move it on and
    // consume more than one unit. The buffer is sized for the widest result and never grows: an
    // AEach that writes more than AWidest units for a step would run past its end.
    const char16_t* In = reinterpret_cast<const char16_t*>(AText.constData());
    QString Out(AText.size() * AWidest, Qt::Uninitialized);
    char16_t* const Begin = reinterpret_cast<char16_t*>(Out.data());
    char16_t* P = std::copy(In, In + AFrom, Begin);
    for (qsizetype I = AFrom; I < AText.size(); ++I) P = AEach(In, I, P);
    // Cuts off the part of the buffer that was never written and so holds no defined content.
    Out.truncate(P - Begin);
    return Out;
}

// The index of the first unit AIs accepts, or -1.
template <class TIs>
qsizetype FirstOf(const QString& AText, TIs&& AIs) {
    const char16_t* In = reinterpret_cast<const char16_t*>(AText.constData());
    for (qsizetype I = 0; I < AText.size(); ++I)
        if (AIs(In[I])) return I;
    return -1;
}

}  // namespace

// Backslashes are escaped along with line breaks; otherwise a typed backslash followed by "n"
// would come back as a line break. At most two units replace one, hence the width of 2.
QString EscapeLines(const QString& AText) {
    const auto Special = [](char16_t C) { return C == u'\\' || C == u'\r' || C == u'\n'; };
    const qsizetype First = FirstOf(AText, Special);
    if (First < 0) return AText;
    return Rewritten(AText, First, 2, [&Special](const char16_t* AIn, qsizetype I, char16_t* P) {
        const char16_t C = AIn[I];
        if (!Special(C)) {
            *P++ = C;
        } else {
            *P++ = u'\\';
            *P++ = C == u'\\' ? u'\\' : C == u'\r' ? u'r' : u'n';
        }
        return P;
    });
}

QString UnescapeLines(const QString& AText) {
    const qsizetype First = AText.indexOf(u'\\');
    if (First < 0) return AText;
    const qsizetype N = AText.size();
    return Rewritten(AText, First, 1, [N](const char16_t* AIn, qsizetype& I, char16_t* P) {
        // A backslash at the very end gets a NUL as its next unit, matches no escape and is copied
        // as it is.
        const char16_t Next = I + 1 < N ? AIn[I + 1] : u'\0';
        if (AIn[I] == u'\\' && (Next == u'\\' || Next == u'r' || Next == u'n')) {
            *P++ = Next == u'\\' ? u'\\' : Next == u'r' ? u'\r' : u'\n';
            // Skips the second unit of the pair. For two backslashes and an "n", the first pair
            // gives one backslash and the "n" is then copied; without the skip, the second
            // backslash and the "n" would make a line break.
            ++I;
        } else {
            *P++ = AIn[I];
        }
        return P;
    });
}

QString ReadText(const QString& AStored) {
    // Unescaping goes first because a stored `\r` becomes a CR only here, and the replacements
    // below must see it.
    const QString Text = UnescapeLines(AStored);
    // Line and paragraph separators, CR and no-break spaces, as a text edit keeps them.
    const auto Special = [](char16_t C) {
        return C == u'\r' || C == 0x2028 || C == 0x2029 || C == 0xFDD0 || C == 0xFDD1 || C == 0x00A0;
    };
    const qsizetype First = FirstOf(Text, Special);
    if (First < 0) return Text;
    const qsizetype N = Text.size();
    return Rewritten(Text, First, 1, [N](const char16_t* AIn, qsizetype I, char16_t* P) {
        const char16_t C = AIn[I];
        // Writes nothing for the CR of a CR LF pair, so the pair gives one line break rather than
        // two. A CR on its own becomes an LF below.
        if (C == u'\r' && I + 1 < N && AIn[I + 1] == u'\n') return P;  // the LF follows
        if (C == u'\r' || C == 0x2028 || C == 0x2029 || C == 0xFDD0 || C == 0xFDD1)
            *P++ = u'\n';
        else if (C == 0x00A0)
            *P++ = u' ';
        else
            *P++ = C;
        return P;
    });
}

QString StringListText(const QStringList& AValue) {
    // A list of one empty item would otherwise be stored as empty text, the form of the empty
    // list. The mark cannot be taken for an item: a real backslash is doubled, so an item `\0` is
    // stored as `\\0`.
    if (AValue.size() == 1 && AValue.front().isEmpty()) return QStringLiteral("\\0");
    QString Out;
    for (qsizetype I = 0; I < AValue.size(); ++I) {
        if (I > 0) Out += u',';
        for (const QChar C : AValue[I]) {
            // Puts a backslash before the character, which is itself added after the branches: the
            // items "a,b" and "c" become `a\,b,c`. Line breaks are replaced whole, so they skip
            // that last step.
            if (C == u'\\' || C == u',')
                Out += u'\\';
            else if (C == u'\r' || C == u'\n') {
                Out += C == u'\r' ? QStringLiteral("\\r") : QStringLiteral("\\n");
                continue;
            }
            Out += C;
        }
    }
    return Out;
}

QStringList ReadStringList(const QString& AText) {
    if (AText.isEmpty()) return {};
    if (AText == u"\\0") return {QString()};
    // Starts with one open item, and each unescaped comma opens another, so "a," gives "a" and an
    // empty item.
    QStringList Items(1);
    for (qsizetype I = 0; I < AText.size(); ++I) {
        const QChar C = AText[I];
        if (C == u',') {
            Items << QString();
        } else if (C == u'\\' && I + 1 < AText.size()) {
            // Takes the escaped character together with its backslash, so a comma after `\\` still
            // separates items while the one in `\,` does not.
            const QChar Next = AText[++I];
            if (Next == u'r') {
                Items.back() += u'\r';
            } else if (Next == u'n') {
                Items.back() += u'\n';
            } else if (Next == u',' || Next == u'\\') {
                Items.back() += Next;
            } else {  // another backslash stays as written, as in text
                Items.back() += C;
                Items.back() += Next;
            }
        } else {
            Items.back() += C;
        }
    }
    return Items;
}

QString ColorText(const QColor& AValue) {
    // Alpha is written only when the colour is not opaque: opaque red is "#ff0000", and with alpha
    // 128 it is "#80ff0000". An invalid colour would be written as black, which is why
    // ImportedValue tests for it first.
    return AValue.name(AValue.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

std::optional<QColor> ReadColor(const QString& AText) {
    const QColor Value = QColor::fromString(AText);
    if (!Value.isValid()) return std::nullopt;
    return Value;
}

QString FontText(const QFont& AValue) { return AValue.toString(); }

std::optional<QFont> ReadFont(const QString& AText) {
    QFont Value;
    if (AText.isEmpty() || !Value.fromString(AText)) return std::nullopt;
    return Value;
}

// Refuses only blank text. The name is returned unchanged and is not compared with the installed
// fonts.
std::optional<QString> ReadFontFamily(const QString& AText) {
    if (AText.trimmed().isEmpty()) return std::nullopt;
    return AText;
}

QString UrlText(const QUrl& AValue) { return AValue.toString(); }

// An empty QUrl is not valid, so empty text gives nothing rather than an empty URL.
std::optional<QUrl> ReadUrl(const QString& AText) {
    const QUrl Value(AText, QUrl::TolerantMode);
    if (!Value.isValid()) return std::nullopt;
    return Value;
}

namespace {

// Marks text that holds encoded bytes. BytesText and ReadBytes must agree on it, and files already
// written depend on it.
const QString csBytesTag = QStringLiteral("@base64:");

// The C locale writes "." as the decimal point, so the comma is free to separate: 12.5 and 3 give
// "12.5,3".
QString NumbersText(std::initializer_list<qreal> ANumbers) {
    QString Out;
    for (const qreal Number : ANumbers) {
        if (!Out.isEmpty()) Out += u',';
        Out += DoubleText(Number);
    }
    return Out;
}

// Exactly N finite numbers separated by ",".
template <std::size_t N>
std::optional<std::array<qreal, N>> ReadNumbers(const QString& AText) {
    const QList<QStringView> Parts = QStringView(AText).split(u',');
    // Splitting keeps empty parts, so "1,,2" counts as three and is no pair, while "1," has the
    // right count but fails on its empty second part.
    if (Parts.size() != static_cast<qsizetype>(N)) return std::nullopt;
    std::array<qreal, N> Numbers{};
    for (std::size_t I = 0; I < N; ++I) {
        bool Ok = false;
        Numbers[I] = QLocale::c().toDouble(Parts[static_cast<qsizetype>(I)].trimmed(), &Ok);
        // Infinity and NaN convert without an error, so they need a test of their own.
        if (!Ok || !std::isfinite(Numbers[I])) return std::nullopt;
    }
    return Numbers;
}

}  // namespace

QString SizeText(const QSizeF& AValue) { return NumbersText({AValue.width(), AValue.height()}); }

QString PointText(const QPointF& AValue) { return NumbersText({AValue.x(), AValue.y()}); }

// Stores a corner and the extent, not two corners; ReadRect relies on this order.
QString RectText(const QRectF& AValue) {
    return NumbersText({AValue.x(), AValue.y(), AValue.width(), AValue.height()});
}

std::optional<QSizeF> ReadSize(const QString& AText) {
    const auto N = ReadNumbers<2>(AText);
    if (!N) return std::nullopt;
    return QSizeF((*N)[0], (*N)[1]);
}

std::optional<QPointF> ReadPoint(const QString& AText) {
    const auto N = ReadNumbers<2>(AText);
    if (!N) return std::nullopt;
    return QPointF((*N)[0], (*N)[1]);
}

std::optional<QRectF> ReadRect(const QString& AText) {
    const auto N = ReadNumbers<4>(AText);
    if (!N) return std::nullopt;
    return QRectF((*N)[0], (*N)[1], (*N)[2], (*N)[3]);
}

QString BytesText(const QByteArray& AValue) { return csBytesTag + QLatin1String(AValue.toBase64()); }

// Text without the tag stands for its own UTF-8 bytes. After the tag, a single character that is
// not base64 refuses the whole value, so damaged data never comes back shortened. The bytes of
// "Hi" are stored as "@base64:SGk=".
std::optional<QByteArray> ReadBytes(const QString& AText) {
    if (!AText.startsWith(csBytesTag)) return AText.toUtf8();
    const QByteArray::FromBase64Result Bytes =
        QByteArray::fromBase64Encoding(QStringView(AText).sliced(csBytesTag.size()).toLatin1(),
                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!Bytes) return std::nullopt;
    return *Bytes;
}

// A negative length, the default in TLimits, keeps the whole text, as QString::left does.
QString LineText(const QString& AText, int AMaxLength) { return AText.left(AMaxLength); }

std::optional<QString> ReadChoice(const QString& AText, const QStringList& AChoices) {
    if (!AChoices.contains(AText, Qt::CaseSensitive)) return std::nullopt;
    return AText;
}

std::optional<QString> ReadChoice(const QString& AText, const QStringList& AChoices, const QStringList& AOldForms) {
    if (AChoices.contains(AText, Qt::CaseSensitive)) return AText;
    // Old forms pair with choices by position: with the choices "Small" and "Large" and the old
    // forms "0" and "1", the text "1" gives "Large". A current choice was matched above and so
    // wins over an equal old form. Among equal old forms the first counts, and one beyond the last
    // choice gives nothing.
    const qsizetype Index = AOldForms.indexOf(AText);
    if (Index < 0 || Index >= AChoices.size()) return std::nullopt;
    return AChoices[Index];
}

}  // namespace velkor::values
