#pragma once
/// @file
/// Binds form controls to keys of one section of an INI settings file: TVelkor
/// creates a bound parameter per control, finds it by key, loads the stored
/// values into the controls, saves the controls' values, and tells a dialog
/// its state. The parameter kinds beyond edits and check boxes, for a program
/// that asks for them by class, are in uParamKinds.h.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include <velkor/Controls.h>
#include <velkor/Export.h>
#include <velkor/IniFiles.h>
#include <velkor/uSimpleList.h>

class QWidget;

enum TDefaultType { dtInteger, dtString, dtBoolean };

template <class T>
class TBaseParam;
class TBaseParamList;
class TVelkor;

namespace velkor {
class TParamPrivate;
}

/// The common view of every bound parameter, whatever its control kind.
template <>
class VELKOR_API TBaseParam<TWinControl> {
public:
    TBaseParam();
    TBaseParam(const TBaseParam&) = delete;
    TBaseParam& operator=(const TBaseParam&) = delete;
    virtual ~TBaseParam();

    /// The value through the control; the base has none: 0, empty text, false.
    /// Only read: the control is not touched.
    virtual int AsInteger() const { return 0; }
    virtual QString AsString() const { return QString(); }
    virtual bool AsBoolean() const { return false; }
    /// Set the control's value; the base does nothing.
    virtual void SetInteger(int /*val*/) {}
    virtual void SetString(const QString& /*val*/) {}
    virtual void SetBoolean(bool /*val*/) {}
    /// Ties the parameter to a control and a key; touches neither. What a set
    /// knew of the parameter's earlier control and key is forgotten.
    virtual void Binding(TWinControl* ACtrl, const QString& AIndent);

    void SetDefaultInteger(int val) {
        FDefaultInteger = val;
        FDefaultType = dtInteger;
    }
    void SetDefaultString(const QString& val) {
        FDefaultString = val;
        FDefaultType = dtString;
    }
    void SetDefaultBoolean(bool val) {
        FDefaultBoolean = val;
        FDefaultType = dtBoolean;
    }

    /// The control's value as a save would write it; nothing for a parameter
    /// the set does not save (no control, or a kind it passes by).
    std::optional<QString> Stored() const;

    /// The bound control; nullptr when none is bound or it has been destroyed.
    TWinControl* Ctrl() const { return FCtrl.data(); }
    /// Whether a system file locked the key when the set last loaded it: the
    /// control then shows the locked value and is disabled, and saves pass it by.
    bool IsLocked() const;
    const QString& Indent() const { return FIndent; }
    TDefaultType DefaultType() const { return FDefaultType; }
    int DefaultInteger() const { return FDefaultInteger; }
    const QString& DefaultString() const { return FDefaultString; }
    bool DefaultBoolean() const { return FDefaultBoolean; }

protected:
    /// Not owned: the form owns its controls. Guarded: null once the control
    /// is destroyed, so that the parameter is then bound to nothing.
    QPointer<TWinControl> FCtrl;
    QString FIndent;
    TDefaultType FDefaultType = dtInteger;
    int FDefaultInteger = 0;
    QString FDefaultString;
    bool FDefaultBoolean = false;

private:
    // What the parameter set asks of the control, and what it keeps of the
    // binding, live behind this pointer: a question the set asks later
    // changes no public class.
    friend class velkor::TParamPrivate;
    std::unique_ptr<velkor::TParamPrivate> FPrivate;
};

/// The common view of every bound parameter, under a shorter name.
using TParam = TBaseParam<TWinControl>;

/// A parameter for controls of kind T. Its control is always a T or nullptr: a
/// control of another kind handed in through the common view binds as no control.
template <class T>
class TBaseParam : public TParam {
public:
    using TParam::Binding;
    void Binding(T* ACtrl, const QString& AIndent) { Binding(static_cast<TWinControl*>(ACtrl), AIndent); }
    void Binding(TWinControl* ACtrl, const QString& AIndent) override {
        TParam::Binding(velkor::AsKind<T>(ACtrl), AIndent);
    }

    T* Ctrl() const { return static_cast<T*>(FCtrl.data()); }
};

/// An edit box: stored as its text; loaded as text or as an integer, as the
/// default type says, and not at all for a Boolean default. Only this very
/// class is loaded and saved: a class derived from it is passed by.
class VELKOR_API TEditParam : public TBaseParam<TEdit> {
public:
    using TBaseParam<TEdit>::Binding;
    int AsInteger() const override;
    QString AsString() const override;
    void SetInteger(int val) override;
    void SetString(const QString& val) override;
    void Binding(TWinControl* ACtrl, const QString& AIndent) override;
};

/// A check box: stored as "1" or "0", read as TIniFile::TextToBool reads.
/// Only this very class is loaded and saved, as with TEditParam.
class VELKOR_API TCheckBoxParam : public TBaseParam<TCheckBox> {
public:
    using TBaseParam<TCheckBox>::Binding;
    bool AsBoolean() const override;
    void SetBoolean(bool val) override;
    void Binding(TWinControl* ACtrl, const QString& AIndent) override;
};

/// Owns every parameter it holds.
class VELKOR_API TBaseParamList : public TClassSimpleList<TParam> {
public:
    /// Creates, binds and appends a parameter for the control's kind; nullptr (and
    /// nothing added) for a null control or a kind without a parameter.
    TParam* Binding(TWinControl* ACtrl, const QString& AIndent);
    /// A new, unbound parameter of the kind Binding would create for ACtrl;
    /// nullptr where it would create none.
    static std::unique_ptr<TParam> NewParam(TWinControl* ACtrl);
};

/// A control in a form is marked with a settings key but cannot be bound.
class VELKOR_API EBindError : public velkor::Exception {
public:
    using velkor::Exception::Exception;
};

namespace velkor {
class TVelkorPrivate;
}

/// The parameter set: binds controls to keys of a settings file, in its own
/// section (SectionIndent) or in others, loads and saves them all at once,
/// and tells a dialog its state.
class VELKOR_API TVelkor : public QObject {
    Q_OBJECT
    /// What HasChanged() gives, told of as the controls, the file or the
    /// bindings change, while someone listens to hasChangedChanged().
    Q_PROPERTY(bool hasChanged READ HasChanged NOTIFY hasChangedChanged)
    /// What IsDefault() gives, told of in the same way.
    Q_PROPERTY(bool isDefault READ IsDefault NOTIFY isDefaultChanged)

    // Everything else lives behind this pointer, so that the object's size
    // and layout never change within a major version. First: FParamList
    // refers into it.
    friend class velkor::TVelkorPrivate;
    std::unique_ptr<velkor::TVelkorPrivate> FPrivate;

public:
    TVelkor();
    TVelkor(const TVelkor&) = delete;
    TVelkor& operator=(const TVelkor&) = delete;
    /// Frees the parameters; neither saves (unless AutoSave() waits to) nor
    /// frees the settings file.
    virtual ~TVelkor();

    /// Not owned: whoever created it frees it, after the set.
    TIniFile* IniFile() const;
    void SetIniFile(TIniFile* val);

    QString SectionIndent() const;
    void SetSectionIndent(const QString& val);

    /// Binds the control to a key of the set's own section.
    TParam* Binding(TWinControl* ACtrl, const QString& AIndent);
    /// Binds the control to a key of section ASection; an empty ASection is
    /// the set's own. The parameter keeps its section for as long as it keeps
    /// its control and key.
    TParam* Binding(TWinControl* ACtrl, const QString& ASection, const QString& AIndent);

    /// Binds every descendant of AForm that has the dynamic property `iniKey`
    /// (a string), under that key, depth first in child order, and returns how
    /// many it bound. Each default is the control's value now, or its dynamic
    /// property `iniDefault` (stored form) where it has one. An edit loads as
    /// text unless its dynamic property `iniType` is `integer`. Throws
    /// EBindError, binding nothing, when a marked control cannot be bound.
    int BindForm(TWinControl* AForm);

    /// Stored values into the bound controls, defaults for what is missing.
    void LoadParams();
    /// The controls' values into the settings file, every section's, as one
    /// atomic write.
    /// Throws EIniFileException; then nothing has been written. A control that
    /// still shows what this set last loaded or saved for its key does not
    /// overwrite a change another program has made to that key since.
    void SaveParams();

    /// The first parameter bound under a matching key of the set's own
    /// section, or nullptr. Hashed: finding every key is O(N).
    TParam* Items(const QString& AIndent) const;
    TParam* operator[](const QString& AIndent) const;
    /// The first parameter bound under a matching key of section ASection;
    /// an empty ASection is the set's own.
    TParam* Items(const QString& ASection, const QString& AIndent) const;

    /// All parameters, in binding order. The list itself lives with the rest
    /// of the set, behind its private pointer.
    TBaseParamList& FParamList;

    /// Some bound control shows something other than what LoadParams would
    /// give it now: what enables an Apply button.
    /// Only reads: touches no control and emits nothing.
    bool HasChanged() const;
    /// Every bound control shows its default. Only reads, as HasChanged does.
    bool IsDefault() const;
    /// Shows every bound control's default, without touching the file; emits
    /// Changed() once if anything changed. LoadParams reverts.
    void RestoreDefaults();

    /// Whether a save writes the key of a control that shows its default
    /// (true, the default), or removes it from the file, so that the file
    /// holds only what differs from the form's defaults.
    bool WriteDefaults() const;
    /// Sets WriteDefaults(). With false, a save removes the key of each
    /// control showing its default where the file has it, and adds none.
    void SetWriteDefaults(bool val);

    /// Whether a change another program makes to the settings file is picked
    /// up: each control that still shows what this set last loaded or saved
    /// takes its key's new value, and FileChanged() tells which keys changed.
    /// Off by default; costs nothing while the file does not change.
    bool FollowFile() const;
    /// Sets FollowFile().
    void SetFollowFile(bool val);
    /// Whether following checks the file once a second instead of hearing
    /// of changes from the system, which had no file watch left to give
    /// (the "velkor.follow" logging category says so once).
    bool FollowPolling() const;

    /// Keeps the state of a window or view in section AName of the state
    /// file: a window's geometry per screen layout and whether it is
    /// maximized (a QMainWindow's toolbars and docks too), a splitter's
    /// panes, an item view's columns and sort, the current page of a tab
    /// widget, tool box or stack. Restored when its window is first shown,
    /// saved when the window hides or closes, when the program quits and at
    /// most every 30 s while it changes. State is never a change: it counts
    /// for neither HasChanged nor IsDefault, and SaveParams does not write
    /// it. BindForm binds every widget marked `iniState` in the same way.
    /// Throws EBindError for no widget, an empty name, a name already bound
    /// or a widget that keeps no state.
    void BindState(QWidget* AWidget, const QString& AName);
    /// The file the state goes to: the one given to SetStateFile, else the
    /// file TIniFile::StandardStatePath("state.ini") names, made when first
    /// needed.
    TIniFile* StateFile() const;
    /// Puts the state into this file (not owned: whoever created it frees it,
    /// after the set); nullptr: the standard state file.
    void SetStateFile(TIniFile* AFile);
    /// Saves the state of every bound view shown so far, as one atomic
    /// write. Throws EIniFileException.
    void SaveViewState();
    /// Gives every bound view its design-time geometry, sizes and page, and
    /// removes its keys from the state file. Throws EIniFileException.
    void ResetViewState();

    /// Whether each change of a control is saved by itself, shortly after it
    /// is made (changes close together in one write), and when the set is
    /// destroyed: a dialog without OK or Apply. Off by default. Saves as
    /// SaveParams does; one that fails is reported with qWarning, and the
    /// change is saved with the next one.
    bool AutoSave() const;
    /// Sets AutoSave().
    void SetAutoSave(bool val);

signals:
    /// A bound control's value changed, through the user or through code;
    /// once per change. LoadParams and following the file do not emit it.
    void Changed();
    /// A SaveParams call succeeded.
    void Saved();
    /// Another program changed the stored values of these keys: a key of the
    /// set's own section by itself, a key of another section as
    /// `Section/Key`. Also emitted by a save for the keys whose untouched
    /// controls now show another program's value, which the save kept.
    void FileChanged(const QStringList& AKeys);
    /// HasChanged() gives another answer than it last gave.
    void hasChangedChanged();
    /// IsDefault() gives another answer than it last gave.
    void isDefaultChanged();

private Q_SLOTS:
    // Emits Changed() unless the set itself is changing the controls.
    void ControlChanged();

protected:
    /// Starts watching the controls when the first receiver connects to
    /// Changed(): a program that never asks pays nothing per change.
    void connectNotify(const QMetaMethod& ASignal) override;
};
