#pragma once
// What each control kind is, described once for every front end: the widget
// binding, the Qt Quick forms and the settings class generator look a kind
// up here by its class name and use the codec, the limit properties and the
// C++ type it gives. A front end only adapts a widget or an item to it.
// Needs Qt Core and Qt Gui only: classes are named as text, so that the
// generator, which sees only a .ui, finds them as the toolkits do.
#include <QString>
#include <QStringList>
#include <QAnyStringView>
#include <QVariant>
#include <optional>

namespace velkor::kinds {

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

// How a front end reaches a control's value.
enum class TAdapter {
    Property,     // a property of the form's type (ValueProperty, or the user property)
    Edit,         // a line edit: text, or an integer with iniType integer
    CheckBox,     // a check box
    Checkable,    // a button or group box, when checkable; a group box of radio buttons otherwise
    Combo,        // a combo box: by iniValues, item data, or item text; editable: its text
    FontCombo,    // a font combo box: its current font's family
    RadioGroup,   // radio buttons: the checked one's iniValue, or its name
    Text,         // a plain-text or text edit's plain text
    List,         // a list widget's items' texts
    KeySequence,  // a key sequence edit
};

enum class TToolkit { Widgets, Quick };

struct TControlKind {
    const char* Class;  // the Qt class it covers, and those derived from it
    TToolkit Toolkit;
    TAdapter Adapter;
    TForm Form;
    const char* ValueProperty;  // the property holding the value; in a .ui, the form's value
    const char* MinimumProperty = nullptr;
    const char* MaximumProperty = nullptr;
    const char* DecimalsProperty = nullptr;
    const char* MaxLengthProperty = nullptr;
};

// The kind covering exactly this class; nullptr for a class the table does not name.
// Each front end walks a control's classes, most derived first, and takes
// the first the table names.
const TControlKind* ControlKindNamed(TToolkit AToolkit, QAnyStringView AClass);

// Limits a control has when nothing sets them, as Qt's widgets start: what a
// .ui leaves out.
QVariant DesignerMinimum(const TControlKind& AKind);
QVariant DesignerMaximum(const TControlKind& AKind);
QVariant DesignerValue(const TControlKind& AKind);
int DesignerDecimals(const TControlKind& AKind);
int DesignerMaxLength(const TControlKind& AKind);

// The choices iniValues gives: a string list, or a comma-separated text, each
// value trimmed.
QStringList ValuesMark(const QVariant& AValues);

}  // namespace velkor::kinds
