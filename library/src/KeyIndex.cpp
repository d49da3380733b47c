#include "KeyIndex.h"

#include "TextHash.h"

namespace {

std::uint32_t SectionHash(QStringView ASection) { return static_cast<std::uint32_t>(velkor::ini::NameHash(ASection)); }

// The pair's hash, cut to the table's width; never 0, which marks an empty slot.
std::uint32_t PairHash(std::uint32_t ASectionHash, QStringView AKey) {
    const auto Hash = static_cast<std::uint32_t>(velkor::ini::NameHash(AKey)) ^ (ASectionHash * 0x9E3779B9u);
    return Hash ? Hash : 1;
}

bool SameName(const QString& AName, QStringView AOther) {
    if (AName.size() != AOther.size()) return false;
    // A name looked up by the very text it was bound with shares that text.
    if (AName.constData() == AOther.data()) return true;
    return velkor::SameText(AName, QString::fromRawData(AOther.data(), AOther.size()));
}

}  // namespace

namespace velkor {

void TKeyIndex::Build(const TBaseParamList& AList, const QString& AOwn,
                      const std::function<const QString&(int)>& ASectionOf) {
    FOwn = AOwn;
    FOwnHash = SectionHash(AOwn);
    std::size_t Size = 2;
    while (Size < static_cast<std::size_t>(AList.Count()) * 4 / 3 + 1) Size *= 2;
    FHashes.assign(Size, 0);
    FSlots.assign(Size, TSlot());
    for (int I = 0; I < AList.Count(); ++I) {
        TParam* Param = AList[I];
        const QString& Section = ASectionOf(I);
        const QString& Key = Param->Indent();
        const std::uint32_t Hash = SectionHash(Section);
        const std::size_t At = Probe(Section, Hash, Key);
        if (FHashes[At]) continue;  // bound under this pair before
        FHashes[At] = PairHash(Hash, Key);
        FSlots[At] = {Key, Section, Param};
    }
}

TParam* TKeyIndex::Find(const QString& ASection, const QString& AKey) const {
    return FSlots.empty() ? nullptr : FSlots[Probe(ASection, SectionHash(ASection), AKey)].Param;
}

TParam* TKeyIndex::Find(const QString& AKey) const {
    return FSlots.empty() ? nullptr : FSlots[Probe(FOwn, FOwnHash, AKey)].Param;
}

std::size_t TKeyIndex::Probe(QStringView ASection, std::uint32_t ASectionHash, QStringView AKey) const {
    // Only the hashes are read until one matches. The table is never full, so
    // an empty slot ends every probe.
    const std::uint32_t Hash = PairHash(ASectionHash, AKey);
    const std::size_t Mask = FSlots.size() - 1;
    std::size_t I = Hash & Mask;
    while (FHashes[I] &&
           !(FHashes[I] == Hash && SameName(FSlots[I].Key, AKey) && SameName(FSlots[I].Section, ASection)))
        I = (I + 1) & Mask;
    return I;
}

}  // namespace velkor
