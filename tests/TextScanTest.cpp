// The four-at-a-time scans against a plain loop: every length up to three
// blocks, the unit of interest at every place, on backgrounds just either side
// of each limit.
#include <gtest/gtest.h>

#include <string>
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

// Every text of up to 13 units of one background unit with at most one
// other unit, at every place, over the given units; ACheck(text, what).
template <class TCheck>
void ForEachText(const std::vector<char16_t>& AUnits, TCheck&& ACheck) {
    for (const char16_t Background : AUnits)
        for (std::size_t Size = 0; Size <= 17; ++Size)  // two blocks of eight and some
            for (std::size_t At = 0; At <= Size; ++At)
                for (const char16_t Probe : AUnits) {
                    std::u16string Text(Size, Background);
                    if (At < Size) Text[At] = Probe;
                    ACheck(Text, "size " + std::to_string(Size) + ", background " + std::to_string(Background) +
                                     ", unit " + std::to_string(Probe) + " at " + std::to_string(At));
                }
}

TEST(TextScanTest, FindsTheSameUnitAsAPlainLoop) {
    const TScanCase Cases[] = {
        {"line breaks", true, 0x20}, {"non-ASCII", false, 0x7F}, {"surrogate range", false, 0x7FFF}};
    const std::vector<char16_t> Units = {0x0000, 0x0009, 0x000A, 0x000D, 0x001F, 0x0020, 0x0021, 0x007E, 0x007F,
                                         0x0080, 0x00FF, 0x7FFE, 0x7FFF, 0x8000, 0xD800, 0xDFFF, 0xFFFF};
    for (const TScanCase& Case : Cases)
        ForEachText(Units, [&Case](const std::u16string& AText, const std::string& AWhat) {
            const QStringView View(AText.data(), static_cast<qsizetype>(AText.size()));
            const qsizetype Got = Case.Below ? FirstUnitBelow(View, Case.Limit) : FirstUnitAbove(View, Case.Limit);
            ASSERT_EQ(Got, Reference(AText, Case)) << Case.Name << ": " << AWhat;
        });
}

// The same sweep for the test of plain values: no unit below 0x20 or above 0x7F.
TEST(TextScanTest, PlainAsciiAgreesWithAPlainLoop) {
    const std::vector<char16_t> Units = {0x0000, 0x000A, 0x000D, 0x001F, 0x0020, 0x0041, 0x007E, 0x007F,
                                         0x0080, 0x00FF, 0x7FFF, 0x8000, 0xD800, 0xFFFF};
    ForEachText(Units, [](const std::u16string& AText, const std::string& AWhat) {
        bool Plain = true;
        for (const char16_t C : AText) Plain = Plain && C >= 0x20 && C <= 0x7F;
        ASSERT_EQ(IsPlainAscii(QStringView(AText.data(), static_cast<qsizetype>(AText.size()))), Plain) << AWhat;
    });
}

// Each copy takes exactly the leading units it accepts, as bytes: below 0x80
// (NarrowAscii), or in 0x20..0x7F (NarrowPlain).
TEST(TextScanTest, NarrowCopiesWhatAPlainLoopCopies) {
    const std::vector<char16_t> Units = {0x0000, 0x000A, 0x001F, 0x0020, 0x0041, 0x007F, 0x0080, 0x00FF, 0x0100, 0x7FFF, 0xD800, 0xFFFF};
    using TNarrow = qsizetype (*)(char*, QStringView);
    const std::pair<TNarrow, char16_t> Copies[] = {{NarrowAscii, 0x00}, {NarrowPlain, 0x20}};
    for (const auto& [Narrow, Lowest] : Copies)
        ForEachText(Units, [Narrow, Lowest](const std::u16string& AText, const std::string& AWhat) {
            std::string Want;
            for (const char16_t C : AText) {
                if (C < Lowest || C >= 0x80) break;
                Want += static_cast<char>(C);
            }
            std::string Got(AText.size() + 8, '\xAA');
            const qsizetype Count = Narrow(Got.data(), QStringView(AText.data(), static_cast<qsizetype>(AText.size())));
            ASSERT_EQ(Got.substr(0, static_cast<std::size_t>(Count)), Want) << AWhat << " from " << int(Lowest);
        });
}

}  // namespace
