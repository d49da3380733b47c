#include "KeyIndex.h"

#include "TextHash.h"

namespace {

// The pair's hash, cut to the table's width; never 0, which marks an empty
// slot. In the set's own section (0) it is the key's hash alone.
std::uint32_t PairHash(int ASection, QStringView AKey) {
    const auto Hash = static_cast<std::uint32_t>(velkor::ini::NameHash(AKey)) ^
                      (static_cast<std::uint32_t>(ASection) * 0x9E3779B9u);
    return Hash ? Hash : 1;
}

bool SameKey(const QString& AKey, QStringView AOther) {
    if (AKey.size() != AOther.size()) return false;
    // A key looked up by the very text it was bound with shares that text.
    if (AKey.constData() == AOther.data()) return true;
    return velkor::SameText(AKey, QString::fromRawData(AOther.data(), AOther.size()));
}

// Section names match as keys do: ASCII letters in either case.
QString Folded(const QString& AName) {
    QString Name = AName;
    for (QChar& C : Name)
        if (C >= u'A' && C <= u'Z') C = QChar(C.unicode() + 32);
    return Name;
}

}  // namespace

namespace velkor {

void TKeyIndex::Build(const TBaseParamList& AList, const QString& AOwn,
                      const std::function<const QString&(int)>& ASectionOf) {
    FSections.assign(1, AOwn);
    FSectionNumbers.clear();
    std::size_t Size = 2;
    while (Size < static_cast<std::size_t>(AList.Count()) * 4 / 3 + 1) Size *= 2;
    FHashes.assign(Size, 0);
    FSlots.assign(Size, TSlot());
    for (int I = 0; I < AList.Count(); ++I) {
        TParam* Param = AList[I];
        const QString& Section = ASectionOf(I);
        int Number = SectionNumber(Section);
        if (Number < 0) {
            Number = static_cast<int>(FSections.size());
            FSections.push_back(Section);
            FSectionNumbers.insert(Folded(Section), Number);
        }
        const QString& Key = Param->Indent();
        const std::size_t At = Probe(Number, Key);
        if (FHashes[At]) continue;  // bound under this pair before
        FHashes[At] = PairHash(Number, Key);
        FSlots[At] = {Key, Param, Number};
    }
}

int TKeyIndex::SectionNumber(const QString& ASection) const {
    const QString& Own = FSections.front();
    if ((ASection.constData() == Own.constData() && ASection.size() == Own.size()) || SameText(ASection, Own))
        return 0;
    return FSectionNumbers.value(Folded(ASection), -1);
}

TParam* TKeyIndex::Find(const QString& ASection, const QString& AKey) const {
    if (FSlots.empty()) return nullptr;
    const int Number = SectionNumber(ASection);
    return Number < 0 ? nullptr : FSlots[Probe(Number, AKey)].Param;
}

TParam* TKeyIndex::Find(const QString& AKey) const { return FSlots.empty() ? nullptr : FSlots[Probe(0, AKey)].Param; }

std::size_t TKeyIndex::Probe(int ASection, QStringView AKey) const {
    // Only the hashes are read until one matches. The table is never full, so
    // an empty slot ends every probe.
    const std::uint32_t Hash = PairHash(ASection, AKey);
    const std::size_t Mask = FSlots.size() - 1;
    const bool OneSection = FSections.size() == 1;  // then every slot is in it: no need to look
    std::size_t I = Hash & Mask;
    while (FHashes[I] && !(FHashes[I] == Hash && (OneSection || FSlots[I].Section == ASection) &&
                           SameKey(FSlots[I].Key, AKey)))
        I = (I + 1) & Mask;
    return I;
}

}  // namespace velkor
