// The stored forms as data: each codec's text reads back as its value, within
// the limits a kind hands it; iniType's words and a property's type find it.
#include <QColor>
#include <QDate>
#include <QFont>
#include <QKeySequence>
#include <QUrl>
#include <gtest/gtest.h>

#include "Codecs.h"
#include "TestSupport.h"

namespace {

using velkor::values::TForm;
using velkor::values::TLimits;
namespace values = velkor::values;

// One row of the round trip: Text is the exact stored form expected for Value, in UTF-8. Name
// becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct TRoundTrip {
    const char* Name;
    TForm Form;
    QVariant Value;
    const char* Text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TRoundTrip; a failure then shows the row's name instead of its raw bytes.
void PrintTo(const TRoundTrip& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class CodecRoundTrip : public ::testing::TestWithParam<TRoundTrip> {};

TEST_P(CodecRoundTrip, TheTextReadsBackAsTheValue) {
    const TRoundTrip& C = GetParam();
    const values::TCodec& Codec = values::CodecOf(C.Form);
    EXPECT_EQ(Codec.Form, C.Form);
    EXPECT_EQ(Codec.Text(C.Value), QString::fromUtf8(C.Text));
    const std::optional<QVariant> Read = Codec.Read(QString::fromUtf8(C.Text), {});
    ASSERT_TRUE(Read);
    // The value read is written out again and the texts compared, so a read that loses anything
    // the text carries fails here.
    EXPECT_EQ(Codec.Text(*Read), QString::fromUtf8(C.Text));
    // Equal text does not prove the type: a string "-42" could print just like the integer.
    EXPECT_EQ(Read->metaType().id(), Codec.MetaType);
}

// In the Text row a line break is stored as backslash and n, and a backslash is doubled. In the
// List row the comma inside "a,b" is escaped, while the bare comma at the end separates the empty
// second item, which must not get lost.
INSTANTIATE_TEST_SUITE_P(
    Forms, CodecRoundTrip,
    ::testing::Values(TRoundTrip{"Line", TForm::Line, QString("a b"), "a b"},
                      TRoundTrip{"Integer", TForm::Integer, -42, "-42"},
                      TRoundTrip{"Double", TForm::Double, 0.1, "0.1"},
                      TRoundTrip{"Boolean", TForm::Boolean, true, "1"},
                      TRoundTrip{"Date", TForm::Date, QDate(2031, 12, 24), "2031-12-24"},
                      TRoundTrip{"Text", TForm::Text, QString("a\nb\\c"), "a\\nb\\\\c"},
                      TRoundTrip{"KeySequence", TForm::KeySequence, QVariant::fromValue(QKeySequence("Ctrl+S")), "Ctrl+S"},
                      TRoundTrip{"List", TForm::List, QStringList{"a,b", ""}, "a\\,b,"},
                      TRoundTrip{"Color", TForm::Color, QColor(0x11, 0x22, 0x33), "#112233"},
                      TRoundTrip{"Url", TForm::Url, QUrl("file:///srv/a"), "file:///srv/a"},
                      TRoundTrip{"Integer64", TForm::Integer64, qint64(-9000000000000), "-9000000000000"}),
    [](const ::testing::TestParamInfo<TRoundTrip>& AInfo) { return std::string(AInfo.param.Name); });

TEST(Codecs, LimitsBoundWhatATextShows) {
    TLimits Range;
    Range.Minimum = 1;
    Range.Maximum = 10;
    // A number out of range is moved to the nearest bound, 500 to 10, while a text that is no
    // number gives no value at all.
    EXPECT_EQ(values::Converted(values::CodecOf(TForm::Integer), "500", Range), "10");
    EXPECT_EQ(values::Converted(values::CodecOf(TForm::Integer), "abc", Range), std::nullopt);
    TLimits Length;
    Length.MaxLength = 3;
    EXPECT_EQ(values::Converted(values::CodecOf(TForm::Line), "abcdef", Length), "abc");
    TLimits Choices;
    Choices.Choices = QStringList{"lf", "crlf"};
    Choices.OldForms = QStringList{"Unix", "Windows"};
    // Old forms pair with choices by position: "Windows" is second in OldForms, so it becomes the
    // second choice, "crlf".
    EXPECT_EQ(values::Converted(values::CodecOf(TForm::Choice), "Windows", Choices), "crlf");
    EXPECT_EQ(values::Converted(values::CodecOf(TForm::Choice), "cr", Choices), std::nullopt);
}

TEST(Codecs, WordsAndTypesFindTheirCodec) {
    for (const char* Word : {"integer", "double", "boolean", "string", "date", "time", "datetime", "stringlist", "text",
                             "color", "font", "url"}) {
        const values::TCodec* Codec = values::CodecOfWord(QString::fromLatin1(Word));
        // Stops the test on a null codec, which the next check would dereference.
        ASSERT_NE(Codec, nullptr) << Word;
        EXPECT_STREQ(Codec->TypeWord, Word);
        EXPECT_TRUE(values::TypeWords().contains(QString::fromLatin1(Word))) << Word;
    }
    EXPECT_EQ(values::CodecOfWord(u"colour"), nullptr);
    EXPECT_EQ(values::CodecOfType(QMetaType::Int)->Form, TForm::Integer);
    EXPECT_EQ(values::CodecOfType(QMetaType::Float)->Form, TForm::Double);
    EXPECT_EQ(values::CodecOfType(QMetaType::QString)->Form, TForm::Escaped);  // a text may hold line breaks
    EXPECT_EQ(values::CodecOfType(QMetaType::QColor)->Form, TForm::Color);
    EXPECT_EQ(values::CodecOfType(QMetaType::ULongLong)->Form, TForm::Unsigned64);
    // A type without a codec gives null, so a caller has to check before using the result.
    EXPECT_EQ(values::CodecOfType(QMetaType::QRect), nullptr);
}

}  // namespace
