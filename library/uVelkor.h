#pragma once
// Binds form controls (edit boxes, check boxes) to keys of one section of an INI
// settings file: TVelkor creates a bound parameter per control, finds it by key,
// loads the stored values into the controls and saves the controls' values.
#include <QHash>
#include <QString>
#include <atomic>

#include "Controls.h"
#include "IniFiles.h"
#include "SysUtils.h"
#include "uSimpleList.h"

enum TDefaultType { dtInteger, dtString, dtBoolean };

template <class T>
class TBaseParam;

// The common view of every bound parameter, whatever its control kind.
template <>
class TBaseParam<TWinControl> {
public:
    TBaseParam() = default;
    TBaseParam(const TBaseParam&) = delete;
    TBaseParam& operator=(const TBaseParam&) = delete;
    virtual ~TBaseParam() = default;

    // The value through the control; the base has none: 0, empty text, false.
    virtual int AsInteger() { return 0; }
    virtual QString AsString() { return QString(); }
    virtual bool AsBoolean() { return false; }
    // Set the control's value; the base does nothing.
    virtual void SetInteger(int /*val*/) {}
    virtual void SetString(const QString& /*val*/) {}
    virtual void SetBoolean(bool /*val*/) {}
    // Ties the parameter to a control and a key; touches neither.
    virtual void Binding(TWinControl* ACtrl, const QString& AIndent) {
        FCtrl = ACtrl;
        FIndent = AIndent;
        ++IndentGeneration;
    }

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

    TWinControl* Ctrl() const { return FCtrl; }
    const QString& Indent() const { return FIndent; }
    TDefaultType DefaultType() const { return FDefaultType; }
    int DefaultInteger() const { return FDefaultInteger; }
    const QString& DefaultString() const { return FDefaultString; }
    bool DefaultBoolean() const { return FDefaultBoolean; }

    // Counts key changes, so that key indexes know when to rebuild. Keys change
    // only through Binding.
    static inline std::atomic<unsigned> IndentGeneration{0};

protected:
    TWinControl* FCtrl = nullptr;  // not owned: the form owns its controls
    QString FIndent;
    TDefaultType FDefaultType = dtInteger;
    int FDefaultInteger = 0;
    QString FDefaultString;
    bool FDefaultBoolean = false;
};

// A parameter for controls of kind T. Its control is always a T or nullptr: a
// control of another kind handed in through the common view binds as no control.
template <class T>
class TBaseParam : public TBaseParam<TWinControl> {
public:
    using TBaseParam<TWinControl>::Binding;
    void Binding(T* ACtrl, const QString& AIndent) { Binding(static_cast<TWinControl*>(ACtrl), AIndent); }
    void Binding(TWinControl* ACtrl, const QString& AIndent) override {
        TBaseParam<TWinControl>::Binding(AsKind<T>(ACtrl), AIndent);
    }

    T* Ctrl() const { return static_cast<T*>(FCtrl); }
};

class TEditParam : public TBaseParam<TEdit> {
public:
    using TBaseParam<TEdit>::Binding;
    int AsInteger() override;
    QString AsString() override;
    void SetInteger(int val) override;
    void SetString(const QString& val) override;
    void Binding(TWinControl* ACtrl, const QString& AIndent) override;
};

class TCheckBoxParam : public TBaseParam<TCheckBox> {
public:
    using TBaseParam<TCheckBox>::Binding;
    bool AsBoolean() override;
    void SetBoolean(bool val) override;
    void Binding(TWinControl* ACtrl, const QString& AIndent) override;
};

// A key as the key comparison sees it: ASCII letters match in either case.
struct TParamKey {
    QString Text;
};
bool operator==(const TParamKey& A, const TParamKey& B);
size_t qHash(const TParamKey& AKey, size_t ASeed = 0);

// Owns every parameter it holds.
class TBaseParamList : public TClassSimpleList<TBaseParam<TWinControl>> {
public:
    // Creates, binds and appends a parameter for the control's kind; nullptr (and
    // nothing added) for a null control or a kind without a parameter.
    TBaseParam<TWinControl>* Binding(TWinControl* ACtrl, const QString& AIndent);

    // The first parameter, in list order, whose key matches AIndent under the key
    // comparison; nullptr when none does. Hashed, so finding every key is O(N).
    TBaseParam<TWinControl>* Find(const QString& AIndent) const;

protected:
    void Notify(TBaseParam<TWinControl>* Item, TCollectionNotification Action) override;

private:
    // Key folded as the key comparison folds it -> first parameter with that key.
    // Rebuilt on demand after the list or any key changed.
    mutable QHash<TParamKey, TBaseParam<TWinControl>*> FIndex;
    mutable bool FIndexValid = false;
    mutable unsigned FIndexGeneration = 0;
};

class TVelkor {
public:
    TVelkor();
    TVelkor(const TVelkor&) = delete;
    TVelkor& operator=(const TVelkor&) = delete;
    // Frees the parameters; neither saves nor frees the settings file.
    virtual ~TVelkor();

    // Not owned: whoever created it frees it, after the set.
    TIniFile* IniFile() const { return FIniFile; }
    void SetIniFile(TIniFile* val) { FIniFile = val; }

    QString SectionIndent() const { return FSectionIndent; }
    void SetSectionIndent(const QString& val) { FSectionIndent = val; }

    TBaseParam<TWinControl>* Binding(TWinControl* ACtrl, const QString& AIndent);

    // Stored values into the bound controls, defaults for what is missing.
    void LoadParams();
    // The controls' values into the settings file, as one atomic write.
    // Throws EIniFileException; then nothing has been written.
    void SaveParams();

    // The first parameter bound under a matching key, or nullptr.
    TBaseParam<TWinControl>* Items(const QString& AIndent) const { return Get(AIndent); }
    TBaseParam<TWinControl>* operator[](const QString& AIndent) const { return Get(AIndent); }

    TBaseParamList FParamList;  // all parameters, in binding order

private:
    TBaseParam<TWinControl>* Get(const QString& AIndent) const;

    TIniFile* FIniFile = nullptr;
    QString FSectionIndent = QStringLiteral("Main");
};
