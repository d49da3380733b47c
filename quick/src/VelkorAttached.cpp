#include "VelkorAttached.h"

namespace velkor::quick {

void TVelkorAttached::SetKey(const QString& AKey) {
    FKey = AKey;
    FMarked = true;
    emit markChanged();
}

void TVelkorAttached::SetSection(const QString& ASection) {
    FSection = ASection;
    FSectioned = true;
    emit markChanged();
}

void TVelkorAttached::SetDefaultValue(const QVariant& AValue) {
    FDefaultValue = AValue;
    emit markChanged();
}

void TVelkorAttached::SetProperty(const QString& AProperty) {
    FProperty = AProperty;
    emit markChanged();
}

void TVelkorAttached::SetValue(const QVariant& AValue) {
    FValue = AValue;
    emit markChanged();
}

void TVelkorAttached::SetLocked(bool ALocked) {
    if (ALocked == FLocked) return;
    FLocked = ALocked;
    emit lockedChanged();
}

TVelkorAttached* AttachedMade(QObject* AItem) {
    return qobject_cast<TVelkorAttached*>(qmlAttachedPropertiesObject<TVelkorQml>(AItem, true));
}

TVelkorAttached* AttachedTo(const QObject* AItem) {
    // They are made as the item's own child (qmlAttachedProperties), and
    // looking there is cheaper than asking the engine, which a form does for
    // every object below it.
    // The class is final: its meta-object tells it, with no walk up another
    // object's classes.
    for (QObject* Child : AItem->children())
        if (Child->metaObject() == &TVelkorAttached::staticMetaObject) return static_cast<TVelkorAttached*>(Child);
    return nullptr;
}

}  // namespace velkor::quick
