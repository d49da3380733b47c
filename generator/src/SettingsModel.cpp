#include "SettingsModel.h"

#include "CppNames.h"
#include "Marks.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocumentFragment>
#include <QKeySequence>
#include <QTime>
#include <utility>
#include <velkor/IniFiles.h>
#include <velkor/StoredValues.h>
#include <velkor/SysUtils.h>

namespace velkor::gen {

namespace {

namespace values = velkor::values;

// The text as velkor::SameText compares it: ASCII letters in one case,
// every other character as it is. Equal for two texts exactly when SameText
// says they are the same.
QString Folded(const QString& AText) {
    QString Out = AText;
    for (QChar& C : Out)
        if (C >= u'a' && C <= u'z') C = QChar(C.unicode() - 32);
    return Out;
}

class TReader {
public:
    TReader(const TUiForm& AForm, const QString& AClass, const QString& ADefaultSection, QStringList& AErrors)
        : FForm(AForm), FClass(AClass), FDefaultSection(ADefaultSection), FErrors(AErrors), FCheck(kinds::csWidgetMarks, ADefaultSection) {}

    std::vector<TSetting> Read() {
        for (const TUiButtonGroup& Group : FForm.ButtonGroups)
            if (Group.Properties.contains("iniKey")) FMarkedGroups.insert(Group.Name);
        const QString RootSection = Section(FForm.Root, FDefaultSection);
        Visit(FForm.Root, RootSection);
        // A button group belongs to the form, not to a widget: its own
        // iniSection, else the form's.
        for (const TUiButtonGroup& Group : FForm.ButtonGroups)
            if (FMarkedGroups.contains(Group.Name)) AddGroup(Group, RootSection);
        FErrors << FCheck.Problems();
        Name();
        if (!FErrors.isEmpty()) FSettings.clear();
        return FSettings;
    }

private:
    static QString Section(const QHash<QString, QVariant>& AProperties, const QString& AAbove) {
        const auto Given = AProperties.constFind("iniSection");
        return Given == AProperties.cend() || Given->toString().isEmpty() ? AAbove : Given->toString();
    }
    static QString Section(const TUiWidget& AWidget, const QString& AAbove) { return Section(AWidget.Properties, AAbove); }

    static kinds::TControlName NameOf(const TUiWidget& AWidget) { return {AWidget.Name, AWidget.Class}; }

    // Depth first in child order, as BindForm visits the widgets; over a
    // stack of its own, so that no nesting depth exhausts the call stack.
    void Visit(const TUiWidget& ARoot, const QString& AAbove) {
        std::vector<std::pair<const TUiWidget*, QString>> Pending;  // a widget and the section above it
        const auto PushChildren = [&Pending](const TUiWidget& AParent, const QString& ASection) {
            for (auto Child = AParent.Children.crbegin(); Child != AParent.Children.crend(); ++Child)
                Pending.emplace_back(&*Child, ASection);
        };
        PushChildren(ARoot, AAbove);
        while (!Pending.empty()) {
            const auto [Child, Above] = std::move(Pending.back());
            Pending.pop_back();
            const QString Section = TReader::Section(*Child, Above);
            if (FMarkedGroups.contains(Child->ButtonGroup)) FGroupButtons[Child->ButtonGroup] << Child;
            if (Child->Properties.contains("iniKey")) Add(*Child, Section);
            PushChildren(*Child, Section);
        }
    }

    // The table's kind for the widget's class, or the closest class it extends.
    const kinds::TControlKind* KindOf(const TUiWidget& AWidget) const {
        QString Class = AWidget.Class;
        for (int Hop = 0; Hop < 16; ++Hop) {
            if (const kinds::TControlKind* Kind = kinds::ControlKindNamed(kinds::TToolkit::Widgets, Class)) return Kind;
            const auto Extends = FForm.Extends.constFind(Class);
            if (Extends == FForm.Extends.cend()) break;
            Class = *Extends;
        }
        return nullptr;
    }

    void Add(const TUiWidget& AWidget, const QString& ASection) {
        TSetting S;
        S.Section = ASection;
        S.Key = AWidget.Properties.value("iniKey").toString();
        S.Control = AWidget.Name;
        S.Class = AWidget.Class;
        if (!FCheck.Key(NameOf(AWidget), S.Section, S.Key)) return;
        QString Form;
        if (!Shape(AWidget, S, Form)) return;
        if (!Defaults(AWidget.Properties, NameOf(AWidget), Form, S)) return;
        FSettings.push_back(S);
    }

    void AddGroup(const TUiButtonGroup& AGroup, const QString& AAbove) {
        TSetting S;
        S.Section = Section(AGroup.Properties, AAbove);
        S.Key = AGroup.Properties.value("iniKey").toString();
        S.Control = AGroup.Name;
        S.Class = QStringLiteral("QButtonGroup");
        const kinds::TControlName Name{S.Control, S.Class};
        if (!FCheck.Key(Name, S.Section, S.Key)) return;
        const QList<const TUiWidget*> Buttons = FGroupButtons.value(AGroup.Name);
        if (Buttons.isEmpty())
            return FCheck.Problem(Name, S.Section, S.Key, QStringLiteral("a button group binds only when it has buttons"));
        S.Codec = &kinds::CodecOf(kinds::TForm::Choice);
        QString Form;
        RadioChoices(Buttons, S, Form);
        if (Defaults(AGroup.Properties, Name, Form, S)) FSettings.push_back(S);
    }

    // A choice of radio buttons: each button's iniValue or name, and the
    // value of the last one checked (as with exclusive buttons) into AForm.
    static void RadioChoices(const QList<const TUiWidget*>& AButtons, TSetting& S, QString& AForm) {
        for (const TUiWidget* Button : AButtons) {
            const QString Value = Button->Properties.value("iniValue", Button->Name).toString();
            S.Limits.Choices << Value;
            S.Limits.OldForms << Button->Name;
            if (Button->Properties.value("checked").toBool()) AForm = Value;
        }
    }

    // The widget's stored form and limits, and its own value in stored form
    // into AForm; false, with the problem recorded, where the binding would
    // refuse it.
    bool Shape(const TUiWidget& AWidget, TSetting& S, QString& AForm) {
        const QHash<QString, QVariant>& P = AWidget.Properties;
        const QString Type = P.value("iniType").toString();
        const kinds::TControlKind* Kind = KindOf(AWidget);
        const auto Fail = [&](const QString& AWhy) {
            FCheck.Problem(NameOf(AWidget), S.Section, S.Key, AWhy);
            return false;
        };
        // A widget of the application's own says what it holds through
        // iniType; without it, one extending a Qt class holds what that holds.
        if (!kinds::ControlKindNamed(kinds::TToolkit::Widgets, AWidget.Class))
            if (const kinds::TCodec* Typed = kinds::CodecOfWord(Type)) {
                S.Codec = Typed;
                return true;
            }
        if (!Kind)
            return Fail(QStringLiteral("a widget class the generator does not know needs iniType (%1)").arg(kinds::TypeWords()));
        using kinds::TAdapter;
        using kinds::TForm;
        S.Codec = &kinds::CodecOf(Kind->Form);
        const QVariant Value = P.value(QLatin1String(Kind->ValueProperty ? Kind->ValueProperty : ""));
        switch (Kind->Adapter) {
            case TAdapter::Edit:
                AForm = Value.toString();
                if (Type == u"integer") {
                    S.Codec = &kinds::CodecOf(TForm::Integer);
                    return true;
                }
                S.Limits.MaxLength = P.value("maxLength", kinds::DesignerMaxLength(*Kind)).toInt();
                return true;
            case TAdapter::CheckBox:
                AForm = values::BooleanText(Value.toBool());
                return true;
            case TAdapter::Property: {
                S.Limits.Minimum = P.value(QLatin1String(Kind->MinimumProperty), kinds::DesignerMinimum(*Kind));
                S.Limits.Maximum = P.value(QLatin1String(Kind->MaximumProperty), kinds::DesignerMaximum(*Kind));
                if (Kind->DecimalsProperty)
                    S.Limits.Decimals = P.value(QLatin1String(Kind->DecimalsProperty), kinds::DesignerDecimals(*Kind)).toInt();
                QVariant Shown = Value.isValid() ? Value : kinds::DesignerValue(*Kind);
                if (Shown.convert(QMetaType(S.Codec->MetaType)))
                    AForm = kinds::Converted(*S.Codec, S.Codec->Text(Shown), S.Limits).value_or(QString());
                return true;
            }
            case TAdapter::Checkable:
                if (QLatin1String(Kind->Class) == u"QGroupBox") {
                    if (P.value("checkable").toBool()) {
                        AForm = values::BooleanText(P.value("checked", true).toBool());  // a checkable group box starts checked
                        return true;
                    }
                    QList<const TUiWidget*> Radios;
                    for (const TUiWidget& Child : AWidget.Children)
                        if (Child.Class == u"QRadioButton" && !FMarkedGroups.contains(Child.ButtonGroup)) Radios << &Child;
                    if (Radios.isEmpty())
                        return Fail(QStringLiteral("a group box binds only when checkable or holding radio buttons of its own"));
                    S.Codec = &kinds::CodecOf(TForm::Choice);
                    RadioChoices(Radios, S, AForm);
                    return true;
                }
                if (QLatin1String(Kind->Class) != u"QRadioButton" && !P.value("checkable").toBool())
                    return Fail(QStringLiteral("a button that cannot be checked holds no value"));
                AForm = values::BooleanText(P.value("checked").toBool());
                return true;
            case TAdapter::Combo: {
                const int Index = P.value("currentIndex", 0).toInt();
                const auto Pick = [&](const QStringList& AChoices) {
                    return Index >= 0 && Index < AChoices.size() ? AChoices[Index] : P.value("currentText").toString();
                };
                if (P.value("editable").toBool()) {
                    S.Codec = &kinds::CodecOf(TForm::Line);
                    S.Limits.MaxLength = kinds::DesignerMaxLength(*kinds::ControlKindNamed(kinds::TToolkit::Widgets, "QLineEdit"));
                    AForm = Pick(AWidget.Items);
                } else if (P.contains("iniValues")) {  // stored as values; item texts are the old form
                    S.Limits.Choices = kinds::ValuesMark(P.value("iniValues"));
                    S.Limits.OldForms = AWidget.Items;
                    AForm = Pick(S.Limits.Choices);
                } else if (!AWidget.Items.isEmpty()) {
                    S.Limits.Choices = AWidget.Items;
                    AForm = Pick(S.Limits.Choices);
                } else {
                    // Filled in code: only the program knows its items, so the
                    // stored text is read as it is, as the dialog stores it.
                    S.Codec = &kinds::CodecOf(TForm::String);
                    AForm = P.value("currentText").toString();
                }
                return true;
            }
            case TAdapter::Text:
                AForm = values::EscapeLines(P.contains("plainText")
                                                ? P.value("plainText").toString()
                                                : QTextDocumentFragment::fromHtml(P.value("html").toString()).toPlainText());
                return true;
            case TAdapter::List:
                AForm = values::StringListText(AWidget.Items);
                return true;
            case TAdapter::KeySequence:
                AForm = values::KeySequenceText(QKeySequence(Value.toString()));
                return true;
            case TAdapter::FontCombo:  // the form's font is the program's: a family only iniDefault names
            case TAdapter::RadioGroup:
                return true;
        }
        return true;
    }

    // What a load shows for a missing key: the default (iniDefault, else the
    // form's value) as the control shows it; where that does not read, the
    // form's value; where neither does, what the type starts as.
    bool Defaults(const QHash<QString, QVariant>& AProperties, const kinds::TControlName& AName, const QString& AForm,
                  TSetting& S) {
        const QVariant Given = AProperties.value("iniDefault");
        if (Given.isValid() && !FCheck.Default(AName, S.Section, S.Key, *S.Codec, Given.toString())) return false;
        const QString Default = Given.isValid() ? Given.toString() : AForm;
        if (const std::optional<QString> Shown = kinds::Converted(*S.Codec, Default, S.Limits))
            S.Fallback = *Shown;
        else
            S.Fallback = kinds::Converted(*S.Codec, AForm, S.Limits).value_or(QString());
        return true;
    }

    void Name() {
        QHash<QString, int> Uses;  // each key name, as SameText compares them: how many settings have it
        for (const TSetting& S : FSettings) ++Uses[Folded(S.Key)];
        for (TSetting& S : FSettings) {
            const bool Shared = Uses.value(Folded(S.Key)) > 1;
            S.Name = Shared ? S.Section + S.Key : S.Key;
            S.Name.remove(u' ');
        }
        for (const TNameClash& Clash : NameClashes(FSettings, FClass)) {
            const TSetting& S = FSettings[Clash.Index];
            Fail({S.Control, S.Class}, S, Clash.Why);
        }
    }

    void Fail(const kinds::TControlName& AName, const TSetting& S, const QString& AWhy) {
        FErrors << QStringLiteral("%1, key \"%2\": %3").arg(AName.Text(), FCheck.KeyName(S.Section, S.Key), AWhy);
    }

    const TUiForm& FForm;
    QString FClass;
    QString FDefaultSection;
    QStringList& FErrors;
    kinds::TMarkCheck FCheck;
    std::vector<TSetting> FSettings;
    QSet<QString> FMarkedGroups;                          // button groups with a key
    QHash<QString, QList<const TUiWidget*>> FGroupButtons;  // their buttons, in form order
};

}  // namespace

std::vector<TSetting> ReadSettings(const TUiForm& AForm, const QString& AClass, const QString& ADefaultSection,
                                   QStringList& AErrors) {
    return TReader(AForm, AClass, ADefaultSection, AErrors).Read();
}

}  // namespace velkor::gen
