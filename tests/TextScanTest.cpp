// The four-at-a-time scans against a plain loop: every length up to three
// blocks, the unit of interest at every place, on backgrounds just either side
// of each limit.
#include <gtest/gtest.h>

#include <vector>

#include "TextScan.h"

using namespace velkor::ini;

namespace {

struct TScanCase {
    const char* Name;
    bool Below;  // FirstUnitBelow, else FirstUnitAbove
    char16_t Limit;
};

qsizetype Reference(const std::u16string& AText, const TScanCase& ACase) {
    for (std::size_t I = 0; I < AText.size(); ++I)
        if (ACase.Below ? AText[I] < ACase.Limit : AText[I] > ACase.Limit) return static_cast<qsizetype>(I);
    return static_cast<qsizetype>(AText.size());
}

TEST(TextScanTest, FindsTheSameUnitAsAPlainLoop) {
    const TScanCase Cases[] = {
        {"line breaks", true, 0x20}, {"non-ASCII", false, 0x7F}, {"surrogate range", false, 0x7FFF}};
    const std::vector<char16_t> Units = {0x0000, 0x0009, 0x000A, 0x000D, 0x001F, 0x0020, 0x0021, 0x007E, 0x007F,
                                         0x0080, 0x00FF, 0x7FFE, 0x7FFF, 0x8000, 0xD800, 0xDFFF, 0xFFFF};
    for (const TScanCase& Case : Cases)
        for (const char16_t Background : Units)
            for (std::size_t Size = 0; Size <= 13; ++Size)
                for (std::size_t At = 0; At <= Size; ++At)
                    for (const char16_t Probe : Units) {
                        std::u16string Text(Size, Background);
                        if (At < Size) Text[At] = Probe;
                        const QStringView View(Text.data(), static_cast<qsizetype>(Text.size()));
                        const qsizetype Got = Case.Below ? FirstUnitBelow(View, Case.Limit) : FirstUnitAbove(View, Case.Limit);
                        ASSERT_EQ(Got, Reference(Text, Case))
                            << Case.Name << ": size " << Size << ", background " << int(Background) << ", unit "
                            << int(Probe) << " at " << At;
                    }
}

// The same sweep for the test of plain values: no unit below 0x20 or above 0x7F.
TEST(TextScanTest, PlainAsciiAgreesWithAPlainLoop) {
    const std::vector<char16_t> Units = {0x0000, 0x000A, 0x000D, 0x001F, 0x0020, 0x0041, 0x007E, 0x007F,
                                         0x0080, 0x00FF, 0x7FFF, 0x8000, 0xD800, 0xFFFF};
    for (const char16_t Background : Units)
        for (std::size_t Size = 0; Size <= 13; ++Size)
            for (std::size_t At = 0; At <= Size; ++At)
                for (const char16_t Probe : Units) {
                    std::u16string Text(Size, Background);
                    if (At < Size) Text[At] = Probe;
                    bool Plain = true;
                    for (const char16_t C : Text) Plain = Plain && C >= 0x20 && C <= 0x7F;
                    ASSERT_EQ(IsPlainAscii(QStringView(Text.data(), static_cast<qsizetype>(Text.size()))), Plain)
                        << "size " << Size << ", background " << int(Background) << ", unit " << int(Probe) << " at "
                        << At;
                }
}

}  // namespace
