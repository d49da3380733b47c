#include "ShownValue.h"

namespace velkor::core {

std::optional<QString> TShownValue::Stored() const {
    if (!Live()) return std::nullopt;
    return StoredValue();
}

bool TShownValue::ShowStored(const std::optional<QString>& AText) {
    if (!Live()) return false;
    // Stored text that does not convert leaves the control at its default.
    if (!AText || !SetStoredValue(*AText)) SetStoredValue(FDefault);
    return true;
}

std::optional<QString> TShownValue::WouldShow(const std::optional<QString>& AText) const {
    if (!Live()) return std::nullopt;
    if (AText)
        if (std::optional<QString> Text = Converted(*AText)) return Text;
    if (std::optional<QString> Text = Converted(FDefault)) return Text;
    return StoredValue();
}

}  // namespace velkor::core
