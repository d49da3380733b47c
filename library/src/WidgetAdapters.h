#pragma once
// The widget adapters: one per way a widget holds its value (an edit, a
// check box, a property, a combo box, a font combo box, a choice of radio
// buttons, plain text, a list, a key sequence), each only the glue between
// the value skeleton and its widget.
#include <memory>

#include "Resolver.h"
#include "WidgetValue.h"

namespace velkor {

// The bound value the resolved kind makes for the control.
std::unique_ptr<TWidgetValue> NewWidgetValue(const kinds::TResolved& AKind, TWinControl* ACtrl);

}  // namespace velkor
