#include "UiReader.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>
#include <QXmlStreamReader>

namespace velkor::gen {

namespace {

// The named child elements of the current element, as numbers (a date's
// year, month and day, a time's hour, minute and second).
QHash<QString, int> Numbers(QXmlStreamReader& AXml) {
    QHash<QString, int> Values;
    while (AXml.readNextStartElement()) Values.insert(AXml.name().toString(), AXml.readElementText().toInt());
    return Values;
}

// The value element the reader is on, read whole.
QVariant ReadValue(QXmlStreamReader& AXml) {
    const QStringView Kind = AXml.name();
    if (Kind == u"string" || Kind == u"cstring" || Kind == u"enum" || Kind == u"set")
        return AXml.readElementText();
    if (Kind == u"number") return AXml.readElementText().toInt();
    if (Kind == u"double") return AXml.readElementText().toDouble();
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
QVariant ReadProperty(QXmlStreamReader& AXml) {
    QVariant Value;
    while (AXml.readNextStartElement()) Value = ReadValue(AXml);
    return Value;
}

void ReadWidget(QXmlStreamReader& AXml, TUiWidget& AWidget);

// A <layout> or a layout's <item>: the widgets in it belong to AOwner.
void ReadLayout(QXmlStreamReader& AXml, TUiWidget& AOwner) {
    while (AXml.readNextStartElement()) {
        if (AXml.name() == u"widget") {
            AOwner.Children.emplace_back();
            ReadWidget(AXml, AOwner.Children.back());
        } else if (AXml.name() == u"layout" || AXml.name() == u"item") {
            ReadLayout(AXml, AOwner);
        } else {
            AXml.skipCurrentElement();
        }
    }
}

void ReadWidget(QXmlStreamReader& AXml, TUiWidget& AWidget) {
    AWidget.Class = AXml.attributes().value("class").toString();
    AWidget.Name = AXml.attributes().value("name").toString();
    while (AXml.readNextStartElement()) {
        const QStringView Tag = AXml.name();
        if (Tag == u"property") {
            const QString Name = AXml.attributes().value("name").toString();
            AWidget.Properties.insert(Name, ReadProperty(AXml));
        } else if (Tag == u"item") {  // a combo box's item: its text
            while (AXml.readNextStartElement()) {
                if (AXml.name() == u"property" && AXml.attributes().value("name") == u"text")
                    AWidget.Items << ReadProperty(AXml).toString();
                else
                    AXml.skipCurrentElement();
            }
        } else if (Tag == u"widget") {
            AWidget.Children.emplace_back();
            ReadWidget(AXml, AWidget.Children.back());
        } else if (Tag == u"layout") {
            ReadLayout(AXml, AWidget);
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
                ReadWidget(Xml, Form.Root);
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
