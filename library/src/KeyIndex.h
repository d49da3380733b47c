#pragma once
// The index of a set's keys: the first parameter bound under each section
// and key, matched as the key comparison matches (ASCII letters in either
// case), built when first asked after a change.
#include <QHash>
#include <QString>

#include <velkor/uVelkor.h>

namespace velkor::core {
class TSetCore;
}

namespace velkor {

struct TKeyName {
    QString Section;
    QString Key;
};
bool operator==(const TKeyName& A, const TKeyName& B);
size_t qHash(const TKeyName& AName, size_t ASeed = 0);

class TKeyIndex {
public:
    // The parameter bound first under a matching key in ASection (empty: the
    // set's own) among AList, or nullptr.
    TParam* Find(const core::TSetCore& ASet, const TBaseParamList& AList, const QString& ASection,
                 const QString& AKey) const;
    // A parameter in the list, or the set's own section, changed.
    void Forget() { FValid = false; }

private:
    void Build(const core::TSetCore& ASet, const TBaseParamList& AList) const;

    mutable QHash<TKeyName, TParam*> FIndex;
    mutable bool FValid = false;
};

}  // namespace velkor
