#include "ParamPrivate.h"

#include <typeinfo>

#include <velkor/uParamKinds.h>

#include "WidgetAdapters.h"
#include "WidgetResolve.h"

namespace velkor {

namespace {

using kinds::TAdapter;
using kinds::TForm;

// A font combo box's public class: a value parameter like the others.
class TFontComboParam final : public TValueParam {};

template <class T>
std::unique_ptr<TParam> Make() {
    return std::make_unique<T>();
}

// The public class of a resolved kind: by how it is adapted, and for a
// property by its stored form.
std::unique_ptr<TParam> PublicParam(const kinds::TResolved& AKind) {
    switch (AKind.Adapter) {
        case TAdapter::Edit:
            return Make<TEditParam>();
        case TAdapter::CheckBox:
            return Make<TCheckBoxParam>();
        case TAdapter::Combo:
            return Make<TComboParam>();
        case TAdapter::FontCombo:
            return Make<TFontComboParam>();
        case TAdapter::RadioGroup:
            return Make<TRadioGroupParam>();
        case TAdapter::Text:
            return Make<TTextParam>();
        case TAdapter::List:
            return Make<TListWidgetParam>();
        case TAdapter::KeySequence:
            return Make<TKeySequenceParam>();
        default:
            break;
    }
    switch (AKind.Codec->Form) {
        case TForm::Integer:
            return Make<TIntegerParam>();
        case TForm::Double:
            return Make<TDoubleParam>();
        case TForm::Boolean:
            return Make<TBooleanParam>();
        case TForm::Date:
        case TForm::Time:
        case TForm::DateTime:
            return Make<TDateTimeParam>();
        case TForm::List:
            return Make<TStringListParam>();
        case TForm::Color:
            return Make<TColorParam>();
        case TForm::Font:
            return Make<TFontParam>();
        case TForm::Url:
            return Make<TUrlParam>();
        case TForm::Integer64:
        case TForm::Unsigned64:
            return Make<TInteger64Param>();
        default:
            return Make<TStringParam>();
    }
}

// The bound value for the parameter as it is bound now. Only parameters of
// exactly the edit's and check box's classes are loaded and saved: a class
// derived from them is passed by, as is a parameter of a class of the
// program's own, and one whose class is not the one its control's kind makes.
std::unique_ptr<TWidgetValue> ValueFor(const TParam& AParam) {
    TWinControl* const Ctrl = AParam.Ctrl();
    if (!Ctrl) return nullptr;
    const bool Edit = typeid(AParam) == typeid(TEditParam);
    const bool CheckBox = typeid(AParam) == typeid(TCheckBoxParam);
    if (!Edit && !CheckBox && !dynamic_cast<const TValueParam*>(&AParam)) return nullptr;
    // A group bound through a button of a marked button group is its choice.
    const kinds::TResolved Kind = ResolveWidget(Ctrl, dynamic_cast<const TRadioGroupParam*>(&AParam) != nullptr);
    if (!Kind || (Kind.Adapter == TAdapter::Edit) != Edit || (Kind.Adapter == TAdapter::CheckBox) != CheckBox)
        return nullptr;
    return NewWidgetValue(Kind, Ctrl);
}

}  // namespace

void TParamPrivate::Rebind(const TParam& AParam) {
    Binding = core::TBinding{AParam.Indent(), QString(), {}, false};
    Value = ValueFor(AParam);
    if (Value) Value->TakeDefault(AParam);
}

std::unique_ptr<TParam> NewWidgetParam(TWinControl* ACtrl, QString& AWhy) {
    const kinds::TResolved Kind = ResolveWidget(ACtrl);
    if (!Kind) {
        AWhy = Kind.Problem;
        return nullptr;
    }
    return PublicParam(Kind);
}

}  // namespace velkor
