/*
 * Tests the conversions between text and integers and the case-insensitive comparison. The parsing
 * tests walk tables whose rows give a text, whether it converts and to what. Each row goes through
 * two functions, TryStrToInt and StrToIntDef or the signed and unsigned 64-bit ones, which holds
 * the pair to one grammar.
 */
#include <climits>

#include <velkor/SysUtils.h>
#include "TestSupport.h"

using namespace velkor;

struct IntCase {
    const char16_t* Text;
    bool Converts;
    // Looked at only where Converts is true.
    int Value;
};

TEST(StrToIntDef, FollowsTheConversionGrammar) {
    // Spaces may lead but not trail, and a sign goes before the hexadecimal prefix. Decimal has to
    // fit an int, so 2147483648 fails, while hexadecimal may fill all 32 bits: $80000000 gives
    // INT_MIN, and $FFFFFFFF gives -1, which a minus sign turns into 1.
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
        // No row has the value -99, so that result can only be the default.
        EXPECT_EQ(StrToIntDef(Text, -99), C.Converts ? C.Value : -99) << Text.toStdString();
    }
}

TEST(TryStrToInt64, FollowsTheSameGrammarOverSixtyFourBits) {
    struct Case {
        const char* Text;
        bool Signed;  // converts as qint64
        qint64 Value;
        bool Unsigned;  // converts as quint64
        quint64 UValue;
    };
    // 9223372036854775808 is one past the signed maximum and converts only as unsigned;
    // 18446744073709551616 is 2 to the power 64 and fits neither. The unsigned side refuses
    // negative values but takes -0.
    const Case Cases[] = {
        {"5000000000", true, 5000000000, true, 5000000000ull},
        {"-9223372036854775808", true, INT64_MIN, false, 0},
        {"9223372036854775807", true, INT64_MAX, true, 9223372036854775807ull},
        {"9223372036854775808", false, 0, true, 9223372036854775808ull},
        {"18446744073709551615", false, 0, true, UINT64_MAX},
        {"18446744073709551616", false, 0, false, 0},
        {"0xFFFFFFFFFFFFFFFF", true, -1, true, UINT64_MAX},  // hexadecimal is a bit pattern
        {"$10000000000000000", false, 0, false, 0},
        {"  -$10", true, -16, false, 0},
        {"-0", true, 0, true, 0},
        {"", false, 0, false, 0},
        {"12abc", false, 0, false, 0},
        {"1 ", false, 0, false, 0},
    };
    for (const Case& C : Cases) {
        // No row expects 7, so a call that reports success without storing a result fails the
        // comparison below.
        qint64 Value = 7;
        quint64 UValue = 7;
        EXPECT_EQ(TryStrToInt64(C.Text, Value), C.Signed) << C.Text;
        if (C.Signed) { EXPECT_EQ(Value, C.Value) << C.Text; }
        EXPECT_EQ(TryStrToUInt64(C.Text, UValue), C.Unsigned) << C.Text;
        if (C.Unsigned) { EXPECT_EQ(UValue, C.UValue) << C.Text; }
    }
}

TEST(IntToStr, IsPlainDecimal) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-15), "-15");
    // INT_MIN has no positive counterpart in an int, so negating it first would overflow.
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
    // An accented letter that is the same on both sides does not stop the x after it from folding.
    EXPECT_TRUE(SameText(QString::fromUtf16(u"\u00E9x"), QString::fromUtf16(u"\u00E9X")));
    EXPECT_FALSE(SameText("[", "{"));  // differ only in bit 5, like a/A, but are not letters
}
