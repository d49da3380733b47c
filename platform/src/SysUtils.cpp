#include <velkor/SysUtils.h>

#include <cstdint>

namespace velkor {

Exception::Exception(const QString& AMessage)
    : std::runtime_error(AMessage.toStdString()), FMessage(AMessage) {}

namespace {

int HexDigit(char16_t C) {
    if (C >= u'0' && C <= u'9') return C - u'0';
    if (C >= u'a' && C <= u'f') return C - u'a' + 10;
    if (C >= u'A' && C <= u'F') return C - u'A' + 10;
    return -1;
}

// Reads leading spaces, an optional sign, then decimal digits or a
// hexadecimal prefix with hex digits, with nothing after them, into a
// magnitude: at most AMaxHex for hex digits (read as a bit pattern), at most
// AMaxPositive or AMaxNegative, as the sign says, for decimal ones.
bool ScanInteger(const QString& AText, std::uint64_t AMaxHex, std::uint64_t AMaxPositive, std::uint64_t AMaxNegative,
                 bool& ANegative, bool& AHex, std::uint64_t& AMagnitude) {
    const qsizetype Len = AText.size();
    qsizetype I = 0;
    while (I < Len && AText[I] == u' ') ++I;

    ANegative = false;
    if (I < Len && (AText[I] == u'+' || AText[I] == u'-')) {
        ANegative = AText[I] == u'-';
        ++I;
    }

    AHex = false;
    if (I < Len && (AText[I] == u'$' || AText[I] == u'x' || AText[I] == u'X')) {
        AHex = true;
        ++I;
    } else if (I + 1 < Len && AText[I] == u'0' && (AText[I + 1] == u'x' || AText[I + 1] == u'X')) {
        AHex = true;
        I += 2;
    }
    if (I >= Len) return false;  // empty, blanks only, or a sign or prefix without digits

    const std::uint64_t Base = AHex ? 16 : 10;
    const std::uint64_t Max = AHex ? AMaxHex : ANegative ? AMaxNegative : AMaxPositive;
    AMagnitude = 0;
    for (; I < Len; ++I) {
        const int D = HexDigit(AText[I].unicode());
        if (D < 0 || static_cast<std::uint64_t>(D) >= Base) return false;
        if (AMagnitude > (Max - static_cast<std::uint64_t>(D)) / Base) return false;  // too large
        AMagnitude = AMagnitude * Base + static_cast<std::uint64_t>(D);
    }
    return true;
}

}  // namespace

bool TryStrToInt(const QString& AText, int& AValue) {
    bool Negative = false, Hex = false;
    std::uint64_t Magnitude = 0;
    // Hexadecimal: at most 32 significant bits, read as a 32-bit pattern.
    // Decimal: the magnitude may reach 2^31 only for a negative number.
    if (!ScanInteger(AText, 0xFFFFFFFFull, 2147483647ull, 2147483648ull, Negative, Hex, Magnitude)) return false;
    const auto Pattern = static_cast<std::uint32_t>(Magnitude);
    AValue = static_cast<std::int32_t>(Negative ? 0u - Pattern : Pattern);
    return true;
}

bool TryStrToInt64(const QString& AText, qint64& AValue) {
    bool Negative = false, Hex = false;
    std::uint64_t Magnitude = 0;
    if (!ScanInteger(AText, UINT64_MAX, INT64_MAX, std::uint64_t(1) << 63, Negative, Hex, Magnitude)) return false;
    AValue = static_cast<qint64>(Negative ? 0 - Magnitude : Magnitude);
    return true;
}

bool TryStrToUInt64(const QString& AText, quint64& AValue) {
    bool Negative = false, Hex = false;
    std::uint64_t Magnitude = 0;
    if (!ScanInteger(AText, UINT64_MAX, UINT64_MAX, 0, Negative, Hex, Magnitude)) return false;
    if (Negative && Magnitude != 0) return false;  // a negative hex pattern is no unsigned number either
    AValue = Magnitude;
    return true;
}

int StrToIntDef(const QString& AText, int ADefault) {
    int Value = 0;
    return TryStrToInt(AText, Value) ? Value : ADefault;
}

QString IntToStr(int AValue) { return QString::number(AValue); }

bool SameText(const QString& A, const QString& B) {
    if (A.size() != B.size()) return false;
    if (A.isEmpty()) return true;  // both empty
    for (qsizetype I = 0; I < A.size(); ++I) {
        char16_t X = A[I].unicode();
        char16_t Y = B[I].unicode();
        if (X >= u'a' && X <= u'z') X = static_cast<char16_t>(X - 32);
        if (Y >= u'a' && Y <= u'z') Y = static_cast<char16_t>(Y - 32);
        if (X != Y) return false;
    }
    return true;
}

}  // namespace velkor
