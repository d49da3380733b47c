#include "SettingsModel.h"

#include "CppNames.h"
#include "MarkWalk.h"
#include "Marks.h"
#include "Resolver.h"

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
        const kinds::TMarkNames& Names = kinds::csWidgetMarks;
        for (const TUiButtonGroup& Group : FForm.ButtonGroups)
            if (Group.Properties.contains(Names.Key)) FMarkedGroups.insert(Group.Name);
        const QString RootSection = kinds::SectionBelow(Mark(FForm.Root.Properties, Names.Section), QString());
        const auto Marked = kinds::WalkMarks<const TUiWidget*>(
            &FForm.Root, RootSection,
            [](const TUiWidget* AParent, auto&& APush) {
                for (const TUiWidget& Child : AParent->Children) APush(&Child);
            },
            [this, &Names](const TUiWidget* AWidget) {
                if (FMarkedGroups.contains(AWidget->ButtonGroup)) FGroupButtons[AWidget->ButtonGroup] << AWidget;
                kinds::TMarksRead Read;
                Read.Key = Mark(AWidget->Properties, Names.Key);
                Read.Section = Mark(AWidget->Properties, Names.Section);
                return Read;
            });
        for (const kinds::TMarkedNode<const TUiWidget*>& M : Marked) Add(*M.Node, M.Section);
        // A button group belongs to the form, not to a widget: its own
        // iniSection, else the form's.
        for (const TUiButtonGroup& Group : FForm.ButtonGroups)
            if (FMarkedGroups.contains(Group.Name))
                AddGroup(Group, kinds::SectionBelow(Mark(Group.Properties, Names.Section), RootSection));
        FErrors << FCheck.Problems();
        Name();
        if (!FErrors.isEmpty()) FSettings.clear();
        return FSettings;
    }

private:
    // The mark, where the properties hold it at all.
    static std::optional<QString> Mark(const QHash<QString, QVariant>& AProperties, const char* AName) {
        const auto Given = AProperties.constFind(QLatin1String(AName));
        if (Given == AProperties.cend()) return std::nullopt;
        return Given->toString();
    }

    static kinds::TControlName NameOf(const TUiWidget& AWidget) { return {AWidget.Name, AWidget.Class}; }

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

    // ASection: empty for the set's own, which a class names as its default section.
    void Add(const TUiWidget& AWidget, const QString& ASection) {
        TSetting S;
        S.Section = ASection.isEmpty() ? FDefaultSection : ASection;
        S.Key = AWidget.Properties.value(kinds::csWidgetMarks.Key).toString();
        S.Control = AWidget.Name;
        S.Class = AWidget.Class;
        if (!FCheck.Key(NameOf(AWidget), S.Section, S.Key)) return;
        QString Form;
        if (!Shape(AWidget, S, Form)) return;
        if (!Defaults(AWidget.Properties, NameOf(AWidget), Form, S)) return;
        FSettings.push_back(S);
    }

    void AddGroup(const TUiButtonGroup& AGroup, const QString& ASection) {
        TSetting S;
        S.Section = ASection.isEmpty() ? FDefaultSection : ASection;
        S.Key = AGroup.Properties.value(kinds::csWidgetMarks.Key).toString();
        S.Control = AGroup.Name;
        S.Class = QStringLiteral("QButtonGroup");
        const kinds::TControlName Name{S.Control, S.Class};
        if (!FCheck.Key(Name, S.Section, S.Key)) return;
        const QList<const TUiWidget*> Buttons = FGroupButtons.value(AGroup.Name);
        const kinds::TResolved Kind = kinds::Resolve(kinds::TControlFacts::ButtonGroup(!Buttons.isEmpty()));
        if (!Kind) return FCheck.Problem(Name, S.Section, S.Key, Kind.Problem);
        S.Codec = Kind.Codec;
        QString Form;
        RadioChoices(Buttons, S, Form);
        if (Defaults(AGroup.Properties, Name, Form, S)) FSettings.push_back(S);
    }

    // A choice of radio buttons: each button's iniValue or name, and the
    // value of the last one checked (as with exclusive buttons) into AForm.
    static void RadioChoices(const QList<const TUiWidget*>& AButtons, TSetting& S, QString& AForm) {
        for (const TUiWidget* Button : AButtons) {
            const QString Value = Button->Properties.value(kinds::csWidgetMarks.Value, Button->Name).toString();
            S.Limits.Choices << Value;
            S.Limits.OldForms << Button->Name;
            if (Button->Properties.value("checked").toBool()) AForm = Value;
        }
    }

    // The widget's facts as the .ui gives them, for the kinds' resolver. A
    // class of the program's own says what it holds through iniType.
    kinds::TControlFacts FactsOf(const TUiWidget& AWidget, QList<const TUiWidget*>& ARadios) const {
        const QHash<QString, QVariant>& P = AWidget.Properties;
        const kinds::TMarkNames& Names = kinds::csWidgetMarks;
        kinds::TControlFacts F;
        F.Kind = KindOf(AWidget);
        F.Type = P.value(Names.Type).toString();
        F.OwnClass = FForm.Extends.contains(AWidget.Class);
        F.PropertyUnknown = true;
        F.OwnProperty = F.OwnClass && kinds::CodecOfWord(F.Type);
        F.Checkable = P.value("checkable", F.Kind && F.Kind->DesignerCheckable).toBool();
        F.Editable = P.value("editable").toBool();
        F.HasItems = !AWidget.Items.isEmpty();
        F.HasValues = P.contains(Names.Values);
        for (const TUiWidget& Child : AWidget.Children)
            if (Child.Class == u"QRadioButton" && !FMarkedGroups.contains(Child.ButtonGroup)) ARadios << &Child;
        F.HasRadioChildren = !ARadios.isEmpty();
        return F;
    }

    // The widget's stored form and limits, and its own value in stored form
    // into AForm; false, with the problem recorded, where the binding would
    // refuse it.
    bool Shape(const TUiWidget& AWidget, TSetting& S, QString& AForm) {
        const QHash<QString, QVariant>& P = AWidget.Properties;
        QList<const TUiWidget*> Radios;
        const kinds::TControlFacts Facts = FactsOf(AWidget, Radios);
        const kinds::TResolved Kind = kinds::Resolve(Facts);
        const auto Fail = [&](const QString& AWhy) {
            FCheck.Problem(NameOf(AWidget), S.Section, S.Key, AWhy);
            return false;
        };
        if (!Kind) return Fail(Kind.Problem);
        S.Codec = Kind.Codec;
        if (Facts.OwnProperty || !Facts.Kind) return true;  // its value is the program's to give
        const kinds::TControlKind& Table = *Facts.Kind;
        const QVariant Value = P.value(QLatin1String(Table.ValueProperty ? Table.ValueProperty : ""));
        using kinds::TAdapter;
        using kinds::TForm;
        switch (Kind.Adapter) {
            case TAdapter::Edit:
                AForm = Value.toString();
                if (S.Codec->Form == TForm::Line) S.Limits.MaxLength = P.value("maxLength", kinds::DesignerMaxLength(Table)).toInt();
                return true;
            case TAdapter::CheckBox:
                AForm = values::BooleanText(Value.toBool());
                return true;
            case TAdapter::Property: {
                S.Limits.Minimum = P.value(QLatin1String(Table.MinimumProperty), kinds::DesignerMinimum(Table));
                S.Limits.Maximum = P.value(QLatin1String(Table.MaximumProperty), kinds::DesignerMaximum(Table));
                if (Table.DecimalsProperty)
                    S.Limits.Decimals = P.value(QLatin1String(Table.DecimalsProperty), kinds::DesignerDecimals(Table)).toInt();
                if (const QString Why = kinds::LimitsProblem(S.Limits); !Why.isEmpty()) return Fail(Why);
                QVariant Shown = Value.isValid() ? Value : kinds::DesignerValue(Table);
                if (Shown.convert(QMetaType(S.Codec->MetaType)))
                    AForm = kinds::Converted(*S.Codec, S.Codec->Text(Shown), S.Limits).value_or(QString());
                return true;
            }
            case TAdapter::Checkable:
                // A checkable group box starts checked; a button does not.
                AForm = values::BooleanText(P.value("checked", Table.Adapter == TAdapter::GroupBox).toBool());
                return true;
            case TAdapter::RadioGroup:
                RadioChoices(Radios, S, AForm);
                return true;
            case TAdapter::Combo: {
                const int Index = P.value("currentIndex", 0).toInt();
                const auto Pick = [&](const QStringList& AChoices) {
                    return Index >= 0 && Index < AChoices.size() ? AChoices[Index] : P.value("currentText").toString();
                };
                switch (S.Codec->Form) {
                    case TForm::Line:  // editable: the text the form gives, else its current item's
                        S.Limits.MaxLength = kinds::DesignerMaxLength(*Kind.LimitKind);
                        AForm = P.contains("currentText") ? P.value("currentText").toString() : Pick(AWidget.Items);
                        break;
                    case TForm::String:  // filled in code: the stored text is read as it is
                        AForm = P.value("currentText").toString();
                        break;
                    default:
                        if (Facts.HasValues) {  // stored as values; item texts are the old form
                            S.Limits.Choices = kinds::ValuesMark(P.value(kinds::csWidgetMarks.Values));
                            S.Limits.OldForms = AWidget.Items;
                        } else {
                            S.Limits.Choices = AWidget.Items;
                        }
                        AForm = Pick(S.Limits.Choices);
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
            default:  // a font combo box: the form's font is the program's, a family only iniDefault names
                return true;
        }
    }

    // What a load shows for a missing key: the default (iniDefault, else the
    // form's value) as the control shows it; where that does not read, the
    // form's value; where neither does, what the type starts as.
    bool Defaults(const QHash<QString, QVariant>& AProperties, const kinds::TControlName& AName, const QString& AForm,
                  TSetting& S) {
        const QVariant Given = AProperties.value(kinds::csWidgetMarks.Default);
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
