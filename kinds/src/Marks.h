#pragma once
// The one checker of the marks a form's controls carry (a key, a section, a
// default): every front end hands it the marked controls it finds, in the
// order it binds them, and it words each problem the same way, gathering
// them all so that a form is fixed in one go.
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

#include "Kinds.h"

namespace velkor::kinds {

// Every mark a front end reads, by the name it reads it by: the dynamic
// properties of a Designer form's widgets, the attached properties of a Qt
// Quick page. nullptr where a front end has no such mark.
struct TMarkNames {
    const char* Key;       // iniKey
    const char* Section;   // iniSection; empty: the set's own
    const char* Default;   // iniDefault
    const char* Values;    // iniValues: what a combo box stores per item
    const char* Value;     // iniValue: what a radio button stores
    const char* Type;      // iniType: what a control of the program's own holds
    const char* Property;  // the property that holds the value, where not the kind's
    const char* State;     // iniState: the section a view's state goes to
    const char* Columns;   // iniColumns: names of an item view's columns
};
extern const TMarkNames csWidgetMarks;
extern const TMarkNames csQuickMarks;

// A control as messages name it.
struct TControlName {
    QString Name;   // its object name; may be empty
    QString Class;  // its class or type
    QString Text() const;  // control "Name" of class Class
};

class TMarkCheck {
public:
    // AOwnSection: the section a control with no section of its own is in.
    TMarkCheck(const TMarkNames& ANames, const QString& AOwnSection) : FNames(ANames), FOwnSection(AOwnSection) {}

    // The key as messages and FileChanged name it: alone in the own section,
    // else Section/Key. An empty ASection is the own section.
    QString KeyName(const QString& ASection, const QString& AKey) const;

    // A key already bound by the set, before this form.
    void Taken(const TControlName& AHolder, const QString& ASection, const QString& AKey);
    // Whether the control's key is sound and free, taking it then; a
    // problem is recorded where not.
    bool Key(const TControlName& ACtrl, const QString& ASection, const QString& AKey);
    // Whether a default given as a mark reads as a value of the kind; a
    // problem is recorded where not. Kinds whose values a program may
    // change later (items filled in code) take any default.
    bool Default(const TControlName& ACtrl, const QString& ASection, const QString& AKey, const TCodec& ACodec,
                 const QString& ADefault);
    // Records that the default given as a mark is no value the control can show.
    void BadDefault(const TControlName& ACtrl, const QString& ASection, const QString& AKey, const QString& ADefault);
    // Records a problem of the control; an empty AKey leaves the key out.
    void Problem(const TControlName& ACtrl, const QString& ASection, const QString& AKey, const QString& AWhy);

    bool Failed() const { return !FProblems.isEmpty(); }
    // One line each, in the order found.
    const QStringList& Problems() const { return FProblems; }
    // Every problem, for one error: "Cannot bind the form: ...".
    QString Message() const;

private:
    QString Folded(const QString& ASection, const QString& AKey) const;

    const TMarkNames& FNames;
    QString FOwnSection;
    QHash<QString, TControlName> FTaken;  // by folded section and key
    QStringList FProblems;
};

}  // namespace velkor::kinds
