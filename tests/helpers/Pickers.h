/*
 * Gives each widget one value behind a Q_PROPERTY marked USER, so generic code can find, read and
 * write it through Qt's meta-object without knowing the class. Each setter stores what it is
 * given, with no check, repaint or signal, and the getter returns the same value. No property
 * declares a NOTIFY signal, so a reader learns of a change only by reading again. The starting
 * values serve as the defaults until a setter runs.
 */
#pragma once
// An application's own choosers, each holding one value type through its
// user property, as a form built in Designer promotes them.
#include <QColor>
#include <QDate>
#include <QFont>
#include <QStringList>
#include <QUrl>
#include <QWidget>

class ColorPicker : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor color READ Color WRITE SetColor USER true)

public:
    using QWidget::QWidget;
    QColor Color() const { return FColor; }
    void SetColor(const QColor& AColor) { FColor = AColor; }

private:
    QColor FColor{Qt::white};
};

// The property is called chosenFont because QWidget already has a font property, which styles the
// widget itself.
class FontPicker : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QFont chosenFont READ ChosenFont WRITE SetChosenFont USER true)

public:
    using QWidget::QWidget;
    QFont ChosenFont() const { return FFont; }
    void SetChosenFont(const QFont& AFont) { FFont = AFont; }

private:
    QFont FFont{QStringLiteral("Sans"), 10};
};

class UrlPicker : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QUrl url READ Url WRITE SetUrl USER true)

public:
    using QWidget::QWidget;
    QUrl Url() const { return FUrl; }
    void SetUrl(const QUrl& AUrl) { FUrl = AUrl; }

private:
    QUrl FUrl{QStringLiteral("https://example.org/")};
};

class TagsPicker : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QStringList tags READ Tags WRITE SetTags USER true)

public:
    using QWidget::QWidget;
    QStringList Tags() const { return FTags; }
    void SetTags(const QStringList& ATags) { FTags = ATags; }

private:
    // One item, so the default differs from an empty list.
    QStringList FTags{QStringLiteral("default")};
};

class PathPicker : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString path READ Path WRITE SetPath USER true)

public:
    using QWidget::QWidget;
    QString Path() const { return FPath; }
    void SetPath(const QString& APath) { FPath = APath; }

private:
    // Starts as a null string, which Qt compares equal to an empty one.
    QString FPath;
};

class SizePicker : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qint64 size READ Size WRITE SetSize USER true)

public:
    using QWidget::QWidget;
    qint64 Size() const { return FSize; }
    void SetSize(qint64 ASize) { FSize = ASize; }

private:
    // Beyond 32 bits on purpose of the type: INT_MAX is 2147483647, and cutting this value to 32
    // bits would leave 705032704.
    qint64 FSize = 5000000000;
};

class CountPicker : public QWidget {
    Q_OBJECT
    Q_PROPERTY(quint64 count READ Count WRITE SetCount USER true)

public:
    using QWidget::QWidget;
    quint64 Count() const { return FCount; }
    void SetCount(quint64 ACount) { FCount = ACount; }

private:
    // Unsigned, so counts above 9223372036854775807, the largest qint64, are valid here and must
    // not pass through a signed type.
    quint64 FCount = 1;
};

class RatioPicker : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double ratio READ Ratio WRITE SetRatio USER true)

public:
    using QWidget::QWidget;
    double Ratio() const { return FRatio; }
    void SetRatio(double ARatio) { FRatio = ARatio; }

private:
    double FRatio = 1.5;
};

// A date of any year QDate holds: QDateEdit stops at 9999.
class DayPicker : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QDate day READ Day WRITE SetDay USER true)

public:
    using QWidget::QWidget;
    QDate Day() const { return FDay; }
    void SetDay(QDate ADay) { FDay = ADay; }

private:
    // Year, month, day: 2 January 2020.
    QDate FDay{2020, 1, 2};
};

// A range of the program's own, which nothing keeps from being crossed.
class RangePicker : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int value READ Value WRITE SetValue USER true)
    Q_PROPERTY(int minimum MEMBER FMinimum)
    Q_PROPERTY(int maximum MEMBER FMaximum)

public:
    using QWidget::QWidget;
    int Value() const { return FValue; }
    // Stores the value without looking at the limits, so any bounding is up to the caller.
    void SetValue(int AValue) { FValue = AValue; }
    // With 10 as the minimum and 5 as the maximum no integer meets both limits, and the starting
    // value 7 breaks each of them. Code that bounds a value by these two must cope with that:
    // std::clamp, for one, requires the low end not to exceed the high one.
    int FMinimum = 10;
    int FMaximum = 5;

private:
    int FValue = 7;
};

// A text editor of the application's own (a SQL editor, say): its text,
// line breaks and all, is its user property.
class SqlEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString query READ Query WRITE SetQuery USER true)

public:
    using QWidget::QWidget;
    QString Query() const { return FQuery; }
    void SetQuery(const QString& AQuery) { FQuery = AQuery; }

private:
    QString FQuery{QStringLiteral("select 1")};
};
