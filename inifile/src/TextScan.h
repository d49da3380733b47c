#pragma once
// Scans of UTF-16 text for the rare code units that need a closer look. Every
// save checks every value, and values are mostly plain text, so four units are
// tested at a time and only the first hit is looked at unit by unit.
#include <QStringView>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
#if defined(__SSE2__)
    // Eight units at a time where the processor has the registers for it.
    const __m128i Low = _mm_set1_epi16(0x20), Span = _mm_set1_epi16(0x7F - 0x20), Zero = _mm_setzero_si128();
    qsizetype I = 0;
    for (; I + 8 <= AText.size(); I += 8) {
        const __m128i Units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AText.utf16() + I));
        // A unit outside 0x20..0x7F stays above 0 after a saturating subtraction.
        const __m128i Out = _mm_subs_epu16(_mm_sub_epi16(Units, Low), Span);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(Out, Zero)) != 0xFFFF) return false;
    }
    AText = AText.sliced(I);
#endif
    constexpr std::uint64_t Below = csLanes * 0x20, Above = csLanes * (0x7FFF - 0x7F);
    return FirstUnit(
               AText, [](std::uint64_t X) { return ((((X - Below) & ~X) | (X + Above) | X) & csTops) != 0; },
               [](char16_t C) { return C < 0x20 || C > 0x7F; }) == AText.size();
}

// Writes AText's leading units below 0x80 to AOut as bytes and returns how
// many: ASCII is the same bytes in UTF-8 and Windows-1252, and most values are
// ASCII throughout.
inline qsizetype NarrowAscii(char* AOut, QStringView AText) {
    const char16_t* P = AText.utf16();
    const qsizetype N = AText.size();
    qsizetype I = 0;
#if defined(__SSE2__)
    const __m128i High = _mm_set1_epi16(static_cast<short>(0xFF80)), Zero = _mm_setzero_si128();
    for (; I + 8 <= N; I += 8) {
        const __m128i Units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + I));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(Units, High), Zero)) != 0xFFFF) break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(AOut + I), _mm_packus_epi16(Units, Units));
    }
#endif
    for (; I < N && P[I] < 0x80; ++I) AOut[I] = static_cast<char>(P[I]);
    return I;
}

// The same for the leading units in 0x20..0x7F, which IsPlainAscii accepts:
// a save encodes and checks each value in this one pass.
inline qsizetype NarrowPlain(char* AOut, QStringView AText) {
    const char16_t* P = AText.utf16();
    const qsizetype N = AText.size();
    qsizetype I = 0;
#if defined(__SSE2__)
    const __m128i Low = _mm_set1_epi16(0x20), Span = _mm_set1_epi16(0x7F - 0x20), Zero = _mm_setzero_si128();
    for (; I + 8 <= N; I += 8) {
        const __m128i Units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + I));
        const __m128i Out = _mm_subs_epu16(_mm_sub_epi16(Units, Low), Span);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(Out, Zero)) != 0xFFFF) break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(AOut + I), _mm_packus_epi16(Units, Units));
    }
#endif
    for (; I < N && P[I] >= 0x20 && P[I] <= 0x7F; ++I) AOut[I] = static_cast<char>(P[I]);
    return I;
}

}  // namespace velkor::ini
