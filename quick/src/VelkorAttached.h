#pragma once
// The attached properties that mark an item for a settings form:
// Velkor.key, .section, .defaultValue, .property and .value; and what the
// form tells of the item: Velkor.locked.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqml.h>

namespace velkor::quick {

class TVelkorAttached final : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString key READ Key WRITE SetKey NOTIFY markChanged)
    Q_PROPERTY(QString section READ Section WRITE SetSection NOTIFY markChanged)
    Q_PROPERTY(QVariant defaultValue READ DefaultValue WRITE SetDefaultValue NOTIFY markChanged)
    Q_PROPERTY(QString property READ Property WRITE SetProperty NOTIFY markChanged)
    Q_PROPERTY(QVariant value READ Value WRITE SetValue NOTIFY markChanged)
    Q_PROPERTY(bool locked READ Locked NOTIFY lockedChanged)

public:
    explicit TVelkorAttached(QObject* AParent) : QObject(AParent) {}

    const QString& Key() const { return FKey; }
    void SetKey(const QString& AKey);
    // A key was given, even an empty one: an empty key is a mistake, while
    // an item that only names a section or a value is no binding.
    bool Marked() const { return FMarked; }
    const QString& Section() const { return FSection; }
    // A section was given, even an empty one: an empty one is the form's own.
    bool Sectioned() const { return FSectioned; }
    void SetSection(const QString& ASection);
    const QVariant& DefaultValue() const { return FDefaultValue; }
    void SetDefaultValue(const QVariant& AValue);
    const QString& Property() const { return FProperty; }
    void SetProperty(const QString& AProperty);
    const QVariant& Value() const { return FValue; }
    void SetValue(const QVariant& AValue);
    // A system file locks the item's key; set by the form only.
    bool Locked() const { return FLocked; }
    void SetLocked(bool ALocked);

signals:
    void markChanged();
    void lockedChanged();

private:
    QString FKey;
    bool FMarked = false;
    QString FSection;
    bool FSectioned = false;
    QVariant FDefaultValue;
    QString FProperty;
    QVariant FValue;
    bool FLocked = false;
};

// The type the attached properties hang from; QML cannot make one.
class TVelkorQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Velkor)
    QML_UNCREATABLE("Velkor only marks items: Velkor.key, .section, .defaultValue, .property, .value")
    QML_ATTACHED(velkor::quick::TVelkorAttached)  // qualified: the type description names it so

public:
    static TVelkorAttached* qmlAttachedProperties(QObject* AObject) { return new TVelkorAttached(AObject); }
};

// The item's attached properties, or nullptr where it uses none.
TVelkorAttached* AttachedTo(const QObject* AItem);
// The same, made where the item has none yet.
TVelkorAttached* AttachedMade(QObject* AItem);

}  // namespace velkor::quick
