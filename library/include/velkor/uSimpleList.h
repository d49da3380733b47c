#pragma once
/// @file
/// TSimpleList<T>: a list of T* with pop operations, a cursor for callers and a
/// @file
/// per-list lock. TClassSimpleList<T> also owns its elements and frees them.
#include <velkor/Generics.h>
#include <velkor/Monitor.h>

template <class T>
class TSimpleList : public velkor::TList<T> {
public:
    TSimpleList() = default;
    ~TSimpleList() override { FreeAllItems(); }

    /// Re-entrant; waits without a time-out.
    void Lock() { FMonitor.Enter(); }
    /// Throws ESyncLockError when the calling thread does not hold the lock.
    void Unlock() { FMonitor.Exit(); }

    /// Take an element out of the list; the caller owns it. nullptr outside the list.
    T* PopFirst() { return DoPopByIndex(0); }
    T* PopLast() { return DoPopByIndex(this->Count() - 1); }
    T* PopByIndex(int Index) { return DoPopByIndex(Index); }

    void ClearAndFreeAllItems() {
        FreeAllItems();
        this->Clear();
    }

    /// A cursor for callers; the list never reads it.
    int CurIndexPos() const { return FCurIndexPos; }
    void SetCurIndexPos(int Value) { FCurIndexPos = Value; }

protected:
    /// Frees one element; this list owns nothing, so it does nothing.
    virtual void FreeItem(T* /*Item*/) {}

    /// Frees every element (when the list owns them) but leaves the entries in place.
    void FreeAllItems() {
        if (!FNeedFreeItem) return;
        FCurIndexPos = -1;
        for (T* Item : *this) FreeItem(Item);
    }

    T* DoPopByIndex(int Index) {
        if (Index < 0 || Index > this->Count() - 1) return nullptr;
        T* Item = this->Items(Index);
        this->Delete(Index);
        return Item;
    }

    bool FNeedFreeItem = true;

private:
    int FCurIndexPos = -1;
    velkor::TMonitor FMonitor;
};

template <class T>
class TClassSimpleList : public TSimpleList<T> {
public:
    TClassSimpleList() = default;
    /// The base destructor can no longer reach FreeItem below, so the elements
    /// are freed here, while this class still exists.
    ~TClassSimpleList() override { this->ClearAndFreeAllItems(); }

protected:
    void FreeItem(T* Item) override { delete Item; }
};
