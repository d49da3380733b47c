#pragma once
// The stored forms of settings values as data: one codec per form, with what
// bounds a value and how generated code reads it, over the stored-value
// functions beside it. Shared by the kinds, the generator and the import,
// built into each, never installed.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace velkor::values {

// A stored form: one codec each.
enum class TForm {
    Line,         // one line of text, within a maximum length
    Integer,      // int, within a range
    Double,       // double, within a range and a number of decimals
    Boolean,      // "1" or "0"
    String,       // text as it is
    Date,         // QDate, ISO 8601
    Time,         // QTime
    DateTime,     // QDateTime
    Choice,       // one of the choices; an old form still selects its choice
    Text,         // multi-line text on one line
    KeySequence,  // portable text
    List,         // QStringList on one line
    Color,
    Font,         // QFont::toString
    FontFamily,   // a font's family name
    Url,
    Integer64,
    Unsigned64,
    Escaped,      // text as it is, on one line: `\`, CR and LF escaped as a text edit's are
};

// What bounds a value. An invalid Minimum or Maximum is no bound.
struct TLimits {
    QVariant Minimum;
    QVariant Maximum;
    int Decimals = -1;     // Double: places kept; negative: all
    int MaxLength = -1;    // Line: negative: none
    QStringList Choices;   // Choice: what may be stored
    QStringList OldForms;  // Choice: what a file written before the choices names each by
};

// How the limits follow the text in a generated getter's read.
enum class TCppLimits {
    None,          // Read(text)
    IntegerRange,  // Read(text, {minimum, maximum})
    DoubleRange,   // Read(text, {minimum, maximum, decimals})
    Bounds,        // Read(text, minimum, maximum), each a value of the type
    Length,        // Read(text, maximum length)
    Choices,       // Read(text, choices[, old forms])
};

struct TCodec {
    TForm Form;
    const char* TypeWord;  // what iniType names it by; nullptr where it names none
    const char* CppType;   // the type a value has in C++, as a generated getter returns it
    int MetaType;          // the QVariant type of a value
    // The value in stored form; the value is of MetaType.
    QString (*Text)(const QVariant& AValue);
    // A stored text as a value within the limits; nothing where it does not convert.
    std::optional<QVariant> (*Read)(const QString& AText, const TLimits& ALimits);
    // The same in generated code: the velkor::values functions that read and
    // write it (nullptr: the text itself), and how the read takes limits.
    const char* CppRead;
    const char* CppText;
    TCppLimits CppLimits;
    bool CppOptional;  // the read gives a std::optional
};

const TCodec& CodecOf(TForm AForm);
// The codec of a property of this type; nullptr for a type without a stored form.
const TCodec* CodecOfType(int AMetaType);
// The codec iniType names; nullptr for a word that names none.
const TCodec* CodecOfWord(QStringView AWord);
// The iniType words, for messages: "integer, double, ... or url".
QString TypeWords();
// What a control within ALimits shows for AText, in stored form; nothing
// where AText does not convert.
std::optional<QString> Converted(const TCodec& ACodec, const QString& AText, const TLimits& ALimits);

}  // namespace velkor::values
