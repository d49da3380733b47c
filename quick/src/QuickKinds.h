#pragma once
// The Qt Quick control kinds a settings form binds: each keeps an item's
// value in the same stored form as the widget kind of the same control, so
// that a file saved by either front end loads identically in the other. The
// kind is the kinds' resolver's; an item adapter adds only the glue to the
// set core's value skeleton.
#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

#include "ShownValue.h"

namespace velkor::quick {

// An item's type as QML spells it (TextField, not QQuickTextField or TextField_QMLTYPE_3).
QString TypeName(const QObject* AItem);

// One bound item, held by a guarded pointer.
class TQuickValue : public QObject, public core::TShownValue {
    Q_OBJECT

public:
    explicit TQuickValue(QObject* AItem) : FItem(AItem) {}

    bool Live() const override { return !FItem.isNull(); }
    QString ControlName() const override;
    // The bound item; nullptr once it is destroyed.
    QObject* Item() const { return FItem.data(); }
    // Disables the controls for a lock, and enables again those it disabled
    // (QuickLocks.cpp).
    void ShowLocked(bool ALocked) override;

    // A value of the bound property's type in stored form; nothing where it
    // is not one.
    virtual std::optional<QString> StoredOf(const QVariant& AValue) const = 0;

signals:
    // What a front end may have Watch call: the item's value changed.
    void Changed();
    // The choices the item offers changed (a combo box's list filled or
    // rebuilt), not by the user: ABefore is what it stored before.
    void Offered(const std::optional<QString>& ABefore);

protected:
    // The items a user changes the value with: the bound item itself, or a
    // choice's buttons.
    virtual QList<QObject*> Controls() const { return {FItem.data()}; }
    // Tells the receiver once per change of the stored form, however many of
    // the item's properties move with it, and only once they all have (a
    // combo box's value comes after its index): connect those to Moved.
    void WatchMoves(QObject* AReceiver, const QMetaMethod& ASlot);
    // How many choices the item offers; -1 for a kind without a list.
    virtual int Offers() const { return -1; }

    QPointer<QObject> FItem;

protected Q_SLOTS:
    void Moved();

private:
    QPointer<QObject> FReceiver;  // what WatchMoves was given
    QMetaMethod FSlot;
    std::optional<QString> FTold;  // the stored form when last told
    int FToldOffers = -1;          // and the number of choices then
};

// A new bound value for the item: its kind from the property named, or else
// from the item's class. Nothing, with AWhy saying why, where none binds it.
std::unique_ptr<TQuickValue> NewQuickValue(QObject* AItem, const QString& AProperty, QString& AWhy);

}  // namespace velkor::quick
