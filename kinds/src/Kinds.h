#pragma once
// What each control kind is, described once for every front end: the widget
// binding, the Qt Quick forms and the settings class generator look a kind
// up here by its class name and use the codec (values/), the limit
// properties and the C++ type it gives. A front end only adapts a widget or an item to it.
// Needs Qt Core and Qt Gui only: classes are named as text, so that the
// generator, which sees only a .ui, finds them as the toolkits do.
#include <QString>
#include <QStringList>
#include <QAnyStringView>
#include <QVariant>
#include <optional>

#include "Codecs.h"

namespace velkor::kinds {

// The stored forms and their codecs are the values layer's; the kinds name
// them as their own.
using values::TForm;
using values::TLimits;
using values::TCppLimits;
using values::TCodec;
using values::CodecOf;
using values::CodecOfType;
using values::CodecOfWord;
using values::TypeWords;
using values::Converted;

// How a front end reaches a control's value.
enum class TAdapter {
    Property,     // a property of the form's type (ValueProperty, or the user property)
    Edit,         // a line edit: text, or an integer with iniType integer
    CheckBox,     // a check box
    Checkable,    // a button, when checkable: its checked state
    GroupBox,     // a group box: checked when checkable; else the choice of its own radio buttons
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
    // Checkable where a .ui does not say: a radio button is, a push button is not.
    bool DesignerCheckable = false;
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
