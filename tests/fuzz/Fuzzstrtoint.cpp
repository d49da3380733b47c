// The text-to-integer conversion against a reference written apart from it,
// straight from the grammar, with exact arithmetic on long numbers.
#include <cstdlib>
#include <string>

#include <velkor/SysUtils.h>

using namespace velkor;

namespace {

// The grammar: spaces (code 32), optional sign, then decimal digits or a hex
// prefix ($ x X 0x 0X) and hex digits; nothing after. Decimal within the signed
// 32-bit range; hex at most 32 significant bits as a bit pattern, then negated.
bool Reference(const std::u16string& S, int& Out) {
    std::size_t I = S.find_first_not_of(u' ');
    if (I == std::u16string::npos) return false;
    bool Minus = false;
    if (S[I] == u'+' || S[I] == u'-') Minus = S[I++] == u'-';
    int Base = 10;
    if (S.compare(I, 2, u"0x") == 0 || S.compare(I, 2, u"0X") == 0) {
        Base = 16;
        I += 2;
    } else if (I < S.size() && (S[I] == u'$' || S[I] == u'x' || S[I] == u'X')) {
        Base = 16;
        I += 1;
    }
    const std::u16string Digits = S.substr(I);
    if (Digits.empty()) return false;
    const std::u16string Allowed = Base == 10 ? u"0123456789" : u"0123456789abcdefABCDEF";
    if (Digits.find_first_not_of(Allowed) != std::u16string::npos) return false;
    const std::size_t Significant = Digits.find_first_not_of(u'0');
    const std::u16string Trimmed = Significant == std::u16string::npos ? u"0" : Digits.substr(Significant);
    if (Base == 16) {
        if (Trimmed.size() > 8) return false;
        unsigned long long V = std::stoull(std::string(Trimmed.begin(), Trimmed.end()), nullptr, 16);
        unsigned int Pattern = static_cast<unsigned int>(V);
        if (Minus) Pattern = ~Pattern + 1u;
        Out = static_cast<int>(Pattern);
        return true;
    }
    if (Trimmed.size() > 10) return false;
    const long long V = std::stoll(std::string(Trimmed.begin(), Trimmed.end())) * (Minus ? -1 : 1);
    if (V < -2147483648LL || V > 2147483647LL) return false;
    Out = static_cast<int>(V);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* AData, size_t ASize) {
    // Mostly characters the grammar cares about, now and then anything.
    static const char16_t Alphabet[] = u" +-$xX0123456789abcdefABCDEFg\t\u0661\uFF10";
    std::u16string Text;
    for (size_t I = 0; I < ASize && I < 64; ++I)
        Text += AData[I] < 0xF0 ? Alphabet[AData[I] % (sizeof Alphabet / sizeof Alphabet[0] - 1)]
                                : static_cast<char16_t>(AData[I] << 4);
    int Expected = 0, Got = 0;
    const bool RefOk = Reference(Text, Expected);
    const bool Ok = TryStrToInt(QString::fromStdU16String(Text), Got);
    if (RefOk != Ok || (Ok && Got != Expected)) std::abort();
    return 0;
}
