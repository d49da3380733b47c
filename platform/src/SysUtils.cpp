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

}  // namespace

bool TryStrToInt(const QString& AText, int& AValue) {
    const qsizetype Len = AText.size();
    qsizetype I = 0;
    while (I < Len && AText[I] == u' ') ++I;

    bool Negative = false;
    if (I < Len && (AText[I] == u'+' || AText[I] == u'-')) {
        Negative = AText[I] == u'-';
        ++I;
    }

    bool Hex = false;
    if (I < Len && (AText[I] == u'$' || AText[I] == u'x' || AText[I] == u'X')) {
        Hex = true;
        ++I;
    } else if (I + 1 < Len && AText[I] == u'0' && (AText[I + 1] == u'x' || AText[I + 1] == u'X')) {
        Hex = true;
        I += 2;
    }
    if (I >= Len) return false;  // empty, blanks only, or a sign or prefix without digits

    if (Hex) {
        // At most 32 significant bits, read as a 32-bit pattern.
        std::uint64_t Value = 0;
        for (; I < Len; ++I) {
            const int D = HexDigit(AText[I].unicode());
            if (D < 0) return false;
            Value = (Value << 4) | static_cast<std::uint64_t>(D);
            if (Value > 0xFFFFFFFFull) return false;
        }
        std::uint32_t Pattern = static_cast<std::uint32_t>(Value);
        if (Negative) Pattern = 0u - Pattern;
        AValue = static_cast<std::int32_t>(Pattern);
        return true;
    }

    // Decimal: the magnitude may reach 2^31 only for a negative number.
    const std::uint64_t Limit = Negative ? 2147483648ull : 2147483647ull;
    std::uint64_t Value = 0;
    for (; I < Len; ++I) {
        const char16_t C = AText[I].unicode();
        if (C < u'0' || C > u'9') return false;
        Value = Value * 10 + static_cast<std::uint64_t>(C - u'0');
        if (Value > Limit) return false;
    }
    AValue = Negative ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(Value))
                      : static_cast<std::int32_t>(Value);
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
