/*
 * Finds how a control class is handled in one constant table, and gives the starting range, value,
 * decimals and length of a kind where a form sets none. A caller first gets a TControlKind from
 * ControlKindNamed, then hands it to the Designer functions. Those read nothing but its Form, so
 * kinds of one form share their starts whatever their class or toolkit. ValuesMark stands apart:
 * it turns a mark's value into a list of choices.
 */
#include "Kinds.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace velkor::kinds {

namespace {

using W = TToolkit;
using A = TAdapter;
using F = TForm;

// Most derived first where one class derives from another, so that the
// first match is the closest.
const TControlKind csKinds[] = {
    {"QLineEdit", W::Widgets, A::Edit, F::Line, "text", nullptr, nullptr, nullptr, "maxLength"},
    {"QCheckBox", W::Widgets, A::CheckBox, F::Boolean, "checked"},
    {"QSpinBox", W::Widgets, A::Property, F::Integer, "value", "minimum", "maximum"},
    {"QSlider", W::Widgets, A::Property, F::Integer, "value", "minimum", "maximum"},
    {"QDial", W::Widgets, A::Property, F::Integer, "value", "minimum", "maximum"},
    {"QScrollBar", W::Widgets, A::Property, F::Integer, "value", "minimum", "maximum"},
    {"QDoubleSpinBox", W::Widgets, A::Property, F::Double, "value", "minimum", "maximum", "decimals"},
    {"QDateEdit", W::Widgets, A::Property, F::Date, "date", "minimumDate", "maximumDate"},
    {"QTimeEdit", W::Widgets, A::Property, F::Time, "time", "minimumTime", "maximumTime"},
    {"QDateTimeEdit", W::Widgets, A::Property, F::DateTime, "dateTime", "minimumDateTime", "maximumDateTime"},
    {"QFontComboBox", W::Widgets, A::FontCombo, F::FontFamily, "currentFont"},
    {"QComboBox", W::Widgets, A::Combo, F::Choice, "currentText"},
    {"QPlainTextEdit", W::Widgets, A::Text, F::Text, "plainText"},
    {"QTextEdit", W::Widgets, A::Text, F::Text, "plainText"},
    {"QKeySequenceEdit", W::Widgets, A::KeySequence, F::KeySequence, "keySequence"},
    {"QListWidget", W::Widgets, A::List, F::List, nullptr},
    {"QRadioButton", W::Widgets, A::Checkable, F::Boolean, "checked", nullptr, nullptr, nullptr, nullptr, true},
    {"QGroupBox", W::Widgets, A::GroupBox, F::Boolean, "checked"},
    {"QButtonGroup", W::Widgets, A::RadioGroup, F::Choice, nullptr},
    {"QPushButton", W::Widgets, A::Checkable, F::Boolean, "checked"},
    {"QToolButton", W::Widgets, A::Checkable, F::Boolean, "checked"},
    {"QAbstractButton", W::Widgets, A::Checkable, F::Boolean, "checked"},

    {"QQuickComboBox", W::Quick, A::Combo, F::Choice, "currentIndex"},
    {"QQuickButtonGroup", W::Quick, A::RadioGroup, F::Choice, nullptr},
    {"QQuickTextEdit", W::Quick, A::Property, F::Text, "text"},
    {"QQuickTextInput", W::Quick, A::Property, F::Line, "text", nullptr, nullptr, nullptr, "maximumLength"},
    {"QQuickSpinBox", W::Quick, A::Property, F::Integer, "value", "from", "to"},
    {"QQuickSlider", W::Quick, A::Property, F::Double, "value", "from", "to"},
    {"QQuickDial", W::Quick, A::Property, F::Double, "value", "from", "to"},
    {"QQuickAbstractButton", W::Quick, A::Checkable, F::Boolean, "checked"},
};

}  // namespace

// Compares the whole name, case included, and knows nothing of base classes: a class derived from
// QLineEdit gives nullptr until the caller asks again with "QLineEdit". The pointer leads into the
// static table, so it stays valid and is not to be deleted.
const TControlKind* ControlKindNamed(TToolkit AToolkit, QAnyStringView AClass) {
    for (const TControlKind& Kind : csKinds)
        if (Kind.Toolkit == AToolkit && QAnyStringView::equal(AClass, QLatin1String(Kind.Class))) return &Kind;
    return nullptr;
}

namespace {

// What Qt's widgets of a form start with where a .ui leaves their range and
// value out.
struct TDesignerStart {
    TForm Form;
    QVariant Minimum;
    QVariant Maximum;
    QVariant Value;
};

// Goes by form alone: QSlider and QSpinBox are both Integer, so both get 0 to 99, starting at 0.
// Forms such as Boolean or Line have no row and give nullptr, which each caller has to check.
const TDesignerStart* DesignerStartOf(TForm AForm) {
    // Static, so that the address of a row may be returned; the rows are built on the first call.
    static const TDesignerStart csStarts[] = {
        {TForm::Integer, 0, 99, 0},
        {TForm::Double, 0.0, 99.99, 0.0},
        {TForm::Date, QDate(1752, 9, 14), QDate(9999, 12, 31), QDate(2000, 1, 1)},
        {TForm::Time, QTime(0, 0), QTime(23, 59, 59, 999), QTime(0, 0)},
        {TForm::DateTime, QDateTime(QDate(1752, 9, 14), QTime(0, 0)), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)),
         QDateTime(QDate(2000, 1, 1), QTime(0, 0))},
    };
    for (const TDesignerStart& Start : csStarts)
        if (Start.Form == AForm) return &Start;
    return nullptr;
}

}  // namespace

// A form without a row gives an invalid QVariant, which TLimits takes as no bound.
QVariant DesignerMinimum(const TControlKind& AKind) {
    const TDesignerStart* Start = DesignerStartOf(AKind.Form);
    return Start ? Start->Minimum : QVariant();
}

QVariant DesignerMaximum(const TControlKind& AKind) {
    const TDesignerStart* Start = DesignerStartOf(AKind.Form);
    return Start ? Start->Maximum : QVariant();
}

// Not always the minimum: a Date starts at 2000-01-01 in a range that begins in 1752.
QVariant DesignerValue(const TControlKind& AKind) {
    const TDesignerStart* Start = DesignerStartOf(AKind.Form);
    return Start ? Start->Value : QVariant();
}

// Two places match the Double row's maximum of 99.99; -1 means in TLimits that all places are
// kept.
int DesignerDecimals(const TControlKind& AKind) { return AKind.Form == TForm::Double ? 2 : -1; }

int DesignerMaxLength(const TControlKind& AKind) { return AKind.Form == TForm::Line ? 32767 : -1; }

QStringList ValuesMark(const QVariant& AValues) {
    // Splitting keeps empty parts, so each value keeps its position: "a, b,,c" gives "a", "b", ""
    // and "c", and an empty text gives one empty value. A value that itself holds a comma has to
    // come in a string list.
    QStringList Values =
        AValues.metaType().id() == QMetaType::QStringList ? AValues.toStringList() : AValues.toString().split(u',');
    for (QString& Value : Values) Value = Value.trimmed();
    return Values;
}

}  // namespace velkor::kinds
