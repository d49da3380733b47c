#pragma once
// One settings file held in memory: every line's original bytes, plus hashed
// look-ups of sections and keys. It reads as Windows reads INI files and
// changes only the lines a write must touch, so everything else is kept byte
// for byte. No file I/O here.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "IniEncoding.h"

namespace velkor::ini {

// A section or key name, matched without regard to letter case. Its folded
// hash is computed once: tables rehash as they grow, and probes compare it
// before they compare text.
struct TIniName {
    explicit TIniName(QString AText);
    QString Text;  // trimmed of blanks
    size_t Hash;
};
bool operator==(const TIniName& A, const TIniName& B);
size_t qHash(const TIniName& AName, size_t ASeed = 0);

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
    bool HasStrayByte() const { return (FRaw.size() - FCodec.Bom().size()) % FCodec.UnitSize() != 0; }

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

    // Whether a section of that name exists.
    bool HasSection(const QString& ASection) const { return SectionIndexOf(ASection) >= 0; }
    // The sections' names, and a section's keys, in file order.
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

private:
    // Why this file's encoding cannot hold the write; an empty text when it can.
    QString EncodingRefusal(const QString& ASection, const QString& AIdent, const QString& AValue) const;
    // A line end as found; its bytes are the codec's (FEolBytes). Kept as a
    // kind rather than as bytes: a line costs 48 bytes instead of 64, which
    // is most of a short line's memory.
    enum TEol : std::uint8_t { eolNone, eolLf, eolCr, eolCrLf };  // eolNone: the last line may have none
    struct TLine {
        QByteArray Text;  // encoded, without the line end; unchanged lines point into FRaw
        TEol Eol = eolNone;
        QStringView Key;  // the name, on the line each key of a section is read from; else null
    };
    // Values are decoded from their line when read, not kept decoded: most are
    // read once, and a save compares new values with the line's bytes.
    struct TKey {
        int Line = -1;
    };
    struct TSection {
        std::vector<TLine> Lines;   // Lines[0] is the header, except in the part before the first section
        // First occurrence of each key; only for sections of more than
        // csIndexedLines lines, the others are scanned: a hash table's memory
        // per section would be many times a small section's bytes.
        QHash<TIniName, TKey> Keys;
        bool Indexed = false;        // Keys is in use
        int LastContent = -1;        // last line that is neither blank nor a comment
        mutable int Cursor = -1;     // the key line found last
    };

    qsizetype Units(const QByteArray& AText) const { return AText.size() / FCodec.UnitSize(); }
    char16_t Unit(const QByteArray& AText, qsizetype AIndex) const { return FCodec.UnitAt(AText.constData(), AIndex); }
    QString DecodeUnits(const QByteArray& AText, qsizetype AFrom, qsizetype ATo) const;
    static constexpr std::size_t csIndexedLines = 16;
    enum TLineKind { lkBlank, lkHeader, lkKey };  // blank lines and comments are lkBlank
    // What a line is; for a key, where its name lies, in units.
    TLineKind Classify(const QByteArray& AText, qsizetype& AFrom, qsizetype& ATo) const;
    void ParseLine(TSection& ASection, int AIndex);
    // The line the key is read from, or -1.
    int KeyLine(const TSection& ASection, QStringView AIdent) const;
    // Hashes the section's keys once it is too long to scan.
    static void IndexKeys(TSection& ASection);
    // A copy of the name in the name chunks, which never move.
    QStringView KeepName(QStringView AName);
    // The index of the first section of that name, or -1.
    int SectionIndexOf(const QString& ASection) const;
    // Ends the file's last line, and follows it with a blank line unless it is
    // one, or the file is empty: a new section is set apart from the one before.
    void StartNewSection();
    // The name in a section's header.
    QString HeaderName(const TSection& ASection) const;
    // Where a key line's value lies, in units: it is replaced from AStart on,
    // and reads as [AFrom, ATo), inside blanks and one pair of outer quotes.
    // False when the line has no "=".
    bool ValueBounds(const QByteArray& AText, qsizetype& AStart, qsizetype& AFrom, qsizetype& ATo) const;
    // The line a key's value is read from, with its bounds as ValueBounds
    // gives them; nullptr when the section or key is absent or has no "=".
    const QByteArray* ValueLine(const QString& ASection, const QString& AIdent, qsizetype& AStart, qsizetype& AFrom,
                                qsizetype& ATo) const;
    void WriteValue(TLine& ALine, const QString& AValue);
    // Whether a key line whose value lies as ValueBounds gives reads as
    // AValue, given AValue's stored form encoded at [AEncoded, AEnd).
    bool ReadsAs(const QByteArray& AText, qsizetype AStart, qsizetype AFrom, qsizetype ATo, const QString& AValue,
                 const char* AEncoded, const char* AEnd) const;
    // Room for changed lines, and for a value encoded to be compared: chunks
    // that never move, so lines can point into them. Against a string per
    // line: a save of changed values costs 14% fewer instructions per
    // parameter (2602 against 3031), of unchanged values 10% (1674 against
    // 1860; scripts/bench-instructions), and in time 6-11% less
    // (scripts/bench-ab, medians of 4 rounds).
    char* Allocate(qsizetype ASize);
    // A key name read from the file, held in shared chunks rather than one
    // allocation each: parsing is faster, and look-ups in file order read
    // memory in order.
    QString DecodeName(const QByteArray& AText, qsizetype AFrom, qsizetype ATo);

    QByteArray FRaw;  // the parsed bytes; unchanged lines share them
    TIniCodec FCodec;
    TEol FEol = eolLf;                    // line end for new lines: the file's first, else LF
    QByteArray FEolBytes[4];              // each line end as the codec encodes it
    // Sets the codec, and the line ends' bytes with it.
    void SetCodec(const TIniCodec& ACodec);
    std::vector<TSection> FSections;      // [0] holds the lines before the first section
    QHash<TIniName, int> FSectionIndex;   // first section of each name
    // The bytes of the save before FRaw's, for reuse. Without it, and the read
    // buffer kept beside it, saves of changed values took 946-1228 ns per
    // parameter at 10,000 keys against 725-862 (scripts/bench-ab, 4 rounds).
    QByteArray FSpare;
    std::vector<QByteArray> FArena;       // changed lines until the next Serialize
    std::size_t FArenaChunk = 0;          // the chunk in use, and how much of it is
    qsizetype FArenaUsed = 0;
    // Chunks of key names, filled by Parse and by new keys, never changed or
    // moved. Against a string per name: peak memory of a read 13.8 bytes per
    // byte of file against 17.8 for a million short lines, 24.1 against 27.7
    // for 10^5 one-key sections (velkor_memory); loads of 100 and 1,000 keys
    // 7-9% faster by the median of 4 rounds (scripts/bench-ab).
    std::vector<QString> FNames;
    qsizetype FNamesUsed = 0;             // of the last chunk
    // The section last looked up, and its index: a load or save names one
    // section thousands of times, mostly in one shared string. Without it a
    // save of unchanged values costs 12% more instructions per parameter, a
    // load 5% and a save of changed values 7% (scripts/bench-instructions);
    // in time, within the spread of scripts/bench-ab.
    mutable QString FLastSection;
    mutable int FLastSectionIndex = -1;
};

}  // namespace velkor::ini
