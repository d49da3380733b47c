#include "WidgetKinds.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFontComboBox>
#include <QGroupBox>
#include <QHash>
#include <QMetaProperty>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBox>

#include <velkor/uParamKinds.h>

#include "ControlLimits.h"

namespace velkor {

namespace {

using kinds::TAdapter;
using kinds::TForm;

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

// Qt's widget kind of a form, whose property names a widget of the
// application's own of that form is read by.
const kinds::TControlKind* QtKindOf(TForm AForm) {
    static const char* const csFirst[] = {"QLineEdit", "QSpinBox", "QDoubleSpinBox", "QDateEdit", "QTimeEdit",
                                          "QDateTimeEdit"};
    for (const char* Class : csFirst)
        if (const kinds::TControlKind* Kind = kinds::ControlKindNamed(kinds::TToolkit::Widgets, QLatin1String(Class));
            Kind && Kind->Form == AForm)
            return Kind;
    return nullptr;
}

// The property's value, or an invalid one where the object has none.
QVariant Read(const QObject* AObject, const char* AName) {
    if (!AName) return QVariant();
    const QMetaObject* Meta = AObject->metaObject();
    const int Index = Meta->indexOfProperty(AName);
    return Index < 0 ? QVariant() : Meta->property(Index).read(AObject);
}

// A font combo box: stored as its current font's family. A stored family
// that no item shows does not convert.
class TFontComboParam final : public TValueParam {
public:
    QString StoredValue() const override {
        const auto* Combo = qobject_cast<const QFontComboBox*>(Ctrl());
        return Combo ? Combo->currentFont().family() : QString();
    }
    std::optional<QString> Converted(const QString& AText) const override {
        const auto* Combo = qobject_cast<const QFontComboBox*>(Ctrl());
        if (!Combo) return std::nullopt;
        const std::optional<QString> Family = kinds::Converted(kinds::CodecOf(TForm::FontFamily), AText, {});
        if (!Family) return std::nullopt;
        const int Index = Combo->findText(*Family, Qt::MatchFixedString);
        if (Index < 0) return std::nullopt;
        return Combo->itemText(Index);
    }
    bool SetStoredValue(const QString& AText) override {
        const std::optional<QString> Family = Converted(AText);
        if (!Family) return false;
        auto* Combo = static_cast<QFontComboBox*>(Ctrl());
        Combo->setCurrentFont(QFont(*Family));
        // A family name Qt resolves to another one still shows its own item.
        if (Combo->currentFont().family() != *Family) {
            Combo->setCurrentIndex(-1);
            Combo->setCurrentIndex(Combo->findText(*Family, Qt::MatchFixedString));
        }
        return true;
    }
    void Watch(QObject* AReceiver, const QMetaMethod& ASlot) const override {
        if (const auto* Combo = qobject_cast<const QFontComboBox*>(Ctrl()))
            QObject::connect(Combo, QMetaMethod::fromSignal(&QFontComboBox::currentFontChanged), AReceiver, ASlot);
    }
};

// Whether the widget binds through its user property: a kind that is one,
// or a user property that a class below Qt's declares, which is what the
// application's own widget means by its value, whatever it derives from.
bool ByUserProperty(const QObject* ACtrl, const kinds::TControlKind* AKind, const QMetaObject* AKnown) {
    if (!AKind || AKind->Adapter == TAdapter::Property) return true;
    const QMetaProperty User = ACtrl->metaObject()->userProperty();
    return User.isValid() && User.enclosingMetaObject() != AKnown && User.enclosingMetaObject()->inherits(AKnown);
}

// A parameter for a user property of this type; nothing for a type without
// a stored form.
std::unique_ptr<TParam> NewPropertyParam(const QMetaProperty& AUser, QString& AWhy) {
    if (!AUser.isValid()) {
        AWhy = QStringLiteral("it has no user property, and its class is of no kind that holds a value");
        return nullptr;
    }
    if (!AUser.isWritable()) {
        AWhy = QStringLiteral("its user property \"%1\" cannot be written").arg(QLatin1String(AUser.name()));
        return nullptr;
    }
    const kinds::TCodec* Codec = kinds::CodecOfType(AUser.metaType().id());
    if (Codec) switch (Codec->Form) {
            case TForm::Integer:
                return std::make_unique<TIntegerParam>();
            case TForm::Double:
                return std::make_unique<TDoubleParam>();
            case TForm::Boolean:
                return std::make_unique<TBooleanParam>();
            case TForm::String:
                return std::make_unique<TStringParam>();
            case TForm::Date:
            case TForm::Time:
            case TForm::DateTime:
                return std::make_unique<TDateTimeParam>();
            case TForm::List:
                return std::make_unique<TStringListParam>();
            case TForm::Color:
                return std::make_unique<TColorParam>();
            case TForm::Font:
                return std::make_unique<TFontParam>();
            case TForm::Url:
                return std::make_unique<TUrlParam>();
            case TForm::Integer64:
            case TForm::Unsigned64:
                return std::make_unique<TInteger64Param>();
            default:
                break;
        }
    AWhy = QStringLiteral("its user property \"%1\" is of type %2, which has no stored form")
               .arg(QLatin1String(AUser.name()), QLatin1String(AUser.metaType().name()));
    return nullptr;
}

}  // namespace

std::unique_ptr<TParam> NewWidgetParam(TWinControl* ACtrl, QString& AWhy) {
    if (!ACtrl) {
        AWhy = QStringLiteral("there is no control");
        return nullptr;
    }
    const auto [Kind, Known] = KindOf(ACtrl);
    if (Kind && Kind->Adapter == TAdapter::Edit) return std::make_unique<TEditParam>();
    if (Kind && Kind->Adapter == TAdapter::CheckBox) return std::make_unique<TCheckBoxParam>();
    if (ByUserProperty(ACtrl, Kind, Known)) return NewPropertyParam(ACtrl->metaObject()->userProperty(), AWhy);
    switch (Kind->Adapter) {
        case TAdapter::Combo:
            return std::make_unique<TComboParam>();
        case TAdapter::FontCombo:
            return std::make_unique<TFontComboParam>();
        case TAdapter::Text:
            return std::make_unique<TTextParam>();
        case TAdapter::List:
            return std::make_unique<TListWidgetParam>();
        case TAdapter::KeySequence:
            return std::make_unique<TKeySequenceParam>();
        case TAdapter::Checkable:
            break;
        default:
            AWhy = QStringLiteral("its class is of no kind a widget binds");
            return nullptr;
    }
    if (const auto* Group = qobject_cast<QGroupBox*>(ACtrl)) {
        if (Group->isCheckable()) return std::make_unique<TBooleanParam>();
        if (RadioButtonsOf(Group).isEmpty()) {
            AWhy = QStringLiteral("a group box binds only when checkable or holding radio buttons of its own");
            return nullptr;
        }
        return std::make_unique<TRadioGroupParam>();
    }
    if (!static_cast<const QAbstractButton*>(ACtrl)->isCheckable()) {
        AWhy = QStringLiteral("a button that cannot be checked holds no value");
        return nullptr;
    }
    return std::make_unique<TBooleanParam>();
}

const kinds::TCodec* WidgetCodec(const TWinControl* ACtrl) {
    const auto [Kind, Known] = KindOf(ACtrl);
    if (Kind && Kind->Adapter != TAdapter::Edit && Kind->Adapter != TAdapter::CheckBox && ByUserProperty(ACtrl, Kind, Known)) {
        const QMetaProperty User = ACtrl->metaObject()->userProperty();
        return User.isValid() ? kinds::CodecOfType(User.metaType().id()) : nullptr;
    }
    if (!Kind) {
        const QMetaProperty User = ACtrl->metaObject()->userProperty();
        return User.isValid() ? kinds::CodecOfType(User.metaType().id()) : nullptr;
    }
    if (Kind->Adapter == TAdapter::Edit && ACtrl->property("iniType").toString() == QLatin1String("integer"))
        return &kinds::CodecOf(TForm::Integer);
    if (const auto* Group = qobject_cast<const QGroupBox*>(ACtrl); Group && !Group->isCheckable())
        return &kinds::CodecOf(TForm::Choice);
    return &kinds::CodecOf(Kind->Form);
}

kinds::TLimits WidgetLimits(const QObject* ACtrl, TForm AForm) {
    kinds::TLimits Limits;
    const kinds::TControlKind* Kind = KindOf(ACtrl).first;
    if (!Kind || Kind->Form != AForm) Kind = QtKindOf(AForm);
    if (!Kind) return Limits;
    Limits.Minimum = Read(ACtrl, Kind->MinimumProperty);
    Limits.Maximum = Read(ACtrl, Kind->MaximumProperty);
    if (const QVariant Decimals = Read(ACtrl, Kind->DecimalsProperty); Decimals.isValid()) Limits.Decimals = Decimals.toInt();
    if (const QVariant Length = Read(ACtrl, Kind->MaxLengthProperty); Length.isValid()) Limits.MaxLength = Length.toInt();
    return Limits;
}

bool IsMarkedGroup(const QObject* AGroup) { return AGroup && DynamicProperty(AGroup, "iniKey").isValid(); }

QList<QAbstractButton*> RadioButtonsOf(const TWinControl* ACtrl) {
    QList<QAbstractButton*> Buttons;
    if (!ACtrl) return Buttons;
    if (const auto* Button = qobject_cast<const QAbstractButton*>(ACtrl); Button && IsMarkedGroup(Button->group()))
        return Button->group()->buttons();
    for (QRadioButton* Radio : ACtrl->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (!IsMarkedGroup(Radio->group())) Buttons << Radio;
    return Buttons;
}

QString RadioValue(const QAbstractButton* AButton) {
    const QVariant Given = DynamicProperty(AButton, "iniValue");
    return Given.isValid() ? Given.toString() : AButton->objectName();
}

void SetChecked(QAbstractButton* AButton, bool AChecked) {
    if (AChecked || !AButton->isChecked()) {
        AButton->setChecked(AChecked);
        return;
    }
    QButtonGroup* Group = AButton->group();
    const bool GroupExclusive = Group && Group->exclusive();
    const bool AutoExclusive = AButton->autoExclusive();
    if (GroupExclusive) Group->setExclusive(false);
    if (AutoExclusive) AButton->setAutoExclusive(false);
    AButton->setChecked(false);
    if (AutoExclusive) AButton->setAutoExclusive(true);
    if (GroupExclusive) Group->setExclusive(true);
}

QList<QObject*> FormChildren(QObject* AParent) {
    QList<QObject*> Pages;
    if (auto* Tabs = qobject_cast<QTabWidget*>(AParent))
        for (int I = 0; I < Tabs->count(); ++I) Pages << Tabs->widget(I);
    else if (auto* Stack = qobject_cast<QStackedWidget*>(AParent))
        for (int I = 0; I < Stack->count(); ++I) Pages << Stack->widget(I);
    else if (auto* Box = qobject_cast<QToolBox*>(AParent))
        for (int I = 0; I < Box->count(); ++I) Pages << Box->widget(I);
    QList<QObject*> Children = Pages;
    for (QObject* Child : AParent->children())
        if (!Pages.contains(Child)) Children << Child;
    return Children;
}

}  // namespace velkor
