#pragma once
// The one decision of a control's kind, for every front end. A front end
// reads the facts of a control (its class's kind in the table, checkable,
// editable, iniValues or item data, radio children, its user property,
// iniType) and hands them here; it gets back how to adapt the control, the
// codec its value is stored by and the kind that names its limit
// properties, or the problem, worded once for all front ends.
#include <QString>

#include "Kinds.h"

namespace velkor::kinds {

// A property that holds the control's value: a widget's user property, or
// the one a Qt Quick item's Velkor.property names.
struct TValueProperty {
    QString Name;
    int MetaType = 0;  // QMetaType::UnknownType: the control has no such property
    bool Writable = true;
};

struct TControlFacts {
    TToolkit Toolkit = TToolkit::Widgets;
    // The table's kind for the control's class or the closest class it
    // derives from; nullptr where the table names none of them.
    const TControlKind* Kind = nullptr;
    // The class is the application's own: a .ui declares it as a custom
    // widget. Only the generator, which cannot see a class's properties,
    // needs to be told.
    bool OwnClass = false;
    // A property that holds the value: a widget's user property (where it
    // has one), a Qt Quick item's named one. Asked only where Own is set or
    // no kind covers the class.
    TValueProperty Property;
    // Whether the property is the application's own: declared by a class
    // below the kind's (a widget) or named by the page (Qt Quick). It then
    // holds the value, whatever the kind.
    bool OwnProperty = false;
    // The generator knows no property of a class of the application's own:
    // iniType says what such a control holds.
    bool PropertyUnknown = false;
    QString Type;  // iniType; empty where not given
    bool Checkable = false;
    bool Editable = false;
    bool HasItems = false;       // a combo box has items (at binding)
    bool HasValues = false;      // iniValues is given
    bool HasRadioChildren = false;
    bool GroupOfButton = false;  // the control stands for its marked button group
    bool HasButtons = false;     // a button group, or the group a button stands for, has buttons

    // A button group's facts.
    static TControlFacts ButtonGroup(bool AHasButtons) {
        TControlFacts Facts;
        Facts.GroupOfButton = true;
        Facts.HasButtons = AHasButtons;
        return Facts;
    }
};

struct TResolved {
    TAdapter Adapter = TAdapter::Property;
    const TCodec* Codec = nullptr;
    // The kind whose property names give the limits: the control's own, or
    // the toolkit's kind of the same stored form for a class of the
    // application's own; nullptr where nothing bounds the value.
    const TControlKind* LimitKind = nullptr;
    QString Problem;  // why nothing binds the control; empty where it binds
    explicit operator bool() const { return Problem.isEmpty(); }
};

TResolved Resolve(const TControlFacts& AFacts);

// What a combo box stores: its text (editable), the value iniValues gives
// each item, the current item's data, or its text.
enum class TComboStores { Text, Values, Data, Texts };
TComboStores ComboStores(bool AEditable, bool AHasValues, bool AHasData);

// Why the limits cannot bound a value (a minimum above the maximum); empty
// where they can.
QString LimitsProblem(const TLimits& ALimits);

}  // namespace velkor::kinds
