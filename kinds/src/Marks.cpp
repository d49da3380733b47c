/*
 * Checks the keys and defaults that a form's controls carry and gathers the problems into one
 * message. Keys the set already holds go in through Taken before Key is called for the form's
 * controls, since Key compares only with what was entered earlier. Key and Default record their
 * own problems through Problem, so a caller can go on to the next control and ask Failed and
 * Message at the end. The checker keeps a reference to its TMarkNames, which must outlive it.
 */
#include "Marks.h"

#include <velkor/IniFiles.h>
#include <velkor/SysUtils.h>

namespace velkor::kinds {

const TMarkNames csWidgetMarks{"iniKey", "iniSection", "iniDefault", "iniValues", "iniValue", "iniType", nullptr,
                                "iniState", "iniColumns"};
const TMarkNames csQuickMarks{"Velkor.key", "Velkor.section", "Velkor.defaultValue", nullptr, "Velkor.value", nullptr,
                              "Velkor.property", "Velkor.state", "Velkor.columns"};

QString TControlName::Text() const {
    const QString Of = QStringLiteral("of class ") + Class;
    // Both arguments are filled in by one arg call, so a "%2" inside an object name is left as it
    // is.
    return Name.isEmpty() ? QStringLiteral("control ") + Of : QStringLiteral("control \"%1\" %2").arg(Name, Of);
}

QString TMarkCheck::KeyName(const QString& ASection, const QString& AKey) const {
    if (ASection.isEmpty() || SameText(ASection, FOwnSection)) return AKey;
    return ASection + u'/' + AKey;
}

QString TMarkCheck::Folded(const QString& ASection, const QString& AKey) const {
    // Names match as SameText matches them: ASCII letters in any case.
    const QString& Section = ASection.isEmpty() ? FOwnSection : ASection;
    // The zero unit keeps the two names apart: without it, section "ab" with key "c" and section
    // "a" with key "bc" would fold to the same text.
    QString Text = Section + QChar(0) + AKey;
    for (QChar& C : Text)
        if (C >= u'A' && C <= u'Z') C = QChar(C.unicode() + 32);
    return Text;
}

void TMarkCheck::Taken(const TControlName& AHolder, const QString& ASection, const QString& AKey) {
    FTaken.insert(Folded(ASection, AKey), AHolder);
}

void TMarkCheck::Problem(const TControlName& ACtrl, const QString& ASection, const QString& AKey, const QString& AWhy) {
    if (AKey.isEmpty())
        FProblems << QStringLiteral("%1: %2").arg(ACtrl.Text(), AWhy);
    else
        FProblems << QStringLiteral("%1, key \"%2\": %3").arg(ACtrl.Text(), KeyName(ASection, AKey), AWhy);
}

// The key is entered only after every check has passed, so a refused key does not block a later
// control. Of two controls with the same key the first keeps it, and the problem is recorded
// against the second.
bool TMarkCheck::Key(const TControlName& ACtrl, const QString& ASection, const QString& AKey) {
    if (AKey.trimmed().isEmpty()) {
        Problem(ACtrl, ASection, QString(), QStringLiteral("its %1 is empty").arg(QLatin1String(FNames.Key)));
        return false;
    }
    // Refusal gets the real name of the section, as an empty one only stands for the own section
    // here.
    const QString& Section = ASection.isEmpty() ? FOwnSection : ASection;
    if (const QString Why = TIniFile::Refusal(Section, AKey, QString()); !Why.isEmpty()) {
        Problem(ACtrl, ASection, AKey, Why);
        return false;
    }
    const QString Folded = TMarkCheck::Folded(ASection, AKey);
    if (const auto Holder = FTaken.constFind(Folded); Holder != FTaken.cend()) {
        Problem(ACtrl, ASection, AKey, Holder->Text() + QStringLiteral(" has it"));
        return false;
    }
    FTaken.insert(Folded, ACtrl);
    return true;
}

bool TMarkCheck::Default(const TControlName& ACtrl, const QString& ASection, const QString& AKey,
                         const TCodec& ACodec, const QString& ADefault) {
    switch (ACodec.Form) {
        case TForm::Line:
        case TForm::String:
        case TForm::Escaped:
        case TForm::Text:
        case TForm::List:
        case TForm::Choice:
        case TForm::FontFamily:
            return true;
        default:
            break;
    }
    // Empty limits set no bounds, so this asks only whether the text converts, not whether it lies
    // in the control's range.
    if (ACodec.Read(ADefault, {})) return true;
    BadDefault(ACtrl, ASection, AKey, ADefault);
    return false;
}

void TMarkCheck::BadDefault(const TControlName& ACtrl, const QString& ASection, const QString& AKey,
                            const QString& ADefault) {
    Problem(ACtrl, ASection, AKey,
            QStringLiteral("its %1 \"%2\" is not a value it can show").arg(QLatin1String(FNames.Default), ADefault));
}

// Meant for when Failed() is true: with nothing recorded it would still announce 0 problems.
QString TMarkCheck::Message() const {
    if (FProblems.size() == 1) return QStringLiteral("Cannot bind the form: ") + FProblems.front();
    return QStringLiteral("Cannot bind the form: %1 problems:\n").arg(FProblems.size()) + FProblems.join(u'\n');
}

}  // namespace velkor::kinds
