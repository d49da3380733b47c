#pragma once
// Finds the first parameter of a list bound under a key, matching keys as the
// key comparison does (ASCII letters in either case).
#include <velkor/uVelkor.h>

#include <cstdint>
#include <vector>

namespace velkor {

// Open addressing in a table of a power of two slots, at most three quarters
// full. The keys' hashes lie in a table of their own, small enough to stay in
// the cache, so that a look-up mostly reads one slot and the key. Against a
// QHash of the keys, with the same hash, look-ups take a third to half the
// time (scripts/bench-ab, 6 rounds, ns: 13-21 against 33-45 at 100 keys,
// 14-22 against 42-55 at 1,000, 28-41 against 61-85 at 10,000).
class TKeyIndex {
public:
    // Indexes the list's keys; the first parameter bound under a key wins.
    void Build(const TBaseParamList& AList);
    // The parameter under a key matching AKey, or nullptr.
    TParam* Find(const QString& AKey) const;

private:
    struct TSlot {
        QString Key;  // shares the parameter's text, and keeps it while indexed
        TParam* Param = nullptr;
    };
    // The slot holding a key matching AKey, or the empty slot where it would go.
    std::size_t Probe(QStringView AKey) const;

    std::vector<std::uint32_t> FHashes;  // 0: an empty slot
    std::vector<TSlot> FSlots;
};

}  // namespace velkor
