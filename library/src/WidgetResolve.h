#pragma once
// A widget's facts, read for the one resolver of kinds: its class's kind,
// its user property, iniType, checkable, editable, iniValues, its radio
// buttons; and the limits its properties give.
#include <velkor/Controls.h>

#include "Kinds.h"
#include "Resolver.h"

class QObject;

namespace velkor {

// How the widget binds, or why it cannot. AGroupOfButton: the widget is a
// button standing for its marked button group, whose choice it binds.
kinds::TResolved ResolveWidget(const TWinControl* ACtrl, bool AGroupOfButton = false);

// The limits the widget's properties give, by the names ALimitKind gives them.
kinds::TLimits WidgetLimits(const QObject* ACtrl, const kinds::TControlKind* ALimitKind);

}  // namespace velkor
