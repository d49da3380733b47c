#pragma once
// What a settings class holds, worked out from a Designer form exactly as
// BindForm binds the same form: each marked control's section, key, kind,
// limits and default.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "Kinds.h"
#include "UiReader.h"

namespace velkor::gen {

struct TSetting {
    QString Section;
    QString Key;
    QString Control;  // the control's object name and class, for messages
    QString Class;
    const kinds::TCodec* Codec = nullptr;  // how it is stored and read, and its C++ type
    kinds::TLimits Limits;                  // what bounds a value, as the control's do
    QString Name;  // the getter's name; the setter is Set<Name>
    // What the getter gives when the key is missing or its text does not
    // read, in stored form: what the control shows after a load then.
    QString Fallback;
};

// The settings of the form's marked controls, in the order BindForm binds
// them, for a class named AClass; ADefaultSection for a control with no
// iniSection above it. Empty, with one message per fault in AErrors
// ("control "X" of class Y: why"), when the form cannot become a class.
std::vector<TSetting> ReadSettings(const TUiForm& AForm, const QString& AClass, const QString& ADefaultSection,
                                   QStringList& AErrors);


}  // namespace velkor::gen
