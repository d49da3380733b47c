#pragma once
// A hash table from names to small indices (a section's number, a key's
// line), for documents with a million keys: eight bytes a slot, at most three
// quarters full, where a QHash keyed by the name took over 40 bytes an entry.
// It keeps only each name's hash; the caller says whether the entry at an
// index is the name looked for, from text it holds anyway.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velkor::ini {

class TNameTable {
public:
    // Room for ACount names without growing.
    void Reserve(std::size_t ACount) {
        if (ACount * 4 > FSlots.size() * 3) Rehash(ACount);
    }
    void Clear() {
        FSlots.clear();
        FCount = 0;
    }
    // The index of the name with hash AHash for which ASame(index) holds, or -1.
    template <class TSame>
    int Find(std::size_t AHash, TSame&& ASame) const {
        if (FSlots.empty()) return -1;
        const std::uint32_t Hash = static_cast<std::uint32_t>(AHash);
        const std::size_t Mask = FSlots.size() - 1;
        for (std::size_t I = Hash & Mask;; I = (I + 1) & Mask) {
            const TSlot& Slot = FSlots[I];
            if (Slot.Index < 0) return -1;
            if (Slot.Hash == Hash && ASame(Slot.Index)) return Slot.Index;
        }
    }
    // Adds a name the table does not hold yet.
    void Insert(std::size_t AHash, int AIndex) {
        if ((FCount + 1) * 4 > FSlots.size() * 3) Rehash(FCount + 1);
        Place(TSlot{static_cast<std::uint32_t>(AHash), AIndex});
        ++FCount;
    }

private:
    struct TSlot {
        std::uint32_t Hash = 0;
        std::int32_t Index = -1;  // -1: empty
    };
    void Place(const TSlot& ASlot) {
        const std::size_t Mask = FSlots.size() - 1;
        std::size_t I = ASlot.Hash & Mask;
        while (FSlots[I].Index >= 0) I = (I + 1) & Mask;
        FSlots[I] = ASlot;
    }
    // Slots for ACount names: a power of two, at most three quarters used.
    void Rehash(std::size_t ACount) {
        std::size_t Size = 8;
        while (Size * 3 < ACount * 4) Size *= 2;
        std::vector<TSlot> Old;
        Old.swap(FSlots);
        FSlots.resize(Size);
        for (const TSlot& Slot : Old)
            if (Slot.Index >= 0) Place(Slot);
    }

    std::vector<TSlot> FSlots;
    std::size_t FCount = 0;
};

}  // namespace velkor::ini
