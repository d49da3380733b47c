#include <climits>

#include <velkor/SysUtils.h>
#include "TestSupport.h"

using namespace velkor;

struct IntCase {
    const char16_t* Text;
    bool Converts;
    int Value;
};

TEST(StrToIntDef, FollowsTheConversionGrammar) {
    const IntCase Cases[] = {
        {u"42", true, 42},          {u" 42", true, 42},          {u"   -7", true, -7},
        {u"+5", true, 5},           {u"007", true, 7},           {u"0", true, 0},
        {u"$1F", true, 31},         {u"0x1f", true, 31},         {u"0X1F", true, 31},
        {u"x10", true, 16},         {u"X10", true, 16},          {u"-$10", true, -16},
        {u"2147483647", true, INT_MAX}, {u"-2147483648", true, INT_MIN},
        {u"$FFFFFFFF", true, -1},   {u"$80000000", true, INT_MIN}, {u"-$FFFFFFFF", true, 1},
        {u"$00000000FFFFFFFF", true, -1},  // leading zeros do not count
        {u"2147483648", false, 0},  {u"-2147483649", false, 0},  {u"$100000000", false, 0},
        {u"42 ", false, 0},         {u"4 2", false, 0},          {u"abc", false, 0},
        {u"", false, 0},            {u"   ", false, 0},          {u"-", false, 0},
        {u"+", false, 0},           {u"$", false, 0},            {u"0x", false, 0},
        {u"x", false, 0},           {u"\t1", false, 0},          {u"1.5", false, 0},
        {u"--1", false, 0},         {u"$G", false, 0},           {u"\u0661", false, 0},  // Arabic-Indic one
        {u"99999999999999999999", false, 0},
    };
    for (const IntCase& C : Cases) {
        const QString Text = QString::fromUtf16(C.Text);
        int Value = 12345;
        EXPECT_EQ(TryStrToInt(Text, Value), C.Converts) << Text.toStdString();
        EXPECT_EQ(StrToIntDef(Text, -99), C.Converts ? C.Value : -99) << Text.toStdString();
    }
}

TEST(IntToStr, IsPlainDecimal) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-15), "-15");
    EXPECT_EQ(IntToStr(INT_MIN), "-2147483648");
    EXPECT_EQ(IntToStr(1000000), "1000000");
}

TEST(SameText, FoldsAsciiLettersOnly) {
    EXPECT_TRUE(SameText("EditVelkor", "editvelkor"));
    EXPECT_TRUE(SameText("", ""));
    EXPECT_FALSE(SameText("", "a"));
    EXPECT_FALSE(SameText("a", ""));
    EXPECT_FALSE(SameText("Edit", "Edit2"));
    EXPECT_FALSE(SameText(QString::fromUtf16(u"\u00E9"), QString::fromUtf16(u"\u00C9")));  // é vs É
    EXPECT_TRUE(SameText(QString::fromUtf16(u"\u00E9x"), QString::fromUtf16(u"\u00E9X")));
    EXPECT_FALSE(SameText("[", "{"));  // differ only in bit 5, like a/A, but are not letters
}
