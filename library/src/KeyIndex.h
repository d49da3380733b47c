#pragma once
// Finds the first parameter of a list bound under a section and key, matching
// both as the key comparison does (ASCII letters in either case).
#include <velkor/uVelkor.h>

#include <QHash>
#include <cstdint>
#include <functional>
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
    // Indexes each parameter of the list under its section, ASectionOf(its
    // index), and its key; the first parameter bound under a pair wins. AOwn
    // is the set's own section, the one Find(AKey) looks in.
    void Build(const TBaseParamList& AList, const QString& AOwn,
               const std::function<const QString&(int)>& ASectionOf);
    // The parameter under a matching section and key, or nullptr.
    TParam* Find(const QString& ASection, const QString& AKey) const;
    // The same in the set's own section.
    TParam* Find(const QString& AKey) const;

private:
    struct TSlot {
        QString Key;  // shares the parameter's text, and keeps it while indexed
        TParam* Param = nullptr;
        int Section = 0;  // in FSections; 0 is the set's own
    };
    // The number of a section in FSections, or -1.
    int SectionNumber(const QString& ASection) const;
    // The slot holding a matching pair, or the empty slot where it would go.
    std::size_t Probe(int ASection, QStringView AKey) const;

    std::vector<std::uint32_t> FHashes;  // 0: an empty slot
    std::vector<TSlot> FSlots;
    // The sections, each once; the set's own first. A look-up in the set's
    // own section, the common one, compares a number, not a name.
    std::vector<QString> FSections;
    QHash<QString, int> FSectionNumbers;  // by name in lower case, the others
};

}  // namespace velkor
