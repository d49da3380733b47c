#include "KeyIndex.h"

#include "TextHash.h"

namespace {

// The name hash, cut to the table's width; never 0, which marks an empty slot.
std::uint32_t KeyHash(QStringView AKey) {
    const auto Hash = static_cast<std::uint32_t>(velkor::ini::NameHash(AKey));
    return Hash ? Hash : 1;
}

bool SameKey(const QString& AKey, QStringView AOther) {
    if (AKey.size() != AOther.size()) return false;
    // A key looked up by the very text it was bound with shares that text.
    if (AKey.constData() == AOther.data()) return true;
    return velkor::SameText(AKey, QString::fromRawData(AOther.data(), AOther.size()));
}

}  // namespace

namespace velkor {

void TKeyIndex::Build(const TBaseParamList& AList) {
    std::size_t Size = 2;
    while (Size < static_cast<std::size_t>(AList.Count()) * 4 / 3 + 1) Size *= 2;
    FHashes.assign(Size, 0);
    FSlots.assign(Size, TSlot());
    for (TParam* Param : AList) {
        const QString& Key = Param->Indent();
        const std::size_t I = Probe(Key);
        if (FHashes[I]) continue;  // bound under this key before
        FHashes[I] = KeyHash(Key);
        FSlots[I] = {Key, Param};
    }
}

TParam* TKeyIndex::Find(const QString& AKey) const { return FSlots.empty() ? nullptr : FSlots[Probe(AKey)].Param; }

std::size_t TKeyIndex::Probe(QStringView AKey) const {
    // Only the hashes are read until one matches. The table is never full, so
    // an empty slot ends every probe.
    const std::uint32_t Hash = KeyHash(AKey);
    const std::size_t Mask = FSlots.size() - 1;
    std::size_t I = Hash & Mask;
    while (FHashes[I] && !(FHashes[I] == Hash && SameKey(FSlots[I].Key, AKey))) I = (I + 1) & Mask;
    return I;
}

}  // namespace velkor
