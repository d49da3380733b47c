#pragma once
// What a settings class holds, worked out from a Designer form exactly as
// BindForm binds the same form: each marked control's section, key, kind,
// limits and default.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "UiReader.h"

namespace velkor::gen {

// How a setting is stored and read, and the C++ type it has.
enum class TKind {
    Line,            // a line edit, as text: QString
    LineInteger,     // a line edit with iniType integer: int
    Check,           // a check box: bool
    Integer,         // spin boxes, sliders, dials, scroll bars: int
    Double,          // double spin boxes: double
    Boolean,         // radio and checkable buttons, checkable group boxes: bool
    String,          // a custom widget with iniType string: QString
    Date,            // QDate
    Time,            // QTime
    DateTime,        // QDateTime
    Choice,          // a combo box that is not editable: QString, one of its items
    EditableChoice,  // an editable combo box: QString
    RadioGroup,      // a group box of radio buttons: QString, a button's name
    Text,            // plain-text and text edits: QString, multi-line
    KeySequence,     // a key sequence edit: QKeySequence
    List,            // a list widget's items' texts, or iniType stringlist: QStringList
    Color,           // iniType color: QColor
    Font,            // iniType font: QFont
    Url,             // iniType url: QUrl
};

struct TSetting {
    QString Section;
    QString Key;
    QString Control;  // the control's object name and class, for messages and comments
    QString Class;
    TKind Kind = TKind::Line;
    QString Name;       // the getter's name; the setter is Set<Name>
    QVariant Minimum;   // limits, where the kind has them
    QVariant Maximum;
    int Decimals = -1;
    int MaxLength = 32767;
    QStringList Choices;
    QStringList OldForms;  // what a file written before the choices' values holds for each
    // What the getter gives when the key is missing or its text does not
    // read: what the control shows after a load then, as the getter's type.
    QVariant Fallback;
};

// The settings of the form's marked controls, in the order BindForm binds
// them; ADefaultSection for a control with no iniSection above it. Empty,
// with one message per fault in AErrors ("control "X" of class Y: why"),
// when the form cannot become a class.
std::vector<TSetting> ReadSettings(const TUiForm& AForm, const QString& ADefaultSection, QStringList& AErrors);

// The C++ type of a kind.
QString CppType(TKind AKind);

}  // namespace velkor::gen
