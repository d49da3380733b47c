#pragma once
/// @file
/// TList<T>: the plain generic list of T* the owning list builds on. It never
/// @file
/// frees an element; it tells derived classes of every change through Notify.
#include <vector>

#include <velkor/SysUtils.h>

namespace velkor {

enum TCollectionNotification { cnAdded, cnRemoved, cnExtracted };

template <class T>
class TList {
public:
    using const_iterator = typename std::vector<T*>::const_iterator;

    TList() = default;
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;
    /// Drops the remaining entries and frees none. No notification: a derived
    /// class is already gone by the time this runs.
    virtual ~TList() = default;

    int Count() const { return static_cast<int>(FItems.size()); }

    T* Items(int Index) const {
        CheckIndex(Index);
        return FItems[static_cast<std::size_t>(Index)];
    }
    T* operator[](int Index) const { return Items(Index); }

    int Add(T* Value) {
        FItems.push_back(Value);
        Notify(Value, cnAdded);
        return Count() - 1;
    }

    void Delete(int Index) {
        CheckIndex(Index);
        T* Item = FItems[static_cast<std::size_t>(Index)];
        FItems.erase(FItems.begin() + Index);
        Notify(Item, cnRemoved);
    }

    void Clear() {
        while (!FItems.empty()) Delete(Count() - 1);
    }

    const_iterator begin() const { return FItems.begin(); }
    const_iterator end() const { return FItems.end(); }

protected:
    virtual void Notify(T* /*Item*/, TCollectionNotification /*Action*/) {}

private:
    void CheckIndex(int Index) const {
        if (Index < 0 || Index >= Count())
            throw ERangeError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    }

    std::vector<T*> FItems;
};

}  // namespace velkor
