#include "WidgetResolve.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QMetaProperty>

#include "ControlLimits.h"
#include "Marks.h"
#include "RadioButtons.h"

namespace velkor {

namespace {

// The table's kind for the widget's class or the closest class it derives
// from, and that class.
std::pair<const kinds::TControlKind*, const QMetaObject*> KindOf(const QObject* ACtrl) {
    // A load asks each control for its limits: the walk through its classes
    // is made once per class, and per thread, so that nothing is shared.
    using TFound = std::pair<const kinds::TControlKind*, const QMetaObject*>;
    thread_local QHash<const QMetaObject*, TFound> Known;
    const QMetaObject* Class = ACtrl->metaObject();
    if (const auto Found = Known.constFind(Class); Found != Known.cend()) return *Found;
    TFound Result{nullptr, nullptr};
    for (const QMetaObject* Meta = Class; Meta && !Result.first; Meta = Meta->superClass())
        if (const kinds::TControlKind* Kind =
                kinds::ControlKindNamed(kinds::TToolkit::Widgets, QLatin1String(Meta->className())))
            Result = {Kind, Meta};
    Known.insert(Class, Result);
    return Result;
}

// The property's value, or an invalid one where the object has none.
QVariant Read(const QObject* AObject, const char* AName) {
    if (!AName) return QVariant();
    const QMetaObject* Meta = AObject->metaObject();
    const int Index = Meta->indexOfProperty(AName);
    return Index < 0 ? QVariant() : Meta->property(Index).read(AObject);
}

}  // namespace

kinds::TResolved ResolveWidget(const TWinControl* ACtrl, bool AGroupOfButton) {
    if (!ACtrl) return {kinds::TAdapter::Property, nullptr, nullptr, QStringLiteral("there is no control")};
    const auto [Kind, Known] = KindOf(ACtrl);
    kinds::TControlFacts F;
    F.Kind = Kind;
    const QMetaProperty User = ACtrl->metaObject()->userProperty();
    if (User.isValid()) {
        F.Property = {QLatin1String(User.name()), User.metaType().id(), User.isWritable()};
        // Declared by a class below Qt's: what the application's own widget
        // means by its value, whatever it derives from.
        F.OwnProperty = Kind && User.enclosingMetaObject() != Known && User.enclosingMetaObject()->inherits(Known);
    }
    F.Type = DynamicProperty(ACtrl, kinds::csWidgetMarks.Type).toString();
    if (const auto* Button = qobject_cast<const QAbstractButton*>(ACtrl)) {
        F.Checkable = Button->isCheckable();
        if (AGroupOfButton) {
            F.GroupOfButton = true;
            F.HasButtons = !RadioButtonsOf(ACtrl).isEmpty();
        }
    } else if (const auto* Group = qobject_cast<const QGroupBox*>(ACtrl)) {
        F.Checkable = Group->isCheckable();
        F.HasRadioChildren = !F.Checkable && !RadioButtonsOf(ACtrl).isEmpty();
    } else if (const auto* Combo = qobject_cast<const QComboBox*>(ACtrl)) {
        F.Editable = Combo->isEditable();
        F.HasItems = Combo->count() > 0;
        F.HasValues = DynamicProperty(ACtrl, kinds::csWidgetMarks.Values).isValid();
    }
    return kinds::Resolve(F);
}

kinds::TLimits WidgetLimits(const QObject* ACtrl, const kinds::TControlKind* ALimitKind) {
    kinds::TLimits Limits;
    if (!ALimitKind) return Limits;
    Limits.Minimum = Read(ACtrl, ALimitKind->MinimumProperty);
    Limits.Maximum = Read(ACtrl, ALimitKind->MaximumProperty);
    if (const QVariant Decimals = Read(ACtrl, ALimitKind->DecimalsProperty); Decimals.isValid())
        Limits.Decimals = Decimals.toInt();
    if (const QVariant Length = Read(ACtrl, ALimitKind->MaxLengthProperty); Length.isValid())
        Limits.MaxLength = Length.toInt();
    return Limits;
}

}  // namespace velkor
