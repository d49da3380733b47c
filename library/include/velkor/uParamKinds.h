#pragma once
/// @file
/// The bound parameters for every other control a settings dialog has: spin
/// boxes and sliders, combo boxes, radio buttons and radio groups, checkable
/// buttons and group boxes, multi-line text, dates and times, key sequences,
/// and any widget with a user property of a plain type. Each stores its value
/// as one line of text, its stored form. TVelkor::Binding and
/// TVelkor::BindForm make the right one for each control; a program names
/// these classes only to ask which kind a parameter is, or for the readers
/// and setters a kind adds.
#include <QString>
#include <memory>

#include <velkor/Export.h>
#include <velkor/uVelkor.h>

/// A parameter whose value has a stored form of its own. The parameter set
/// loads and saves every such parameter through its stored form, whatever its
/// default type says.
class VELKOR_API TValueParam : public TParam {
public:
    /// The control's value in stored form; empty without a control.
    QString AsString() const override;
    /// Shows a value given in stored form; a text that does not convert, or
    /// no control, leaves the control as it is.
    void SetString(const QString& val) override;
};

/// A control bound through its user property (`Q_PROPERTY(... USER true)`).
class VELKOR_API TPropertyParam : public TValueParam {};

/// Spin boxes, sliders, dials, scroll bars and any user property of type
/// int: stored as a decimal integer.
class VELKOR_API TIntegerParam : public TPropertyParam {
public:
    int AsInteger() const override;
    void SetInteger(int val) override;
};

/// Double spin boxes and any user property of type double: stored as the
/// shortest text that reads back as the same double, with "." as the decimal
/// point whatever the locale.
class VELKOR_API TDoubleParam : public TPropertyParam {};

/// Radio buttons, checkable buttons and group boxes, and any user property of
/// type bool: stored as "1" or "0", read as a check box reads.
class VELKOR_API TBooleanParam : public TPropertyParam {
public:
    bool AsBoolean() const override;
    void SetBoolean(bool val) override;
};

/// Any user property of type QString: stored as the text itself.
class VELKOR_API TStringParam : public TPropertyParam {};

/// Date, time and date-time edits, and any user property of type QDate, QTime
/// or QDateTime: stored in ISO 8601, `yyyy-MM-dd`, `HH:mm:ss` or
/// `yyyy-MM-ddTHH:mm:ss`.
class VELKOR_API TDateTimeParam : public TPropertyParam {};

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
    int AsInteger() const override;
    /// Makes the item at val current.
    void SetInteger(int val) override;
};

/// A non-checkable group box whose direct children include radio buttons, or
/// the buttons of a button group that carries `iniKey`: one key for the whole
/// choice, stored as the checked radio button's dynamic property `iniValue`,
/// or its object name where it has none. A stored object name still selects
/// its button.
class VELKOR_API TRadioGroupParam : public TValueParam {};

/// Plain-text and text edits, holding plain text: stored on one line, with
/// backslash, CR and LF written as `\\`, `\r` and `\n`. A stored value without
/// escapes reads as itself.
class VELKOR_API TTextParam : public TValueParam {
public:
    /// The text itself, not its stored form.
    QString AsString() const override;
    /// Shows val as it is.
    void SetString(const QString& val) override;
};

/// Any user property of type QStringList: stored on one line, as
/// velkor::values::StringListText writes it.
class VELKOR_API TStringListParam : public TPropertyParam {};

/// A list widget: its items' texts, stored as TStringListParam stores a list.
class VELKOR_API TListWidgetParam : public TValueParam {};

/// Any user property of type QColor: stored as `#rrggbb`, or `#aarrggbb`
/// when not opaque; read as QColor::fromString reads names.
class VELKOR_API TColorParam : public TPropertyParam {};

/// Any user property of type QFont: stored as QFont::toString gives it.
class VELKOR_API TFontParam : public TPropertyParam {};

/// Any user property of type QUrl: stored as QUrl::toString gives it, read
/// in tolerant mode.
class VELKOR_API TUrlParam : public TPropertyParam {};

/// Any user property of type qint64 or quint64: stored as a decimal integer,
/// read as the other integer kinds read.
class VELKOR_API TInteger64Param : public TPropertyParam {};

/// Key sequence edits: stored as the sequence's portable text, such as
/// `Ctrl+Shift+S`.
class VELKOR_API TKeySequenceParam : public TValueParam {};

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
