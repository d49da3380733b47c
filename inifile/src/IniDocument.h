#pragma once
// One settings file held in memory: every line's original bytes, plus hashed
// look-ups of sections and keys. It reads as Windows reads INI files and
// changes only the lines a write must touch, so everything else is kept byte
// for byte. No file I/O here.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "IniEncoding.h"
#include "NameTable.h"

namespace velkor::ini {

class TIniDocument {
public:
    // An empty new file: UTF-8 without BOM, LF line ends.
    TIniDocument();
    // Move-only: lines point into buffers the document owns.
    TIniDocument(const TIniDocument&) = delete;
    TIniDocument& operator=(const TIniDocument&) = delete;
    TIniDocument(TIniDocument&&) = default;
    TIniDocument& operator=(TIniDocument&&) = default;
    static TIniDocument Parse(const QByteArray& ABytes);

    // The file's bytes. From then on the document shares them, and the memory
    // that changed lines used is released.
    QByteArray Serialize();

    // A UTF-16 file with an odd number of bytes: its last byte cannot be decoded.
    // Every check of a write asks: a file of one byte per unit answers at once.
    bool HasStrayByte() const {
        return FCodec.UnitSize() != 1 && (FRaw.size() - FCodec.Bom().size()) % FCodec.UnitSize() != 0;
    }

    // The stored value, or nothing when the section or key is absent, or the
    // key's line has no "=".
    std::optional<QString> Find(const QString& ASection, const QString& AIdent) const;

    // Whether the key reads as AValue; nothing when it is absent, as Find has
    // it. Compares bytes where it can, without decoding the value.
    std::optional<bool> Holds(const QString& ASection, const QString& AIdent, const QString& AValue);

    // Why a write could never be read back as written, whatever the file's
    // encoding; an empty text when it can.
    static QString Refusal(const QString& ASection, const QString& AIdent, const QString& AValue);
    // Why these bytes, the document's own as serialized, would read in another
    // encoding than the file's, so that values nobody wrote would change
    // meaning; an empty text when they would not.
    QString EncodingShift(const QByteArray& ABytes) const;

    // Whether the file's encoding holds every character of AText.
    bool CanStore(const QString& AText) const { return AText.isEmpty() || FCodec.CanEncode(AText); }

    // Whether a section of that name exists.
    bool HasSection(const QString& ASection) const { return SectionIndexOf(ASection) >= 0; }
    // The sections' names, each once as first spelled, and a section's keys,
    // in file order.
    QStringList SectionNames() const;
    QStringList KeyNames(const QString& ASection) const;

    // Stores the value, or refuses a write that could not read back as
    // written in this file (see Refusal, and the file's encoding): then it
    // changes nothing and gives the reason. An empty text when it stored it.
    QString Write(const QString& ASection, const QString& AIdent, const QString& AValue);
    // Removes every line of the key from the section, those a read never sees
    // (later duplicates, the name without "=") included; nothing when the
    // section or key is absent.
    void Erase(const QString& ASection, const QString& AIdent);
    // Removes every section of that name, from its header up to the next
    // header, comments and blank lines included; nothing when there is none.
    void EraseSection(const QString& ASection);

    // What follows the closing "]" in the header of the section read from,
    // blanks trimmed: "[$i]" in a system file locks it. Empty when none.
    QString SectionMark(const QString& ASection) const;

private:
    // Write's part for a key the file lacks, in section AIndex (-1: a new one).
    QString Add(int AIndex, const QString& ASection, const QString& AIdent, const QString& AValue);
    // Why no line can be added to this file at all (a UTF-16 file with a
    // stray byte); an empty text when one can.
    QString OddBytesRefusal() const;
    // Why this file's encoding cannot hold the write; an empty text when it can.
    QString EncodingRefusal(const QString& ASection, const QString& AIdent, const QString& AValue) const;
    // A line end as found; its bytes are the codec's (FEolBytes). Kept as a
    // kind rather than as bytes: with the text as a pointer and a size, a
    // line costs 24 bytes instead of 64, which is most of a short line's memory.
    enum TEol : std::uint8_t { eolNone, eolLf, eolCr, eolCrLf };  // eolNone: the last line may have none
    struct TLine {
        // Encoded, without the line end: in FRaw, or in the arena once
        // changed; null for a line erased since the last Serialize.
        const char* Data = nullptr;
        const QChar* KeyData = nullptr; // the name, in the name chunks, on the line each key of a section is read from
        std::uint32_t Size = 0;         // of the text, in bytes
        std::uint32_t KeyLength : 30 = 0;
        std::uint32_t Eol : 2 = eolNone;
        QByteArrayView Text() const { return QByteArrayView(Data, Size); }
        // Erased: no text, no line end, no key. It stays in its place until the
        // next Serialize, so that no other line's index changes meanwhile.
        bool Gone() const { return Data == nullptr; }
        QStringView Key() const { return KeyData ? QStringView(KeyData, KeyLength) : QStringView(); }
        void SetKey(QStringView AName) {
            KeyData = AName.constData();
            KeyLength = static_cast<std::uint32_t>(AName.size());
        }
    };
    // What only some sections need: their own lines, once a key or a line
    // came or went (until then they are a stretch of FLines), and a table of
    // their keys when they are too long to scan.
    struct TSectionExtra {
        bool Detached = false;
        std::vector<TLine> Lines;
        // First occurrence of each key, by line; only for sections of more
        // than csIndexedLines lines: a table's memory per section would be
        // many times a small section's bytes.
        bool Indexed = false;
        TNameTable Keys;
        // In a section that Shadows: the lines a read never sees, by the
        // name they repeat (MatchedName), so that a batch of deletions finds
        // them without a search of the section for each. Made by the first
        // deletion; lines only ever move in Serialize, which drops it.
        std::optional<QHash<QString, std::vector<std::uint32_t>>> ShadowLines;
    };
    // Lines [First, First + Count) of FLines, or its own; the lines of a
    // section start with its header, except in the part before the first section.
    struct TSection {
        std::uint32_t First = 0;
        std::uint32_t Count = 0;
        int LastContent = -1;  // last line that is neither blank nor a comment
        // Some key has a later line of its name, which a read never sees.
        bool Shadows = false;
        std::unique_ptr<TSectionExtra> Extra;
    };
    std::span<TLine> Lines(TSection& ASection);
    std::span<const TLine> Lines(const TSection& ASection) const;
    // The section's own lines, to insert or remove lines.
    std::vector<TLine>& Detach(TSection& ASection);
    static bool Indexed(const TSection& ASection) { return ASection.Extra && ASection.Extra->Indexed; }
    // A line holding a copy of AEncoded, in the arena.
    TLine NewLine(const QByteArray& AEncoded);

    qsizetype Units(QByteArrayView AText) const { return AText.size() / FCodec.UnitSize(); }
    char16_t Unit(QByteArrayView AText, qsizetype AIndex) const { return FCodec.UnitAt(AText.constData(), AIndex); }
    QString DecodeUnits(QByteArrayView AText, qsizetype AFrom, qsizetype ATo) const;
    static constexpr std::size_t csIndexedLines = 16;
    enum TLineKind { lkBlank, lkHeader, lkKey };  // blank lines and comments are lkBlank
    // What a line is; for a key, where its name lies, in units.
    TLineKind Classify(QByteArrayView AText, qsizetype& AFrom, qsizetype& ATo) const;
    void ParseLine(int ASection, int AIndex);
    // The line of section ASection the key is read from, or -1.
    int KeyLine(int ASection, QStringView AIdent) const;
    // Hashes the section's keys once it is too long to scan.
    void IndexKeys(TSection& ASection);
    // The section's ShadowLines, made if need be.
    const QHash<QString, std::vector<std::uint32_t>>& ShadowLines(TSection& ASection);
    // Erases line AIndex of section ASection, leaving it Gone.
    void EraseLine(TSection& ASection, std::size_t AIndex);
    // The section's last line that is not Gone.
    TLine& LastLine(TSection& ASection);
    // Drops the Gone lines of a section just copied to AFlat from AFirst on,
    // and finds its keys afresh, their lines having moved.
    void DropGoneLines(TSection& ASection, std::vector<TLine>& AFlat, std::size_t AFirst);
    // A copy of the name in the name chunks, which never move.
    QStringView KeepName(QStringView AName);
    // The index of the first section of that name, or -1.
    int SectionIndexOf(const QString& ASection) const;
    // Whether section AIndex, named AName, is the first of that name: the one
    // a read sees.
    bool FirstOfName(int AIndex, QStringView AName) const;
    // Ends the file's last line, and follows it with a blank line unless it is
    // one, or the file is empty: a new section is set apart from the one before.
    void StartNewSection();
    // The name in a section's header.
    QString HeaderName(const TSection& ASection) const;
    // Where a key line's value lies, in units: it is replaced from AStart on,
    // and reads as [AFrom, ATo), inside blanks and one pair of outer quotes.
    // False when the line has no "=".
    bool ValueBounds(QByteArrayView AText, qsizetype& AStart, qsizetype& AFrom, qsizetype& ATo) const;
    // The line a key's value is read from, with its bounds as ValueBounds
    // gives them; nullptr when the section or key is absent or has no "=".
    const TLine* ValueLine(const QString& ASection, const QString& AIdent, qsizetype& AStart, qsizetype& AFrom,
                           qsizetype& ATo) const;
    // A key line's new value, or why it cannot be written (the line is then
    // unchanged).
    QString WriteValue(TLine& ALine, const QString& AValue);
    // Why a value cannot be written over a key the file holds, or empty.
    // APlain: whether AValue passes IsPlainAscii.
    QString ValueRefusal(const QString& AValue, bool APlain) const;
    // Whether a key line whose value lies as ValueBounds gives reads as
    // AValue, given AValue's stored form encoded at [AEncoded, AEnd).
    bool ReadsAs(QByteArrayView AText, qsizetype AStart, qsizetype AFrom, qsizetype ATo, const QString& AValue,
                 const char* AEncoded, const char* AEnd) const;
    // Room for changed lines, and for a value encoded to be compared: chunks
    // that never move, so lines can point into them. Saves cost fewer
    // instructions and less time than with a string per line
    // (docs/benchmarks.md).
    char* Allocate(qsizetype ASize);
    // A key name read from the file, held in shared chunks rather than one
    // allocation each: parsing is faster, and look-ups in file order read
    // memory in order.
    QString DecodeName(QByteArrayView AText, qsizetype AFrom, qsizetype ATo);

    QByteArray FRaw;  // the parsed bytes; unchanged lines share them
    TIniCodec FCodec;
    TEol FEol = eolLf;                    // line end for new lines: the file's first, else LF
    QByteArray FEolBytes[4];              // each line end as the codec encodes it
    // Sets the codec, and the line ends' bytes with it.
    void SetCodec(const TIniCodec& ACodec);
    std::vector<TLine> FLines;            // every line as parsed, in file order
    std::vector<TSection> FSections;      // [0] holds the lines before the first section
    TNameTable FSectionIndex;             // first section of each name
    // FLines holds other lines than the sections', in their order: some
    // section has lines of its own, or sections were removed.
    bool FScattered = false;
    // The bytes of the save before FRaw's, for reuse: without it, and the
    // read buffer kept beside it, a large save of changed values pays page
    // faults for fresh memory each time (docs/benchmarks.md).
    QByteArray FSpare;
    std::vector<QByteArray> FArena;       // changed lines until the next Serialize
    std::size_t FArenaChunk = 0;          // the chunk in use, and how much of it is
    qsizetype FArenaUsed = 0;
    // That chunk's bytes, null before the first Allocate since the last
    // Serialize: every changed value asks, and the array's own accessors
    // cost more than the rest of Allocate.
    char* FArenaBase = nullptr;
    qsizetype FArenaSize = 0;
    // Moves on to a chunk with room for ASize bytes, kept or new.
    void NextArenaChunk(qsizetype ASize);
    // Chunks of key names, filled by Parse and by new keys, never changed or
    // moved. Against a string per name, a read holds less memory and loads
    // run faster (docs/benchmarks.md).
    std::vector<QString> FNames;
    qsizetype FNamesUsed = 0;             // of the last chunk
    // The section last looked up, and its index: a load or save names one
    // section thousands of times, mostly in one shared string, which is then
    // known without comparing names (instructions saved: docs/benchmarks.md).
    mutable QString FLastSection;
    mutable int FLastSectionIndex = -1;
    // The key line found last: sets are mostly loaded and saved in the order
    // their keys stand in the file, so the line after it is tried first.
    mutable int FCursorSection = -1;
    mutable int FCursorLine = -1;
};

// The name with the blanks at either end removed, as every name is read.
QStringView TrimmedName(QStringView AName);
// Whether two names are one, as sections and keys are matched.
bool SameTrimmedName(QStringView A, QStringView B);

}  // namespace velkor::ini
