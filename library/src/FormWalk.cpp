/*
 * Finds the marked controls of a form by giving the general mark walk two callbacks: one pushes an
 * object's children in the order FormChildren puts them, the other reads the object's key and
 * section marks and says whether to visit it and go below it. The walk starts in the section the
 * form itself is marked with, if it has one.
 */
#include "FormWalk.h"

#include <QButtonGroup>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBox>

#include "ControlLimits.h"
#include "Marks.h"
#include "RadioButtons.h"

namespace velkor {

namespace {

// The mark the object carries, where it has it at all.
std::optional<QString> Mark(const QObject* AObject, const char* AName) {
    // An empty mark is still a mark: it comes back as an empty string, and only a missing property
    // gives nullopt.
    const QVariant Given = AObject->property(AName);
    if (!Given.isValid()) return std::nullopt;
    return Given.toString();
}

}  // namespace

QList<QObject*> FormChildren(QObject* AParent) {
    QList<QObject*> Pages;
    if (auto* Tabs = qobject_cast<QTabWidget*>(AParent))
        for (int I = 0; I < Tabs->count(); ++I) Pages << Tabs->widget(I);
    else if (auto* Stack = qobject_cast<QStackedWidget*>(AParent))
        for (int I = 0; I < Stack->count(); ++I) Pages << Stack->widget(I);
    else if (auto* Box = qobject_cast<QToolBox*>(AParent))
        for (int I = 0; I < Box->count(); ++I) Pages << Box->widget(I);
    QList<QObject*> Children = Pages;
    // A stacked widget's pages are also its direct children; the test keeps them from being listed
    // twice.
    for (QObject* Child : AParent->children())
        if (!Pages.contains(Child)) Children << Child;
    return Children;
}

std::vector<kinds::TMarkedNode<QObject*>> MarkedControls(TWinControl* AForm) {
    if (!AForm) return {};
    const kinds::TMarkNames& Names = kinds::csWidgetMarks;
    return kinds::WalkMarks<QObject*>(
        AForm, kinds::SectionBelow(Mark(AForm, Names.Section), QString()),
        [](QObject* AParent, auto&& APush) {
            for (QObject* Child : FormChildren(AParent)) APush(Child);
        },
        [&Names](QObject* AObject) {
            // A button group with a key is a control of its own; its buttons
            // are walked where they sit.
            const bool IsGroup = IsMarkedGroup(qobject_cast<QButtonGroup*>(AObject));
            kinds::TMarksRead Read;
            // Layouts, actions and other objects that are not widgets are passed over before their
            // marks are read.
            Read.Visit = AObject->isWidgetType() || IsGroup;
            if (!Read.Visit) return Read;
            Read.Key = Mark(AObject, Names.Key);
            Read.Section = Mark(AObject, Names.Section);
            Read.Descend = !IsGroup;
            return Read;
        });
}

}  // namespace velkor
