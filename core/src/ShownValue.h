#pragma once
// The one skeleton of a bound value, for any toolkit: it holds the default in
// stored form and decides what a stored text shows (the text where it
// converts, else the default, else what the control shows now). A widget or
// Qt Quick adapter adds only the glue to its control: reading its value,
// showing one, and converting a text within the control's limits.
#include <QString>
#include <optional>

#include "BoundValue.h"

namespace velkor::core {

class TShownValue : public TBoundValue {
public:
    std::optional<QString> Stored() const override;
    // The text, else the default; where neither converts the control keeps its value.
    bool ShowStored(const std::optional<QString>& AText) override;
    std::optional<QString> WouldShow(const std::optional<QString>& AText) const override;

    // The default, in stored form.
    const QString& Default() const { return FDefault; }
    void SetDefault(const QString& AStored) { FDefault = AStored; }

    // The control's value in stored form; the control is there.
    virtual QString StoredValue() const = 0;
    // Shows a stored text; false, with the control unchanged, where the text
    // does not convert or there is no control.
    virtual bool SetStoredValue(const QString& AText) = 0;
    // The stored form the control would show for AText, within its limits,
    // without touching it; nothing where the text does not convert.
    virtual std::optional<QString> Converted(const QString& AText) const = 0;

protected:
    QString FDefault;
};

}  // namespace velkor::core
