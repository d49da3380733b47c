#pragma once
// Scans of UTF-16 text for the rare code units that need a closer look. Every
// save checks every value, and values are mostly plain text, so four units are
// tested at a time and only the first hit is looked at unit by unit.
#include <QStringView>
#include <cstdint>
#include <cstring>

namespace velkor::ini {

namespace TextScan {

constexpr std::uint64_t csLanes = 0x0001000100010001ull;
constexpr std::uint64_t csTops = 0x8000800080008000ull;

// Index of the first unit AUnitHit accepts, or the size. ABlockHit must be true
// for every four units that hold such a unit.
template <class TBlockHit, class TUnitHit>
qsizetype FirstUnit(QStringView AText, TBlockHit ABlockHit, TUnitHit AUnitHit) {
    const char16_t* P = AText.utf16();
    const qsizetype N = AText.size();
    qsizetype I = 0;
    for (; I + 4 <= N; I += 4) {
        std::uint64_t Four;
        std::memcpy(&Four, P + I, sizeof Four);
        if (ABlockHit(Four)) break;
    }
    for (; I < N; ++I)
        if (AUnitHit(P[I])) return I;
    return N;
}

}  // namespace TextScan

// Index of the first unit below ALimit (at most 0x8000), or the size.
inline qsizetype FirstUnitBelow(QStringView AText, char16_t ALimit) {
    using namespace TextScan;
    const std::uint64_t Subtract = csLanes * ALimit;
    return FirstUnit(
        AText, [Subtract](std::uint64_t X) { return ((X - Subtract) & ~X & csTops) != 0; },
        [ALimit](char16_t C) { return C < ALimit; });
}

// Index of the first unit above ALimit (below 0x8000), or the size.
inline qsizetype FirstUnitAbove(QStringView AText, char16_t ALimit) {
    using namespace TextScan;
    const std::uint64_t Add = csLanes * (0x7FFFu - ALimit);
    return FirstUnit(
        AText, [Add](std::uint64_t X) { return (((X + Add) | X) & csTops) != 0; },
        [ALimit](char16_t C) { return C > ALimit; });
}

// Whether every unit lies in 0x20..0x7F: text without a line break, which
// every encoding stores as it is.
inline bool IsPlainAscii(QStringView AText) {
    using namespace TextScan;
    constexpr std::uint64_t Below = csLanes * 0x20, Above = csLanes * (0x7FFF - 0x7F);
    return FirstUnit(
               AText, [](std::uint64_t X) { return ((((X - Below) & ~X) | (X + Above) | X) & csTops) != 0; },
               [](char16_t C) { return C < 0x20 || C > 0x7F; }) == AText.size();
}

}  // namespace velkor::ini
