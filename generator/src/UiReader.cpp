#include "UiReader.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>
#include <QXmlStreamReader>
#include <cmath>

namespace velkor::gen {

namespace {

// The named child elements of the current element, as numbers (a date's
// year, month and day, a time's hour, minute and second).
QHash<QString, int> Numbers(QXmlStreamReader& AXml) {
    QHash<QString, int> Values;
    while (AXml.readNextStartElement()) Values.insert(AXml.name().toString(), AXml.readElementText().toInt());
    return Values;
}

// The value element the reader is on, read whole; a number that does not
// read is kept as its text, with the reason in AFault.
QVariant ReadValue(QXmlStreamReader& AXml, QString& AFault) {
    const QStringView Kind = AXml.name();
    if (Kind == u"string" || Kind == u"cstring" || Kind == u"enum" || Kind == u"set")
        return AXml.readElementText();
    if (Kind == u"number") {
        const QString Text = AXml.readElementText();
        bool Ok = false;
        const int Value = Text.trimmed().toInt(&Ok);
        if (Ok) return Value;
        AFault = QStringLiteral("\"%1\" is not a whole number that fits an int").arg(Text);
        return Text;
    }
    if (Kind == u"double") {
        const QString Text = AXml.readElementText();
        bool Ok = false;
        const double Value = Text.trimmed().toDouble(&Ok);
        if (Ok && std::isfinite(Value)) return Value;
        AFault = QStringLiteral("\"%1\" is not a finite number").arg(Text);
        return Text;
    }
    if (Kind == u"bool") return AXml.readElementText() == u"true";
    if (Kind == u"date") {
        const QHash<QString, int> N = Numbers(AXml);
        return QDate(N.value("year"), N.value("month"), N.value("day"));
    }
    if (Kind == u"time") {
        const QHash<QString, int> N = Numbers(AXml);
        return QTime(N.value("hour"), N.value("minute"), N.value("second"));
    }
    if (Kind == u"datetime") {
        const QHash<QString, int> N = Numbers(AXml);
        return QDateTime(QDate(N.value("year"), N.value("month"), N.value("day")),
                         QTime(N.value("hour"), N.value("minute"), N.value("second")));
    }
    if (Kind == u"stringlist") {
        QStringList Texts;
        while (AXml.readNextStartElement()) Texts << AXml.readElementText();
        return Texts;
    }
    AXml.skipCurrentElement();  // a font, a size, a palette: nothing a setting reads
    return QVariant();
}

// A <property> element: its value, read whole.
QVariant ReadProperty(QXmlStreamReader& AXml, QString& AFault) {
    QVariant Value;
    while (AXml.readNextStartElement()) Value = ReadValue(AXml, AFault);
    return Value;
}

// A combo box's <item>: its text.
void ReadItem(QXmlStreamReader& AXml, TUiWidget& AWidget) {
    while (AXml.readNextStartElement()) {
        if (AXml.name() == u"property" && AXml.attributes().value("name") == u"text") {
            QString Fault;  // a text is a string
            AWidget.Items << ReadProperty(AXml, Fault).toString();
        } else {
            AXml.skipCurrentElement();
        }
    }
}

// The <widget> element the reader is on, with every widget inside it, through
// layouts too. One loop over an explicit stack of the open elements: a form
// nested however deep cannot exhaust the call stack.
void ReadWidgets(QXmlStreamReader& AXml, TUiWidget& ARoot, QStringList& AFaults) {
    struct TOpen {
        TUiWidget* Owner;  // the widget that the widgets read now belong to
        bool Widget;       // the open element is that <widget>, not a layout or layout item in it
        QStringList Faults = {};  // of the widget's properties, reported if it is marked
    };
    const auto Start = [&AXml](TUiWidget& AWidget) {
        AWidget.Class = AXml.attributes().value("class").toString();
        AWidget.Name = AXml.attributes().value("name").toString();
    };
    std::vector<TOpen> Open;
    Start(ARoot);
    Open.push_back({&ARoot, true});
    while (!Open.empty()) {
        if (!AXml.readNextStartElement()) {  // the open element ends (or the XML is broken)
            const TOpen& Done = Open.back();
            if (Done.Widget && Done.Owner->Properties.contains("iniKey"))
                for (const QString& Why : Done.Faults)
                    AFaults << QStringLiteral("control \"%1\" of class %2: %3").arg(Done.Owner->Name, Done.Owner->Class, Why);
            Open.pop_back();
            continue;
        }
        // Pointers into a Children vector stay valid: a widget gets children
        // only while it is the innermost open widget.
        TUiWidget* const Owner = Open.back().Owner;
        const bool InWidget = Open.back().Widget;
        const QStringView Tag = AXml.name();
        if (Tag == u"widget") {
            TUiWidget& Child = Owner->Children.emplace_back();
            Start(Child);
            Open.push_back({&Child, true});
        } else if (Tag == u"layout" || (Tag == u"item" && !InWidget)) {
            Open.push_back({Owner, false});
        } else if (Tag == u"property" && InWidget) {
            const QString Name = AXml.attributes().value("name").toString();
            QString Fault;
            Owner->Properties.insert(Name, ReadProperty(AXml, Fault));
            if (!Fault.isEmpty()) Open.back().Faults << QStringLiteral("its property %1: %2").arg(Name, Fault);
        } else if (Tag == u"item" && InWidget) {
            ReadItem(AXml, *Owner);
        } else {
            AXml.skipCurrentElement();
        }
    }
}

void ReadCustomWidgets(QXmlStreamReader& AXml, TUiForm& AForm) {
    while (AXml.readNextStartElement()) {
        if (AXml.name() != u"customwidget") {
            AXml.skipCurrentElement();
            continue;
        }
        QString Class, Extends;
        while (AXml.readNextStartElement()) {
            if (AXml.name() == u"class")
                Class = AXml.readElementText();
            else if (AXml.name() == u"extends")
                Extends = AXml.readElementText();
            else
                AXml.skipCurrentElement();
        }
        AForm.Extends.insert(Class, Extends);
    }
}

}  // namespace

TUiForm::~TUiForm() {
    // Each widget leaves with its children moved out, so no destructor
    // recurses into the next level.
    std::vector<TUiWidget> Pending = std::move(Root.Children);
    while (!Pending.empty()) {
        TUiWidget Last = std::move(Pending.back());
        Pending.pop_back();
        for (TUiWidget& Child : Last.Children) Pending.push_back(std::move(Child));
    }
}

std::optional<TUiForm> ReadUiForm(const QString& AFileName, QString& AError) {
    QFile File(AFileName);
    if (!File.open(QIODevice::ReadOnly)) {
        AError = File.errorString();
        return std::nullopt;
    }
    QXmlStreamReader Xml(&File);
    TUiForm Form;
    bool HasRoot = false;
    if (Xml.readNextStartElement() && Xml.name() == u"ui") {
        while (Xml.readNextStartElement()) {
            if (Xml.name() == u"widget" && !HasRoot) {
                ReadWidgets(Xml, Form.Root, Form.Faults);
                HasRoot = true;
            } else if (Xml.name() == u"customwidgets") {
                ReadCustomWidgets(Xml, Form);
            } else {
                Xml.skipCurrentElement();
            }
        }
    }
    if (Xml.hasError()) {
        AError = QStringLiteral("line %1: %2").arg(Xml.lineNumber()).arg(Xml.errorString());
        return std::nullopt;
    }
    if (!HasRoot) {
        AError = QStringLiteral("not a Designer form: no <ui> with a <widget>");
        return std::nullopt;
    }
    return Form;
}

}  // namespace velkor::gen
