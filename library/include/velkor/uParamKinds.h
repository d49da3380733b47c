#pragma once
/// @file
/// The bound parameters for every other control a settings dialog has: spin
/// boxes and sliders, combo boxes, radio buttons and radio groups, checkable
/// buttons and group boxes, multi-line text, dates and times, key sequences,
/// and any widget with a user property of a plain type. Each stores its value
/// as one line of text, its stored form.
#include <QString>
#include <memory>
#include <optional>

#include <velkor/Export.h>
#include <velkor/uVelkor.h>

class QMetaProperty;

/// A parameter whose value has a stored form of its own. The parameter set
/// loads and saves every such parameter through its stored form, whatever its
/// default type says.
class VELKOR_API TValueParam : public TParam {
public:
    /// The control's value in stored form; empty without a control.
    virtual QString StoredValue() const = 0;
    /// Shows the stored value in the control. False, with the control
    /// unchanged, when the text does not convert or there is no control.
    virtual bool SetStoredValue(const QString& AText) = 0;
    /// The stored form the control would show for AText, worked out from its
    /// limits (a range, its items) without touching it; nothing when the text
    /// does not convert.
    virtual std::optional<QString> Converted(const QString& AText) const = 0;

    std::optional<QString> Stored() const override;
    /// The text, else the default; where neither converts the control keeps
    /// its value.
    bool ShowStored(const std::optional<QString>& AText) override;
    std::optional<QString> WouldShow(const std::optional<QString>& AText) const override;

    QString AsString() override { return StoredValue(); }
    void SetString(const QString& val) override { SetStoredValue(val); }
};

/// A control bound through its user property (`Q_PROPERTY(... USER true)`).
class VELKOR_API TPropertyParam : public TValueParam {
protected:
    /// The user property's value; invalid without a control.
    QVariant Property() const;
    /// Sets the user property; false without a control.
    bool SetProperty(const QVariant& AValue);
};

/// Spin boxes, sliders, dials, scroll bars and any user property of type
/// int: stored as a decimal integer.
class VELKOR_API TIntegerParam : public TPropertyParam {
public:
    int AsInteger() override;
    void SetInteger(int val) override;
    QString StoredValue() const override;
    std::optional<QString> Converted(const QString& AText) const override;
    bool SetStoredValue(const QString& AText) override;
    QString DefaultStored() const override;
    void SetDefaultStored(const QString& AText) override;
};

/// Double spin boxes and any user property of type double: stored as the
/// shortest text that reads back as the same double, with "." as the decimal
/// point whatever the locale.
class VELKOR_API TDoubleParam : public TPropertyParam {
public:
    QString StoredValue() const override;
    std::optional<QString> Converted(const QString& AText) const override;
    bool SetStoredValue(const QString& AText) override;
};

/// Radio buttons, checkable buttons and group boxes, and any user property of
/// type bool: stored as "1" or "0", read as a check box reads.
class VELKOR_API TBooleanParam : public TPropertyParam {
public:
    bool AsBoolean() override;
    void SetBoolean(bool val) override;
    QString StoredValue() const override;
    std::optional<QString> Converted(const QString& AText) const override;
    bool SetStoredValue(const QString& AText) override;
    QString DefaultStored() const override;
    void SetDefaultStored(const QString& AText) override;
};

/// Any user property of type QString: stored as the text itself.
class VELKOR_API TStringParam : public TPropertyParam {
public:
    QString StoredValue() const override;
    std::optional<QString> Converted(const QString& AText) const override;
    bool SetStoredValue(const QString& AText) override;
};

/// Date, time and date-time edits, and any user property of type QDate, QTime
/// or QDateTime: stored in ISO 8601, `yyyy-MM-dd`, `HH:mm:ss` or
/// `yyyy-MM-ddTHH:mm:ss`.
class VELKOR_API TDateTimeParam : public TPropertyParam {
public:
    QString StoredValue() const override;
    std::optional<QString> Converted(const QString& AText) const override;
    bool SetStoredValue(const QString& AText) override;
};

/// Combo boxes. A non-editable one with the dynamic property `iniValues` (a
/// string list, or a comma-separated string) stores the value at the current
/// index; else one whose items carry data stores the current item's data as
/// text; else, and when editable, the current text. Values and data survive a
/// translation of the item texts, and a stored item text still selects its
/// item. A text that selects no item of a non-editable combo box does not
/// convert.
class VELKOR_API TComboParam : public TValueParam {
public:
    /// The current index.
    int AsInteger() override;
    /// Makes the item at val current.
    void SetInteger(int val) override;
    QString StoredValue() const override;
    std::optional<QString> Converted(const QString& AText) const override;
    bool SetStoredValue(const QString& AText) override;
};

/// A non-checkable group box whose direct children include radio buttons:
/// one key for the whole choice, stored as the checked radio button's dynamic
/// property `iniValue`, or its object name where it has none. A stored object
/// name still selects its button.
class VELKOR_API TRadioGroupParam : public TValueParam {
public:
    QString StoredValue() const override;
    std::optional<QString> Converted(const QString& AText) const override;
    bool SetStoredValue(const QString& AText) override;
    /// One change of choice toggles two buttons: only the one checked counts.
    void Watch(QObject* AReceiver, const QMetaMethod& ASlot) const override;
};

/// Plain-text and text edits, holding plain text: stored on one line, with
/// backslash, CR and LF written as `\\`, `\r` and `\n`. A stored value without
/// escapes reads as itself.
class VELKOR_API TTextParam : public TValueParam {
public:
    /// The text itself, not its stored form.
    QString AsString() override;
    /// Shows val as it is.
    void SetString(const QString& val) override;
    QString StoredValue() const override;
    std::optional<QString> Converted(const QString& AText) const override;
    bool SetStoredValue(const QString& AText) override;
};

/// Any user property of type QStringList: stored on one line, as
/// velkor::values::StringListText writes it.
class VELKOR_API TStringListParam : public TPropertyParam {
public:
    QString StoredValue() const override;
    std::optional<QString> Converted(const QString& AText) const override;
    bool SetStoredValue(const QString& AText) override;
};

/// A list widget: its items' texts, stored as TStringListParam stores a list.
class VELKOR_API TListWidgetParam : public TValueParam {
public:
    QString StoredValue() const override;
    std::optional<QString> Converted(const QString& AText) const override;
    bool SetStoredValue(const QString& AText) override;
    /// Items added, removed or edited.
    void Watch(QObject* AReceiver, const QMetaMethod& ASlot) const override;
};

/// Any user property of type QColor: stored as `#rrggbb`, or `#aarrggbb`
/// when not opaque; read as QColor::fromString reads names.
class VELKOR_API TColorParam : public TPropertyParam {
public:
    QString StoredValue() const override;
    std::optional<QString> Converted(const QString& AText) const override;
    bool SetStoredValue(const QString& AText) override;
};

/// Any user property of type QFont: stored as QFont::toString gives it.
class VELKOR_API TFontParam : public TPropertyParam {
public:
    QString StoredValue() const override;
    std::optional<QString> Converted(const QString& AText) const override;
    bool SetStoredValue(const QString& AText) override;
};

/// Any user property of type QUrl: stored as QUrl::toString gives it, read
/// in tolerant mode.
class VELKOR_API TUrlParam : public TPropertyParam {
public:
    QString StoredValue() const override;
    std::optional<QString> Converted(const QString& AText) const override;
    bool SetStoredValue(const QString& AText) override;
};

/// Any user property of type qint64 or quint64: stored as a decimal integer,
/// read as the other integer kinds read.
class VELKOR_API TInteger64Param : public TPropertyParam {
public:
    QString StoredValue() const override;
    std::optional<QString> Converted(const QString& AText) const override;
    bool SetStoredValue(const QString& AText) override;
};

/// Key sequence edits: stored as the sequence's portable text, such as
/// `Ctrl+Shift+S`.
class VELKOR_API TKeySequenceParam : public TValueParam {
public:
    QString StoredValue() const override;
    std::optional<QString> Converted(const QString& AText) const override;
    bool SetStoredValue(const QString& AText) override;
};

namespace velkor {
/// A new parameter of the kind that binds ACtrl, not yet bound; nullptr for a
/// null control or one no kind binds. Edits and check boxes are not handled
/// here.
VELKOR_API std::unique_ptr<TValueParam> NewValueParam(TWinControl* ACtrl);
/// Multi-line text on one line: `\`, CR and LF escaped as `\\`, `\r`, `\n`.
VELKOR_API QString EscapeLines(const QString& AText);
/// The text EscapeLines was given; other backslashes stay as they are.
VELKOR_API QString UnescapeLines(const QString& AText);
}  // namespace velkor
