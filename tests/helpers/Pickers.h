#pragma once
// An application's own choosers, each holding one value type through its
// user property, as a form built in Designer promotes them.
#include <QColor>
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
    QStringList FTags{QStringLiteral("default")};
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
