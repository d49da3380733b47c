/*
 * Turns a settings file's bytes into UTF-16 text and back, in one of five encodings. The flow
 * begins with Detect, which picks the encoding from a leading byte order mark or, failing that,
 * from whether the whole content passes IsValidUtf8; the codec it returns holds nothing but that
 * choice, and the other methods branch on it. Decode and UnitAt read bytes the caller has already
 * located and do not skip a byte order mark. For writing, CanEncode has to accept a text before
 * the bytes of EncodeInto or Encode can be relied on.
 */
#include "IniEncoding.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>
#include <cstdint>
#include <cstring>

#include "TextScan.h"

namespace velkor::ini {

namespace {

// Windows-1252 bytes 0x80..0x9F; the five bytes the code page leaves undefined
// map to the C1 control of the same value, as Windows does, so they round-trip.
constexpr std::array<char16_t, 32> csCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The reverse of csCp1252High: the position in the table plus 0x80 is the byte, so U+0192 at index
// 3 gives 0x83. U+0080 gives -1, because byte 0x80 belongs to U+20AC.
int Cp1252Byte(char16_t C) {
    if (C < 0x80 || (C >= 0xA0 && C <= 0xFF)) return C;
    for (std::size_t I = 0; I < csCp1252High.size(); ++I)
        if (csCp1252High[I] == C) return static_cast<int>(0x80 + I);
    return -1;
}

// ORs all bytes together and tests the top bits once at the end, so there is no early exit. The
// mask is the same in each byte, so the machine's byte order does not matter, and the tail bytes
// land in the lowest byte, which it covers too.
bool IsAscii(const char* AData, qsizetype ASize) {
    qsizetype I = 0;
    std::uint64_t Any = 0;
    for (; I + 8 <= ASize; I += 8) {
        std::uint64_t Eight;
        std::memcpy(&Eight, AData + I, 8);
        Any |= Eight;
    }
    for (; I < ASize; ++I) Any |= static_cast<unsigned char>(AData[I]);
    return (Any & 0x8080808080808080ull) == 0;
}

bool StartsWith(const QByteArray& ABytes, const char* APrefix, qsizetype ALen) {
    return ABytes.size() >= ALen && std::equal(APrefix, APrefix + ALen, ABytes.constData());
}

}  // namespace

bool IsValidUtf8(const char* AData, qsizetype ASize) {
    const auto* P = reinterpret_cast<const unsigned char*>(AData);
    qsizetype I = 0;
    while (I < ASize) {
        // Eight ASCII bytes at a time.
        if (I + 8 <= ASize) {
            std::uint64_t Eight;
            std::memcpy(&Eight, P + I, 8);
            if ((Eight & 0x8080808080808080ull) == 0) {
                I += 8;
                continue;
            }
        }
        // Bytes 0x80..0xC1 and 0xF5..0xFF cannot start a character and end in the last branch:
        // stray continuation bytes, overlong two-byte forms and values beyond Unicode.
        const unsigned char C = P[I];
        if (C < 0x80) {
            ++I;
            continue;
        }
        int Len;
        unsigned char Lo = 0x80, Hi = 0xBF;  // bounds for the second byte
        if (C >= 0xC2 && C <= 0xDF) {
            Len = 2;
        } else if (C >= 0xE0 && C <= 0xEF) {
            Len = 3;
            if (C == 0xE0) Lo = 0xA0;  // overlong
            if (C == 0xED) Hi = 0x9F;  // surrogates
        } else if (C >= 0xF0 && C <= 0xF4) {
            Len = 4;
            if (C == 0xF0) Lo = 0x90;  // overlong
            if (C == 0xF4) Hi = 0x8F;  // above U+10FFFF
        } else {
            return false;
        }
        // A sequence cut off by the end of the data is invalid; this test also keeps the reads
        // below inside the buffer.
        if (I + Len > ASize) return false;
        if (P[I + 1] < Lo || P[I + 1] > Hi) return false;
        for (int K = 2; K < Len; ++K)
            if (P[I + K] < 0x80 || P[I + K] > 0xBF) return false;
        I += Len;
    }
    return true;
}

// The marks are tested first because EF BB BF is itself valid UTF-8 and would otherwise be taken
// for a file without one. An empty or pure ASCII file comes out as Utf8. A lone E9 before a line
// feed fails the second-byte check, so such a file is read as Windows1252.
TIniCodec TIniCodec::Detect(const QByteArray& ABytes) {
    if (StartsWith(ABytes, "\xEF\xBB\xBF", 3)) return TIniCodec(TIniEncoding::Utf8Bom);
    if (StartsWith(ABytes, "\xFF\xFE", 2)) return TIniCodec(TIniEncoding::Utf16LE);
    if (StartsWith(ABytes, "\xFE\xFF", 2)) return TIniCodec(TIniEncoding::Utf16BE);
    if (IsValidUtf8(ABytes.constData(), ABytes.size())) return TIniCodec(TIniEncoding::Utf8);
    return TIniCodec(TIniEncoding::Windows1252);
}

QByteArrayView TIniCodec::Bom() const {
    switch (FEncoding) {
        case TIniEncoding::Utf8Bom: return QByteArrayView("\xEF\xBB\xBF", 3);
        case TIniEncoding::Utf16LE: return QByteArrayView("\xFF\xFE", 2);
        case TIniEncoding::Utf16BE: return QByteArrayView("\xFE\xFF", 2);
        default: return QByteArrayView();
    }
}

// The index counts units, so unit 3 lies at bytes 6 and 7; the caller keeps it in range. Reading
// through unsigned char stops bytes from 0x80 up being sign-extended into the other half.
char16_t TIniCodec::Utf16UnitAt(const char* AData, qsizetype AIndex) const {
    const auto* P = reinterpret_cast<const unsigned char*>(AData);
    return FEncoding == TIniEncoding::Utf16LE ? static_cast<char16_t>(P[2 * AIndex] | (P[2 * AIndex + 1] << 8))
                                              : static_cast<char16_t>((P[2 * AIndex] << 8) | P[2 * AIndex + 1]);
}

QString TIniCodec::Decode(const char* AData, qsizetype ASize) const {
    switch (FEncoding) {
        case TIniEncoding::Utf8:
        case TIniEncoding::Utf8Bom: {
            // Most names and values are ASCII, which needs no decoder.
            if (IsAscii(AData, ASize)) return QString::fromLatin1(AData, ASize);
            // A U+FEFF that starts a name or value is text, not a byte order mark.
            QStringDecoder Decoder(QStringConverter::Utf8,
                                   QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
            return Decoder.decode(QByteArrayView(AData, ASize));
        }
        case TIniEncoding::Utf16LE:
        case TIniEncoding::Utf16BE: {
            QString Text;
            // Rounds down: five bytes give two units, and the fifth byte becomes the U+FFFD
            // appended below.
            const qsizetype Units = ASize / 2;
            Text.resize(Units);
            for (qsizetype I = 0; I < Units; ++I) Text[I] = QChar(UnitAt(AData, I));
            if (ASize % 2) Text.append(QChar(0xFFFD));  // a stray odd byte
            return Text;
        }
        case TIniEncoding::Windows1252: {
            QString Text;
            Text.resize(ASize);
            for (qsizetype I = 0; I < ASize; ++I) {
                const unsigned char B = static_cast<unsigned char>(AData[I]);
                Text[I] = QChar(B >= 0x80 && B < 0xA0 ? csCp1252High[B - 0x80] : char16_t(B));
            }
            return Text;
        }
    }
    return QString();
}

// Windows-1252 is checked character by character against the table, while the Unicode encodings
// need no more than properly paired surrogates. Starting at the first unit above 0x7FFF cannot
// split a pair, since both halves lie above that bound.
bool TIniCodec::CanEncode(const QString& AText) const {
    if (FEncoding == TIniEncoding::Windows1252) {
        // ASCII always fits; the rest is looked up.
        for (QChar C : QStringView(AText).sliced(FirstUnitAbove(AText, 0x7F)))
            if (Cp1252Byte(C.unicode()) < 0) return false;
        return true;
    }
    // Lone surrogates have no UTF-8 or UTF-16 form; units below 0x8000 are never one.
    return QStringView(AText).sliced(FirstUnitAbove(AText, 0x7FFF)).isValidUtf16();
}

char* TIniCodec::EncodeCheckedInto(char* AOut, QStringView AText, bool& APlain) const {
    if (FEncoding != TIniEncoding::Utf8 && FEncoding != TIniEncoding::Utf8Bom) {
        APlain = IsPlainAscii(AText);
        return EncodeInto(AOut, AText);
    }
    // The first Plain units already stand at AOut, one byte each, so EncodeInto continues behind
    // them instead of starting over. The returned end is that of the whole text either way.
    const qsizetype Plain = NarrowPlain(AOut, AText);
    APlain = Plain == AText.size();
    return APlain ? AOut + Plain : EncodeInto(AOut + Plain, AText.sliced(Plain));
}

char* TIniCodec::EncodeInto(char* AOut, QStringView AText) const {
    switch (FEncoding) {
        case TIniEncoding::Utf8:
        case TIniEncoding::Utf8Bom: {
            // Qt's encoder costs more to set up than an ASCII value costs to copy.
            const qsizetype Ascii = NarrowAscii(AOut, AText);
            if (Ascii == AText.size()) return AOut + Ascii;
            QStringEncoder Encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            // The ASCII run is already in place, and the encoder writes the rest right after it.
            // The cut cannot fall inside a surrogate pair, as neither half is ASCII.
            return Encoder.appendToBuffer(AOut + Ascii, AText.sliced(Ascii));
        }
        case TIniEncoding::Utf16LE:
        case TIniEncoding::Utf16BE: {
            const bool Le = FEncoding == TIniEncoding::Utf16LE;
            // Surrogates need no special case: each unit is written as it is. U+20AC becomes AC 20
            // in little-endian and 20 AC in big-endian order.
            for (QChar C : AText) {
                const char16_t U = C.unicode();
                const char Lo = static_cast<char>(U & 0xFF), Hi = static_cast<char>(U >> 8);
                *AOut++ = Le ? Lo : Hi;
                *AOut++ = Le ? Hi : Lo;
            }
            return AOut;
        }
        case TIniEncoding::Windows1252:
            // A character without a byte yields -1, which is stored as 0xFF, the byte of U+00FF;
            // hence the need for CanEncode beforehand.
            for (QChar C : AText) *AOut++ = static_cast<char>(Cp1252Byte(C.unicode()));
            return AOut;
    }
    return AOut;
}

QByteArray TIniCodec::Encode(const QString& AText) const {
    // Reserves the worst case, then cuts to the end EncodeInto returns: one U+00E9 in UTF-8
    // reserves three bytes and keeps two. Three per unit is enough for a surrogate pair too, whose
    // two units take four bytes.
    QByteArray Bytes(MaxEncodedSize(AText.size()), Qt::Uninitialized);
    Bytes.resize(EncodeInto(Bytes.data(), AText) - Bytes.constData());
    return Bytes;
}

}  // namespace velkor::ini
