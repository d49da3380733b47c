#pragma once
// The one hash of a text that the engine and the library use: of a value as it
// is, and of a section or key name with ASCII letters folded, as names match.
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace velkor::ini {

namespace TextHashDetail {

// Four UTF-16 units in a word, each of 'A'..'Z' turned into 'a'..'z'. Every
// lane works apart: no borrow or carry crosses into the next.
inline std::uint64_t FoldAscii(std::uint64_t AWord) {
    constexpr std::uint64_t High = 0x8000800080008000ull;
    const std::uint64_t Low = AWord & ~High;
    const std::uint64_t AtLeastA = ((Low | High) - 0x0041004100410041ull) & High;
    const std::uint64_t AtMostZ = ((0x005A005A005A005Aull | High) - Low) & High;
    return AWord + ((AtLeastA & AtMostZ & ~AWord) >> 10);  // 0x8000 >> 10 is 0x20
}

// Every load and save hashes every value: eight bytes a step, in two
// independent lanes so that their multiplications overlap.
template <bool AFold>
std::size_t HashText(QStringView AText) {
    const auto Word = [](const char* P) {
        std::uint64_t W;
        std::memcpy(&W, P, 8);
        return AFold ? FoldAscii(W) : W;
    };
    const char* P = reinterpret_cast<const char*>(AText.data());
    std::size_t Left = static_cast<std::size_t>(AText.size()) * 2;
    std::uint64_t A = 0x9E3779B97F4A7C15ull ^ Left, B = 0xC2B2AE3D27D4EB4Full;
    for (; Left >= 16; Left -= 16, P += 16) {
        A = (A ^ Word(P)) * 0xFF51AFD7ED558CCDull;
        B = (B ^ Word(P + 8)) * 0xC4CEB9FE1A85EC53ull;
        A ^= A >> 29;
        B ^= B >> 31;
    }
    if (Left >= 8) {
        B = (B ^ Word(P)) * 0xC4CEB9FE1A85EC53ull;
        Left -= 8;
        P += 8;
    }
    // The last units, fewer than four, gathered without a call to memcpy:
    // names are short, and a call would cost as much as the rest.
    const char16_t* Rest = reinterpret_cast<const char16_t*>(P);
    std::uint64_t Tail = 0;
    for (std::size_t I = 0; I < Left / 2; ++I) Tail |= std::uint64_t(Rest[I]) << (16 * I);
    if (AFold) Tail = FoldAscii(Tail);
    // Every input bit reaches the low bits, which a table's slot is taken from.
    A ^= Tail ^ (B ^ (B >> 32)) * 0x9E3779B97F4A7C15ull;
    A = (A ^ (A >> 33)) * 0xFF51AFD7ED558CCDull;
    A = (A ^ (A >> 33)) * 0xC4CEB9FE1A85EC53ull;
    return static_cast<std::size_t>(A ^ (A >> 33));
}

}  // namespace TextHashDetail

// A value's hash: the same text gives the same hash, in every process.
inline std::size_t ValueHash(QStringView AValue) { return TextHashDetail::HashText<false>(AValue); }

// A name's hash: names that differ only in the case of ASCII letters share it.
inline std::size_t NameHash(QStringView AName) { return TextHashDetail::HashText<true>(AName); }

}  // namespace velkor::ini
