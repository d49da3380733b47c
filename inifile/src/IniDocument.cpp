#include "IniDocument.h"

#include "IniNames.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "TextHash.h"
#include "TextScan.h"

namespace velkor::ini {

namespace {

// Space and tab, and the vertical tab, form feed and ^Z that Windows readers
// strip as well.
bool IsBlank(char16_t C) { return C == u' ' || C == u'\t' || C == 0x0B || C == 0x0C || C == 0x1A; }
bool IsQuote(char16_t C) { return C == u'"' || C == u'\''; }

// Blanks removed at both ends, as a view: look-ups trim every name they are
// given, and copying the caller's string would write to its shared header.
QStringView TrimmedBlanks(QStringView AText) {
    qsizetype B = 0, E = AText.size();
    while (B < E && IsBlank(AText[B].unicode())) ++B;
    while (E > B && IsBlank(AText[E - 1].unicode())) --E;
    return AText.sliced(B, E - B);
}

// The same as a string; no copy when there are no blanks to remove.
QString TrimBlanks(const QString& AText) {
    const QStringView Trimmed = TrimmedBlanks(AText);
    return Trimmed.size() == AText.size() ? AText : Trimmed.toString();
}

bool HasOuterQuotes(const QString& AText) {
    return AText.size() >= 2 && IsQuote(AText.front().unicode()) && AText.front() == AText.back();
}

// Blanks around a value and one pair of outer quotes are removed on reading,
// so a value that has them is stored in quotes.
bool NeedsQuotes(const QString& AValue) {
    return !AValue.isEmpty() &&
        (IsBlank(AValue.front().unicode()) || IsBlank(AValue.back().unicode()) || HasOuterQuotes(AValue));
}

// The form to store so that reading gives AValue back.
QString QuoteValue(const QString& AValue) { return NeedsQuotes(AValue) ? u'"' + AValue + u'"' : AValue; }

// The same as a view, into AValue itself when it needs no quotes (nearly every
// value a save checks), else into AQuoted.
QStringView StoredForm(const QString& AValue, QString& AQuoted) {
    if (!NeedsQuotes(AValue)) return AValue;
    AQuoted = u'"' + AValue + u'"';
    return AQuoted;
}

// Equal bytes. The view's own comparison orders them, which a save asking
// this of every changed value does not need.
bool SameBytes(QByteArrayView A, QByteArrayView B) {
    return A.size() == B.size() && (A.isEmpty() || std::memcmp(A.data(), B.data(), static_cast<std::size_t>(A.size())) == 0);
}

bool HasLineBreak(QStringView AText) {
    // Only units below 0x20 can be one.
    for (qsizetype I = FirstUnitBelow(AText, 0x20); I < AText.size(); I += 1 + FirstUnitBelow(AText.sliced(I + 1), 0x20))
        if (AText[I] == u'\n' || AText[I] == u'\r') return true;
    return false;
}

// A unit with ASCII letters folded. Only ASCII folds, as in the parameter
// set's keys: a key is one key to both.
inline char16_t Folded(char16_t C) { return C >= u'A' && C <= u'Z' ? C + 32 : C; }

}  // namespace

// Whether two names match without regard to letter case.
static bool SameName(QStringView A, QStringView B) {
    if (A.size() != B.size()) return false;
    const QChar* P = A.constData();
    const QChar* Q = B.constData();
    // Mostly a key is spelled as the file spells it: one compare of memory.
    if (A.isEmpty() || std::memcmp(P, Q, static_cast<std::size_t>(A.size()) * sizeof(QChar)) == 0) return true;
    for (qsizetype I = 0; I < A.size(); ++I)
        if (P[I] != Q[I] && Folded(P[I].unicode()) != Folded(Q[I].unicode())) return false;
    return true;
}

// Whether a line's key is that name; an erased line has none, not an empty one.
static bool SameKey(QStringView AKey, QStringView AName) { return !AKey.isNull() && SameName(AKey, AName); }

QString MatchedName(QStringView AName) {
    const QStringView Name = TrimmedBlanks(AName);
    QString Out(Name.size(), Qt::Uninitialized);
    for (qsizetype I = 0; I < Name.size(); ++I) Out[I] = QChar(Folded(Name[I].unicode()));
    return Out;
}

TIniDocument::TIniDocument() : FCodec(TIniEncoding::Utf8), FSections(1) { SetCodec(FCodec); }

void TIniDocument::SetCodec(const TIniCodec& ACodec) {
    FCodec = ACodec;
    FEolBytes[eolNone] = QByteArray();
    FEolBytes[eolLf] = FCodec.Encode(QStringLiteral("\n"));
    FEolBytes[eolCr] = FCodec.Encode(QStringLiteral("\r"));
    FEolBytes[eolCrLf] = FCodec.Encode(QStringLiteral("\r\n"));
}

QString TIniDocument::DecodeUnits(QByteArrayView AText, qsizetype AFrom, qsizetype ATo) const {
    const int Size = FCodec.UnitSize();
    return FCodec.Decode(AText.constData() + AFrom * Size, (ATo - AFrom) * Size);
}

TIniDocument TIniDocument::Parse(const QByteArray& ABytes) {
    TIniDocument Doc;
    Doc.FRaw = ABytes;
    Doc.SetCodec(TIniCodec::Detect(ABytes));
    const int Unit = Doc.FCodec.UnitSize();
    const qsizetype BomSize = Doc.FCodec.Bom().size();
    const char* Data = Doc.FRaw.constData() + BomSize;
    const qsizetype Bytes = Doc.FRaw.size() - BomSize;
    const qsizetype Units = Bytes / Unit;

    // Calls ALine(start, end, line end, extra bytes) for every line, in units.
    // In 8-bit files the next CR and LF are found with memchr; each is looked
    // for again only once passed, so the scan stays one pass over the file.
    auto ForEachLine = [&](auto&& ALine) {
        auto Find = [&](char AWhat, qsizetype AFrom) -> qsizetype {
            const void* Hit = std::memchr(Data + AFrom, AWhat, static_cast<std::size_t>(Units - AFrom));
            return Hit ? static_cast<const char*>(Hit) - Data : Units;
        };
        qsizetype Start = 0, NextLf = -1, NextCr = -1;
        for (qsizetype I = 0; I < Units; ++I) {
            if (Unit == 1) {
                if (NextLf < I) NextLf = Find('\n', I);
                if (NextCr < I) NextCr = Find('\r', I);
                I = std::min(NextLf, NextCr);
                if (I == Units) break;
            }
            const char16_t C = Doc.FCodec.UnitAt(Data, I);
            if (C != u'\n' && C != u'\r') continue;
            const bool CrLf = C == u'\r' && I + 1 < Units && Doc.FCodec.UnitAt(Data, I + 1) == u'\n';
            ALine(Start, I, CrLf ? eolCrLf : C == u'\r' ? eolCr : eolLf, 0);
            if (CrLf) ++I;
            Start = I + 1;
        }
        // The last line without a line end; a stray odd byte of a UTF-16 file stays in it.
        if (Start < Units || Bytes % Unit) ALine(Start, Units, eolNone, Bytes % Unit);
    };
    // Where a header's name starts, after "[", or -1 when the line is no header.
    auto HeaderAt = [&](qsizetype AStart, qsizetype AEnd) -> qsizetype {
        qsizetype I = AStart;
        while (I < AEnd && IsBlank(Doc.FCodec.UnitAt(Data, I))) ++I;
        return I < AEnd && Doc.FCodec.UnitAt(Data, I) == u'[' ? I + 1 : -1;
    };

    // Counted first, so that every array is made once at its size: a file
    // of short lines or small sections would otherwise peak at one and a half
    // times their memory while the arrays regrow.
    std::size_t Lines = 0, Headers = 0;
    ForEachLine([&](qsizetype AStart, qsizetype AEnd, TEol, qsizetype) {
        ++Lines;
        if (HeaderAt(AStart, AEnd) >= 0) ++Headers;
    });
    Doc.FLines.reserve(Lines);
    Doc.FSections.reserve(Headers + 1);
    Doc.FSectionIndex.Reserve(Headers);

    // Structure is found on code units, and every structural character is
    // ASCII: in UTF-8 and Windows-1252 a byte below 0x80 is always that
    // character, so only names and values are ever decoded.
    bool EolFound = false;
    ForEachLine([&](qsizetype AStart, qsizetype AEnd, TEol AEol, qsizetype AExtraBytes) {
        TLine Line;
        Line.Data = Data + AStart * Unit;
        Line.Size = static_cast<std::uint32_t>((AEnd - AStart) * Unit + AExtraBytes);
        Line.Eol = AEol;
        if (!EolFound && AEol != eolNone) {
            Doc.FEol = AEol;
            EolFound = true;
        }
        if (const qsizetype Open = HeaderAt(AStart, AEnd); Open >= 0) {
            qsizetype Close = Open;
            while (Close < AEnd && Doc.FCodec.UnitAt(Data, Close) != u']') ++Close;
            const QString Name = TrimBlanks(Doc.DecodeUnits(Line.Text(), Open - AStart, Close - AStart));
            TSection& Section = Doc.FSections.emplace_back();
            Section.First = static_cast<std::uint32_t>(Doc.FLines.size());
            const int Index = static_cast<int>(Doc.FSections.size()) - 1;
            const std::size_t Hash = NameHash(Name);
            if (Doc.FSectionIndex.Find(Hash, [&](int AOther) { return SameName(Doc.HeaderName(Doc.FSections[AOther]), Name); }) < 0)
                Doc.FSectionIndex.Insert(Hash, Index);
        }
        Doc.FLines.push_back(Line);
        ++Doc.FSections.back().Count;
    });
    // Keys last, once each section's size is known, so that no table regrows.
    for (std::size_t S = 0; S < Doc.FSections.size(); ++S) {
        TSection& Section = Doc.FSections[S];
        if (Section.Count > csIndexedLines) {
            Section.Extra = std::make_unique<TSectionExtra>();
            Section.Extra->Indexed = true;
            Section.Extra->Keys.Reserve(Section.Count);
        }
        for (std::uint32_t I = 0; I < Section.Count; ++I) Doc.ParseLine(static_cast<int>(S), static_cast<int>(I));
    }
    return Doc;
}

std::span<TIniDocument::TLine> TIniDocument::Lines(TSection& ASection) {
    if (ASection.Extra && ASection.Extra->Detached) return ASection.Extra->Lines;
    return std::span<TLine>(FLines.data() + ASection.First, ASection.Count);
}

std::span<const TIniDocument::TLine> TIniDocument::Lines(const TSection& ASection) const {
    if (ASection.Extra && ASection.Extra->Detached) return ASection.Extra->Lines;
    return std::span<const TLine>(FLines.data() + ASection.First, ASection.Count);
}

std::vector<TIniDocument::TLine>& TIniDocument::Detach(TSection& ASection) {
    if (!ASection.Extra) ASection.Extra = std::make_unique<TSectionExtra>();
    if (!ASection.Extra->Detached) {
        const std::span<const TLine> Shared = Lines(ASection);
        ASection.Extra->Lines.assign(Shared.begin(), Shared.end());
        ASection.Extra->Detached = true;
        FScattered = true;
    }
    return ASection.Extra->Lines;
}

TIniDocument::TLine TIniDocument::NewLine(const QByteArray& AEncoded) {
    char* P = Allocate(AEncoded.size());
    std::memcpy(P, AEncoded.constData(), static_cast<std::size_t>(AEncoded.size()));
    TLine Line;
    Line.Data = P;
    Line.Size = static_cast<std::uint32_t>(AEncoded.size());
    Line.Eol = FEol;
    return Line;
}

TIniDocument::TLineKind TIniDocument::Classify(QByteArrayView AText, qsizetype& AFrom, qsizetype& ATo) const {
    const qsizetype N = Units(AText);
    qsizetype B = 0;
    while (B < N && IsBlank(Unit(AText, B))) ++B;
    if (B == N || Unit(AText, B) == u';') return lkBlank;
    if (Unit(AText, B) == u'[') return lkHeader;
    // A name without "=" is a key without a value: it reads as absent, and a
    // write puts the value on its line.
    qsizetype Eq = B;
    while (Eq < N && Unit(AText, Eq) != u'=') ++Eq;
    qsizetype KeyEnd = Eq;
    while (KeyEnd > B && IsBlank(Unit(AText, KeyEnd - 1))) --KeyEnd;
    AFrom = B;
    ATo = KeyEnd;
    return lkKey;
}

void TIniDocument::ParseLine(int ASection, int AIndex) {
    TSection& Section = FSections[static_cast<std::size_t>(ASection)];
    TLine& Line = Lines(Section)[static_cast<std::size_t>(AIndex)];
    qsizetype From = 0, To = 0;
    const TLineKind Kind = Classify(Line.Text(), From, To);
    if (Kind == lkBlank) return;
    Section.LastContent = AIndex;
    if (Kind == lkHeader) return;
    const QString Name = DecodeName(Line.Text(), From, To);
    if (Indexed(Section)) {
        const std::size_t Hash = NameHash(Name);
        const std::span<const TLine> All = Lines(Section);
        auto Same = [&](int AOther) { return SameKey(All[static_cast<std::size_t>(AOther)].Key(), Name); };
        if (Section.Extra->Keys.Find(Hash, Same) >= 0) {  // the first of duplicate keys wins
            Section.Shadows = true;
            return;
        }
        Section.Extra->Keys.Insert(Hash, AIndex);
    } else if (KeyLine(ASection, Name) >= 0) {
        Section.Shadows = true;
        return;
    }
    Line.SetKey(Name);
}

void TIniDocument::IndexKeys(TSection& ASection) {
    if (!ASection.Extra) ASection.Extra = std::make_unique<TSectionExtra>();
    ASection.Extra->Indexed = true;
    const std::span<const TLine> All = Lines(ASection);
    ASection.Extra->Keys.Reserve(All.size());
    for (std::size_t I = 0; I < All.size(); ++I)
        if (!All[I].Key().isNull()) ASection.Extra->Keys.Insert(NameHash(All[I].Key()), static_cast<int>(I));
}

QStringView TIniDocument::KeepName(QStringView AName) {
    if (FNames.empty() || FNamesUsed + AName.size() > FNames.back().size()) {
        FNames.emplace_back(std::max<qsizetype>(AName.size(), 16 * 1024), Qt::Uninitialized);
        FNamesUsed = 0;
    }
    QChar* Out = FNames.back().data() + FNamesUsed;  // nothing shares a chunk's header
    std::copy(AName.cbegin(), AName.cend(), Out);
    FNamesUsed += AName.size();
    return QStringView(Out, AName.size());
}

bool TIniDocument::ValueBounds(QByteArrayView AText, qsizetype& AStart, qsizetype& AFrom, qsizetype& ATo) const {
    const qsizetype N = Units(AText);
    qsizetype B = 0;
    if (FCodec.UnitSize() == 1 && N > 0) {  // every save looks for the "=" of each key's line
        const void* Eq = std::memchr(AText.constData(), '=', static_cast<std::size_t>(N));
        B = Eq ? static_cast<const char*>(Eq) - AText.constData() : N;
    } else {
        while (B < N && Unit(AText, B) != u'=') ++B;
    }
    if (B == N) return false;
    ++B;
    while (B < N && IsBlank(Unit(AText, B))) ++B;
    AStart = B;
    // Blanks around the value are removed, then one matching pair of outer quotes.
    qsizetype E = N;
    while (E > B && IsBlank(Unit(AText, E - 1))) --E;
    if (E - B >= 2 && IsQuote(Unit(AText, B)) && Unit(AText, B) == Unit(AText, E - 1)) {
        ++B;
        --E;
    }
    AFrom = B;
    ATo = E;
    return true;
}

QByteArray TIniDocument::Serialize() {
    qsizetype Size = FCodec.Bom().size();
    std::size_t Count = 0;
    for (const TSection& Section : FSections)
        for (const TLine& Line : Lines(Section)) {
            Size += Line.Size + FEolBytes[Line.Eol].size();
            ++Count;
        }
    // Reuse the buffer of two saves ago when nobody holds it any more: fresh
    // memory of a file's size costs page faults on every save.
    QByteArray Out;
    if (FSpare.isDetached() && FSpare.capacity() >= Size) {
        Out = std::move(FSpare);
        Out.resize(0);
    }
    Out.resize(Size);
    // Copied by hand: appending to the array, line by line, costs more than
    // the copies themselves.
    char* To = Out.data();
    auto Put = [&To](const char* AFrom, qsizetype ASize) {
        if (ASize > 0) std::memcpy(To, AFrom, static_cast<std::size_t>(ASize));
        To += ASize;
    };
    Put(FCodec.Bom().constData(), FCodec.Bom().size());
    for (const TSection& Section : FSections)
        for (const TLine& Line : Lines(Section)) {
            Put(Line.Data, Line.Size);
            // A line end is a byte or few: a call to copy it cost more.
            for (const char C : QByteArrayView(FEolBytes[Line.Eol])) *To++ = C;
        }
    // Point every line into the new bytes; the old ones and the arena can go.
    // Sections that gained or lost lines go back into one array.
    const char* P = Out.constData() + FCodec.Bom().size();
    auto Repoint = [&](TLine& ALine) {
        ALine.Data = P;
        P += ALine.Size + FEolBytes[ALine.Eol].size();
    };
    if (!FScattered) {
        for (TLine& Line : FLines) Repoint(Line);
    } else {
        std::vector<TLine> Flat;
        Flat.reserve(Count);
        for (TSection& Section : FSections) {
            const std::span<const TLine> Old = Lines(Section);
            const std::size_t First = Flat.size();
            Flat.insert(Flat.end(), Old.begin(), Old.end());
            if (Section.Extra) {
                Section.Extra->Detached = false;
                std::vector<TLine>().swap(Section.Extra->Lines);
                Section.Extra->ShadowLines.reset();  // the lines move
                if (!Section.Extra->Indexed) Section.Extra.reset();
            }
            DropGoneLines(Section, Flat, First);
            Section.First = static_cast<std::uint32_t>(First);
            Section.Count = static_cast<std::uint32_t>(Flat.size() - First);
        }
        FLines = std::move(Flat);
        FScattered = false;
        for (TLine& Line : FLines) Repoint(Line);
    }
    FSpare = std::move(FRaw);
    FRaw = Out;
    // Nothing points into the arena now; keep its memory for the next changes.
    FArenaChunk = 0;
    FArenaUsed = 0;
    FArenaBase = nullptr;
    FArenaSize = 0;
    return Out;
}

char* TIniDocument::Allocate(qsizetype ASize) {
    if (!FArenaBase || FArenaUsed + ASize > FArenaSize) NextArenaChunk(ASize);
    char* P = FArenaBase + FArenaUsed;
    FArenaUsed += ASize;
    return P;
}

void TIniDocument::NextArenaChunk(qsizetype ASize) {
    if (FArenaBase) ++FArenaChunk;
    // Chunks kept from earlier saves first.
    while (FArenaChunk < FArena.size() && ASize > FArena[FArenaChunk].size()) ++FArenaChunk;
    if (FArenaChunk == FArena.size()) FArena.emplace_back(std::max<qsizetype>(ASize, 64 * 1024), Qt::Uninitialized);
    QByteArray& Chunk = FArena[FArenaChunk];
    FArenaBase = Chunk.data();
    FArenaSize = Chunk.size();
    FArenaUsed = 0;
}

QString TIniDocument::DecodeName(QByteArrayView AText, qsizetype AFrom, qsizetype ATo) {
    // UTF-16, and ASCII in any encoding, is copied unit for unit; the rest goes
    // through the decoder.
    bool Direct = true;
    if (FCodec.UnitSize() == 1)
        for (qsizetype I = AFrom; I < ATo && Direct; ++I) Direct = Unit(AText, I) < 0x80;
    const QString Decoded = Direct ? QString() : DecodeUnits(AText, AFrom, ATo);
    const qsizetype Size = Direct ? ATo - AFrom : Decoded.size();
    if (FNames.empty() || FNamesUsed + Size > FNames.back().size()) {
        FNames.emplace_back(std::max<qsizetype>(Size, 16 * 1024), Qt::Uninitialized);
        FNamesUsed = 0;
    }
    QChar* Out = FNames.back().data() + FNamesUsed;  // only Parse fills chunks, before anyone shares them
    if (Direct)
        for (qsizetype I = 0; I < Size; ++I) Out[I] = QChar(Unit(AText, AFrom + I));
    else
        std::copy(Decoded.cbegin(), Decoded.cend(), Out);
    FNamesUsed += Size;
    return QString::fromRawData(Out, Size);
}

int TIniDocument::SectionIndexOf(const QString& ASection) const {
    // The same characters in memory are the same name; FLastSection keeps them
    // alive, so the address cannot be another text's. (A literal has no shared
    // header for isSharedWith to compare.)
    if (FLastSectionIndex >= 0 && !ASection.isEmpty() && ASection.constData() == FLastSection.constData() &&
        ASection.size() == FLastSection.size())
        return FLastSectionIndex;
    const QStringView Name = TrimmedBlanks(ASection);
    const int S = FSectionIndex.Find(NameHash(Name), [&](int AIndex) {
        return SameName(HeaderName(FSections[static_cast<std::size_t>(AIndex)]), Name);
    });
    if (S < 0) return -1;
    // EraseSection forgets this when it removes sections.
    FLastSection = ASection;
    FLastSectionIndex = S;
    return S;
}

int TIniDocument::KeyLine(int ASection, QStringView AIdent) const {
    const TSection& Section = FSections[static_cast<std::size_t>(ASection)];
    const std::span<const TLine> All = Lines(Section);
    const QStringView Ident = TrimmedBlanks(AIdent);
    auto Found = [&](std::size_t ALine) {
        FCursorSection = ASection;
        return FCursorLine = static_cast<int>(ALine);
    };
    // The key line after the one found last is tried before hashing.
    if (FCursorSection == ASection) {
        const std::size_t Next = static_cast<std::size_t>(FCursorLine + 1);
        if (Next < All.size()) {
            const QStringView Key = All[Next].Key();
            if (!Key.isNull() && SameName(Key, Ident)) return Found(Next);
        }
    }
    if (!Indexed(Section)) {
        for (std::size_t I = 0; I < All.size(); ++I) {
            const QStringView Key = All[I].Key();
            if (!Key.isNull() && SameName(Key, Ident)) return Found(I);
        }
        return -1;
    }
    const int Line = Section.Extra->Keys.Find(NameHash(Ident), [&](int AIndex) {
        return SameKey(All[static_cast<std::size_t>(AIndex)].Key(), Ident);
    });
    return Line < 0 ? -1 : Found(static_cast<std::size_t>(Line));
}

const TIniDocument::TLine* TIniDocument::ValueLine(const QString& ASection, const QString& AIdent, qsizetype& AStart,
                                                    qsizetype& AFrom, qsizetype& ATo) const {
    const int S = SectionIndexOf(ASection);
    if (S < 0) return nullptr;
    const int Line = KeyLine(S, AIdent);
    if (Line < 0) return nullptr;
    const TLine& Found = Lines(FSections[static_cast<std::size_t>(S)])[static_cast<std::size_t>(Line)];
    return ValueBounds(Found.Text(), AStart, AFrom, ATo) ? &Found : nullptr;
}

std::optional<QString> TIniDocument::Find(const QString& ASection, const QString& AIdent) const {
    qsizetype Start, From, To;
    const TLine* Line = ValueLine(ASection, AIdent, Start, From, To);
    if (!Line) return std::nullopt;
    return DecodeUnits(Line->Text(), From, To);
}

QString TIniDocument::Refusal(const QString& ASection, const QString& AIdent, const QString& AValue) {
    // One pass over each text: these run for every value of every save.
    for (const QChar C : ASection) {
        if (C == u'\n' || C == u'\r') return QStringLiteral("the section name contains a line break");
        if (C == u']') return QStringLiteral("the section name contains ']'");
    }
    for (const QChar C : AIdent) {
        if (C == u'\n' || C == u'\r') return QStringLiteral("the key contains a line break");
        if (C == u'=') return QStringLiteral("the key contains '='");
    }
    qsizetype First = 0;
    while (First < AIdent.size() && IsBlank(AIdent[First].unicode())) ++First;
    if (First < AIdent.size() && (AIdent[First] == u'[' || AIdent[First] == u';'))
        return QStringLiteral("the key starts with '%1'").arg(AIdent[First]);
    if (HasLineBreak(AValue)) return QStringLiteral("the value contains a line break");
    return QString();
}

QString TIniDocument::OddBytesRefusal() const {
    // Lines added after a stray odd byte would be read out of step.
    if (HasStrayByte()) return QStringLiteral("the file is UTF-16 but has an odd number of bytes");
    return QString();
}

QString TIniDocument::EncodingRefusal(const QString& ASection, const QString& AIdent, const QString& AValue) const {
    if (QString Why = OddBytesRefusal(); !Why.isEmpty()) return Why;
    for (const QString* Text : {&ASection, &AIdent, &AValue})
        if (!Text->isEmpty() && !FCodec.CanEncode(*Text)) return QStringLiteral("a character cannot be stored in the file's encoding");
    return QString();
}

QString TIniDocument::EncodingShift(const QByteArray& ABytes) const {
    // Windows-1252 is what a file is read as when it is not valid UTF-8: a
    // write that replaced its last invalid byte would turn it into UTF-8.
    if (FCodec.Encoding() == TIniEncoding::Windows1252 && IsValidUtf8(ABytes.constData(), ABytes.size()))
        return QStringLiteral("the file would then read as UTF-8, changing the meaning of its other values");
    return QString();
}

QString TIniDocument::HeaderName(const TSection& ASection) const {
    const QByteArrayView Header = Lines(ASection)[0].Text();
    const qsizetype N = Units(Header);
    qsizetype Open = 0;
    while (Unit(Header, Open) != u'[') ++Open;
    qsizetype Close = Open + 1;
    while (Close < N && Unit(Header, Close) != u']') ++Close;
    return TrimBlanks(DecodeUnits(Header, Open + 1, Close));
}

bool TIniDocument::FirstOfName(int AIndex, QStringView AName) const {
    // The index holds the first section of each name, hashed with letters
    // folded as names are compared: only the slot's number needs comparing.
    return FSectionIndex.Find(NameHash(AName), [AIndex](int AOther) { return AOther == AIndex; }) == AIndex;
}

QStringList TIniDocument::SectionNames() const {
    QStringList Names;
    Names.reserve(static_cast<qsizetype>(FSections.size()) - 1);
    for (std::size_t S = 1; S < FSections.size(); ++S) {
        QString Name = HeaderName(FSections[S]);
        if (FirstOfName(static_cast<int>(S), Name)) Names << std::move(Name);
    }
    return Names;
}

QStringList TIniDocument::KeyNames(const QString& ASection) const {
    QStringList Names;
    const int S = SectionIndexOf(ASection);
    if (S < 0) return Names;
    for (const TLine& Line : Lines(FSections[static_cast<std::size_t>(S)]))
        if (!Line.Key().isNull()) Names << Line.Key().toString();
    return Names;
}

void TIniDocument::StartNewSection() {
    // Only the part before the first section can be empty: then so is the file.
    TSection& Last = FSections.back();
    if (Lines(Last).empty()) return;
    TLine& Line = LastLine(Last);
    if (Line.Eol == eolNone) Line.Eol = FEol;
    qsizetype From = 0;
    const QByteArrayView Text = Line.Text();
    const qsizetype N = Units(Text);
    while (From < N && IsBlank(Unit(Text, From))) ++From;
    if (From < N) Detach(Last).push_back(NewLine(QByteArray()));
}

QString TIniDocument::WriteValue(TLine& ALine, const QString& AValue) {
    // Keep everything up to the value: the key as the file spells it, "=", blanks.
    const QByteArrayView Text = ALine.Text();
    qsizetype Start, From, To;
    if (!ValueBounds(Text, Start, From, To)) {
        if (QString Why = ValueRefusal(AValue, IsPlainAscii(AValue)); !Why.isEmpty()) return Why;
        // A key without "=": the line keeps its bytes and gains the value.
        const QByteArray Added = FCodec.Encode(u'=' + QuoteValue(AValue));
        char* Begin = Allocate(Text.size() + Added.size());
        std::memcpy(Begin, Text.constData(), static_cast<std::size_t>(Text.size()));
        std::memcpy(Begin + Text.size(), Added.constData(), static_cast<std::size_t>(Added.size()));
        ALine.Data = Begin;
        ALine.Size = static_cast<std::uint32_t>(Text.size() + Added.size());
        return QString();
    }
    const qsizetype Prefix = Start * FCodec.UnitSize();
    QString Quoted;
    const QStringView Stored = StoredForm(AValue, Quoted);  // quotes are plain: as plain as AValue
    const qsizetype Room = Prefix + FCodec.MaxEncodedSize(Stored.size());
    char* Begin = Allocate(Room);
    // Encoded first and checked by the same pass; a refused value's bytes go back.
    bool Plain = false;
    char* End = FCodec.EncodeCheckedInto(Begin + Prefix, Stored, Plain);
    if (QString Why = ValueRefusal(AValue, Plain); !Why.isEmpty()) {
        FArenaUsed -= Room;
        return Why;
    }
    if (ReadsAs(Text, Start, From, To, AValue, Begin + Prefix, End)) {
        FArenaUsed -= Room;  // the line stays as it is
        return QString();
    }
    std::memcpy(Begin, Text.constData(), static_cast<std::size_t>(Prefix));
    FArenaUsed -= Room - (End - Begin);  // give back what was not used
    ALine.Data = Begin;
    ALine.Size = static_cast<std::uint32_t>(End - Begin);
    return QString();
}

bool TIniDocument::ReadsAs(QByteArrayView AText, qsizetype AStart, qsizetype AFrom, qsizetype ATo,
                           const QString& AValue, const char* AEncoded, const char* AEnd) const {
    // A value stored without outer blanks or quotes reads back as its bytes
    // decode, and decoding tells different bytes apart, so comparing bytes is
    // enough; any other form is compared as it reads.
    const bool Plain = AFrom == AStart && ATo == Units(AText);
    return Plain ? SameBytes(AText.sliced(AStart * FCodec.UnitSize()), QByteArrayView(AEncoded, AEnd))
                 : DecodeUnits(AText, AFrom, ATo) == AValue;
}

std::optional<bool> TIniDocument::Holds(const QString& ASection, const QString& AIdent, const QString& AValue) {
    qsizetype Start, From, To;
    const TLine* Line = ValueLine(ASection, AIdent, Start, From, To);
    if (!Line) return std::nullopt;
    // The stored form is encoded into the arena and given straight back.
    QString Quoted;
    const QStringView Stored = StoredForm(AValue, Quoted);
    const qsizetype Room = FCodec.MaxEncodedSize(Stored.size());
    char* Begin = Allocate(Room);
    const bool Same = ReadsAs(Line->Text(), Start, From, To, AValue, Begin, FCodec.EncodeInto(Begin, Stored));
    FArenaUsed -= Room;
    return Same;
}

QString TIniDocument::Write(const QString& ASection, const QString& AIdent, const QString& AValue) {
    // A key the file holds already has a section and a name that could be
    // written, and keeps their bytes: only the value is checked, as it is
    // encoded (see WriteValue), which spares a save of changed values much
    // of its work.
    const int S = SectionIndexOf(ASection);
    const int Line = S >= 0 ? KeyLine(S, AIdent) : -1;
    if (Line >= 0) return WriteValue(Lines(FSections[static_cast<std::size_t>(S)])[static_cast<std::size_t>(Line)], AValue);
    QString Why = Refusal(ASection, AIdent, AValue);
    if (Why.isEmpty()) Why = EncodingRefusal(ASection, AIdent, AValue);
    if (!Why.isEmpty()) return Why;
    return Add(S, ASection, AIdent, AValue);
}

QString TIniDocument::ValueRefusal(const QString& AValue, bool APlain) const {
    // A value of printable ASCII, as most are, passes every check.
    if (APlain) return OddBytesRefusal();
    const QString None;
    QString Why = Refusal(None, None, AValue);
    if (Why.isEmpty()) Why = EncodingRefusal(None, None, AValue);
    return Why;
}

QString TIniDocument::Add(int AIndex, const QString& ASection, const QString& AIdent, const QString& AValue) {
    int S = AIndex;
    if (S < 0) {
        const QString SectionName = TrimBlanks(ASection);
        StartNewSection();
        TSection& Section = FSections.emplace_back();
        Detach(Section).push_back(NewLine(FCodec.Encode(u'[' + SectionName + u']')));
        Section.LastContent = 0;
        S = static_cast<int>(FSections.size()) - 1;
        FSectionIndex.Insert(NameHash(SectionName), S);
    }
    TSection& Section = FSections[static_cast<std::size_t>(S)];
    const QString Ident = TrimBlanks(AIdent);
    // A new key goes after the section's last key, before trailing comments
    // and blanks, so no key line moves.
    const int At = Section.LastContent + 1;
    std::vector<TLine>& Own = Detach(Section);
    TLine& Before = Own[static_cast<std::size_t>(At - 1)];
    if (Before.Eol == eolNone) Before.Eol = FEol;  // it was the file's last line
    TLine New = NewLine(FCodec.Encode(Ident + u'=' + QuoteValue(AValue)));
    New.SetKey(KeepName(Ident));
    Own.insert(Own.begin() + At, New);
    Section.LastContent = At;
    if (Indexed(Section))
        Section.Extra->Keys.Insert(NameHash(New.Key()), At);
    else if (Own.size() > csIndexedLines)
        IndexKeys(Section);
    return QString();
}

void TIniDocument::Erase(const QString& ASection, const QString& AIdent) {
    const int S = SectionIndexOf(ASection);
    if (S < 0) return;
    // The first line of a name carries it: without one, no line has the name.
    // Found by hash, so that a batch of deletions is not a search of the
    // section for each.
    const int First = KeyLine(S, AIdent);
    if (First < 0) return;
    TSection& Section = FSections[static_cast<std::size_t>(S)];
    EraseLine(Section, static_cast<std::size_t>(First));
    // Every later line of the name goes too, the ones a read never sees, so
    // that none of them shows through; only a section that has any is searched.
    if (Section.Shadows) {
        const auto& Shadows = ShadowLines(Section);
        if (const auto Found = Shadows.constFind(MatchedName(AIdent)); Found != Shadows.cend())
            for (const std::uint32_t Line : *Found)
                if (!Lines(Section)[Line].Gone()) EraseLine(Section, Line);
    }
    FCursorSection = -1;
}

const QHash<QString, std::vector<std::uint32_t>>& TIniDocument::ShadowLines(TSection& ASection) {
    if (!ASection.Extra) ASection.Extra = std::make_unique<TSectionExtra>();
    if (!ASection.Extra->ShadowLines) {
        // The key lines that carry no key: those of a name an earlier line has.
        QHash<QString, std::vector<std::uint32_t>> Shadows;
        const std::span<const TLine> All = Lines(ASection);
        for (std::size_t I = 1; I < All.size(); ++I) {
            qsizetype From = 0, To = 0;
            if (All[I].Gone() || !All[I].Key().isNull() || Classify(All[I].Text(), From, To) != lkKey) continue;
            Shadows[MatchedName(DecodeUnits(All[I].Text(), From, To))].push_back(static_cast<std::uint32_t>(I));
        }
        ASection.Extra->ShadowLines = std::move(Shadows);
    }
    return *ASection.Extra->ShadowLines;
}

void TIniDocument::EraseLine(TSection& ASection, std::size_t AIndex) {
    const std::span<TLine> All = Lines(ASection);
    All[AIndex] = TLine();
    FScattered = true;  // Serialize drops the line
    if (static_cast<int>(AIndex) != ASection.LastContent) return;
    // New keys go after the last content line left: past blanks, comments
    // and erased lines back to it.
    int Line = ASection.LastContent - 1;
    for (qsizetype From = 0, To = 0; Line >= 0; --Line)
        if (Classify(All[static_cast<std::size_t>(Line)].Text(), From, To) != lkBlank) break;
    ASection.LastContent = Line;
}

TIniDocument::TLine& TIniDocument::LastLine(TSection& ASection) {
    // A section's header is never erased; the part before the first section
    // has no keys to erase.
    const std::span<TLine> All = Lines(ASection);
    std::size_t I = All.size() - 1;
    while (I > 0 && All[I].Gone()) --I;
    return All[I];
}

void TIniDocument::DropGoneLines(TSection& ASection, std::vector<TLine>& AFlat, std::size_t AFirst) {
    const auto Begin = AFlat.begin() + static_cast<std::ptrdiff_t>(AFirst);
    const auto Gone = [](const TLine& ALine) { return ALine.Gone(); };
    if (std::none_of(Begin, AFlat.end(), Gone)) return;
    if (ASection.LastContent > 0)
        ASection.LastContent -= static_cast<int>(std::count_if(Begin, Begin + ASection.LastContent, Gone));
    AFlat.erase(std::remove_if(Begin, AFlat.end(), Gone), AFlat.end());
    FCursorSection = -1;
    if (!Indexed(ASection)) return;
    TNameTable& Keys = ASection.Extra->Keys;
    Keys.Clear();
    Keys.Reserve(AFlat.size() - AFirst);
    for (std::size_t I = AFirst; I < AFlat.size(); ++I)
        if (!AFlat[I].Key().isNull()) Keys.Insert(NameHash(AFlat[I].Key()), static_cast<int>(I - AFirst));
}

void TIniDocument::EraseSection(const QString& ASection) {
    const QString Name = TrimBlanks(ASection);
    if (SectionIndexOf(Name) < 0) return;
    // Every section of the name goes, later ones a read never sees included.
    // Their lines stay in FLines, unused, until the next Serialize.
    std::vector<TSection> Kept;
    Kept.reserve(FSections.size());
    Kept.push_back(std::move(FSections[0]));
    for (std::size_t S = 1; S < FSections.size(); ++S)
        if (!SameName(HeaderName(FSections[S]), Name)) Kept.push_back(std::move(FSections[S]));
    FSections = std::move(Kept);
    FScattered = true;
    FSectionIndex.Clear();
    FSectionIndex.Reserve(FSections.size());
    for (std::size_t S = 1; S < FSections.size(); ++S) {
        const QString Other = HeaderName(FSections[S]);
        const std::size_t Hash = NameHash(Other);
        auto Same = [&](int AIndex) { return SameName(HeaderName(FSections[static_cast<std::size_t>(AIndex)]), Other); };
        if (FSectionIndex.Find(Hash, Same) < 0) FSectionIndex.Insert(Hash, static_cast<int>(S));
    }
    FLastSection.clear();
    FLastSectionIndex = -1;
    FCursorSection = -1;
}

QStringView TrimmedName(QStringView AName) { return TrimmedBlanks(AName); }

bool SameTrimmedName(QStringView A, QStringView B) { return SameName(TrimmedBlanks(A), TrimmedBlanks(B)); }

}  // namespace velkor::ini
