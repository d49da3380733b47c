#pragma once
// What the parameter set keeps per key so that its saves merge with other
// programs' changes, and the batch write that honours it. Shared with the
// library through the internal engine target; never installed, and no
// promise to programs outside this tree.
#include <velkor/IniFiles.h>

#include <QString>
#include <QStringView>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "InternalExport.h"
#include "TextHash.h"

namespace velkor::ini {

// What a writer knows of one key: the value it last showed for the key and
// what the file held then, both as ValueHash (TextHash.h) gives them.
struct TIniMerge {
    bool Known = false;   // set once the key was read or written through this record
    bool Absent = false;  // the key was missing from the file then
    size_t Shown = 0;     // the value the writer showed then
    size_t Stored = 0;    // the file's value then, unless Absent
    // Set by a batch that kept another program's value of the key instead of
    // writing this one, which the writer never changed: the writer should
    // show the file's value now.
    bool Kept = false;
};

// One write of a merged batch. When Merge is given and the writer still shows
// what it showed when the record was set (Value hashes to Merge->Shown),
// nobody changed the value: it is written only where the file lacks the key,
// and left out rather than refused where it could not be written. Otherwise
// the file's value stays, and where another program changed it since,
// Merge->Kept is set. Once the batch is written, the record holds Value, for
// a write that was made. The record must stay valid for the call. A deletion
// (Erase) with a record carries the writer's value in Value: an untouched
// writer leaves another program's value since, and sets Kept; otherwise the
// key goes, and the record holds the value shown over no key.
// Section and Ident point at the writer's own names, which must stay valid for
// the call too: a save of every key would otherwise copy two shared strings
// per key, each copy an atomic count up and down.
struct TMergedWrite {
    const QString* Section = nullptr;
    const QString* Ident = nullptr;
    QString Value;
    bool Erase = false;
    TIniMerge* Merge = nullptr;
};

// Sets the record: AShown was shown for a key while the file held AStored.
VELKOR_API void SetMerge(TIniMerge& AMerge, const QString& AShown, const std::optional<QString>& AStored);
// TIniFile::WriteBatch, merging each write that carries a record. Returns
// whether any record was marked Kept.
VELKOR_API bool WriteMerged(TIniFile& AFile, const std::vector<TMergedWrite>& AWrites);
// Rethrows AError, a failed write's; a refusal of a value (ieRefused) with
// "; " and AWhose() after its message, where that names the value's writer.
// Here rather than in a writer, so that only the engine handles the
// exception's type.
[[noreturn]] VELKOR_API void RethrowRefusal(std::exception_ptr AError, const std::function<QString()>& AWhose);

// Copies of the values a merged batch writes, made as a writer hands each
// over: the batch reads every value long after the writer gave it, and reads
// them in order from one buffer rather than from every writer's own text in
// turn, which makes large saves of changed values cheaper
// (docs/benchmarks.md). The buffer is kept from save to save.
class TValueCopies {
public:
    // One batch's copies. Every value Keep gave must be gone before it ends:
    // make it before the batch's writes. Grows the buffer, when it ends, to
    // hold as much again and a quarter more.
    class TBatch {
    public:
        explicit TBatch(TValueCopies& ACopies) : FCopies(ACopies) {}
        TBatch(const TBatch&) = delete;
        TBatch& operator=(const TBatch&) = delete;
        ~TBatch() {
            if (const std::size_t Want = FUsed + FUsed / 4; FCopies.FBuffer.size() < Want) FCopies.FBuffer.resize(Want);
        }
        // AValue's text in the buffer, where it has room; else AValue itself.
        QString Keep(QString AValue) {
            const auto Size = static_cast<std::size_t>(AValue.size());
            if (Size > 0 && FUsed + Size <= FCopies.FBuffer.size()) {
                char16_t* const Copy = FCopies.FBuffer.data() + FUsed;
                std::memcpy(Copy, AValue.constData(), Size * sizeof(char16_t));
                AValue = QString::fromRawData(reinterpret_cast<const QChar*>(Copy), AValue.size());
            }
            FUsed += Size;
            return AValue;
        }

    private:
        TValueCopies& FCopies;
        std::size_t FUsed = 0;
    };

private:
    std::vector<char16_t> FBuffer;
};

}  // namespace velkor::ini
