/*
 * Answers which parameter is bound under a section and key from a hash that is rebuilt on the
 * first question after Forget. Equality and hash must fold the same letters, or equal names would
 * land in different buckets.
 */
#include "KeyIndex.h"

#include <velkor/SysUtils.h>

#include "ParamPrivate.h"
#include "SetCore.h"
#include "TextHash.h"

namespace velkor {

bool operator==(const TKeyName& A, const TKeyName& B) {
    return SameText(A.Section, B.Section) && SameText(A.Key, B.Key);
}

// The engine's hash of names, which folds ASCII letters as SameText does.
size_t qHash(const TKeyName& AName, size_t ASeed) {
    // The section's hash is multiplied first: with a plain XOR, a section and key of the same name
    // would cancel to 0.
    return ini::NameHash(AName.Key) ^ (ini::NameHash(AName.Section) * 0x9E3779B97F4A7C15ull) ^ ASeed;
}

TParam* TKeyIndex::Find(const core::TSetCore& ASet, const TBaseParamList& AList, const QString& ASection,
                        const QString& AKey) const {
    if (!FValid) Build(ASet, AList);
    // An empty section means the set's own here, as entries are stored under resolved section
    // names.
    return FIndex.value({ASection.isEmpty() ? ASet.SectionIndent() : ASection, AKey}, nullptr);
}

void TKeyIndex::Build(const core::TSetCore& ASet, const TBaseParamList& AList) const {
    FIndex.clear();
    FIndex.reserve(AList.Count());
    for (TParam* Param : AList) {
        const TKeyName Name{ASet.SectionOf(TParamPrivate::Of(*Param).Binding), Param->Indent()};
        if (!FIndex.contains(Name)) FIndex.insert(Name, Param);  // the first bound wins
    }
    FValid = true;
}

}  // namespace velkor
