// Arbitrary file bytes, then one write of an arbitrary section, key and value:
// either refused with the file unchanged, or the value reads back exactly and
// no line but the one written (or the one added) changed.
#include <cstdlib>

#include "IniDocument.h"

using namespace velkor::ini;

namespace {

// The input: file bytes, then section, key and value, separated by 0xFF 0x00.
QList<QByteArray> Split(const QByteArray& AInput) {
    QList<QByteArray> Parts;
    qsizetype From = 0;
    for (int K = 0; K < 3; ++K) {
        const qsizetype At = AInput.indexOf(QByteArray("\xFF\x00", 2), From);
        if (At < 0) break;
        Parts.append(AInput.mid(From, At - From));
        From = At + 2;
    }
    Parts.append(AInput.mid(From));
    while (Parts.size() < 4) Parts.prepend(QByteArray());
    return Parts;
}

bool IsBreak(const TIniCodec& ACodec, const QByteArray& ABytes, qsizetype AUnit) {
    const char16_t C = ACodec.UnitAt(ABytes.constData(), AUnit);
    return C == u'\n' || C == u'\r';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* AData, size_t ASize) {
    const QList<QByteArray> Parts = Split(QByteArray(reinterpret_cast<const char*>(AData), static_cast<qsizetype>(ASize)));
    const QByteArray& Before = Parts[0];
    const QString Section = QString::fromUtf8(Parts[1]), Key = QString::fromUtf8(Parts[2]);
    const QString Value = QString::fromUtf8(Parts[3]);

    TIniDocument Doc = TIniDocument::Parse(Before);
    const TIniDocument Original = TIniDocument::Parse(Before);
    if (!Doc.Write(Section, Key, Value).isEmpty()) {  // refused: nothing changed
        if (Doc.Serialize() != Before) std::abort();
        return 0;
    }
    const QByteArray After = Doc.Serialize();
    if (!Doc.EncodingShift(After).isEmpty()) return 0;  // refused as a whole

    // It reads back exactly, from the bytes as well as from memory.
    const TIniDocument Reread = TIniDocument::Parse(After);
    const std::optional<QString> Stored = Reread.Find(Section, Key);
    if (!Stored || *Stored != Value) std::abort();
    // Every other key reads as it did.
    for (const QString& S : Original.SectionNames())
        for (const QString& K : Original.KeyNames(S)) {
            const std::optional<QString> Now = Reread.Find(S, K);
            if (Now != Original.Find(S, K) && Now != Value) std::abort();
        }

    // Only one place changed, and the old text there holds no line break: one
    // value replaced, or lines added with nothing else disturbed.
    const TIniCodec Codec = TIniCodec::Detect(Before);
    const int Unit = Codec.UnitSize();
    qsizetype Prefix = 0;
    const qsizetype Shorter = std::min(Before.size(), After.size());
    while (Prefix < Shorter && Before[Prefix] == After[Prefix]) ++Prefix;
    Prefix -= Prefix % Unit;
    qsizetype Suffix = 0;
    while (Suffix < Shorter - Prefix && Before[Before.size() - 1 - Suffix] == After[After.size() - 1 - Suffix]) ++Suffix;
    Suffix -= Suffix % Unit;
    const qsizetype BomSize = Codec.Bom().size();
    const QByteArray Body = Before.mid(BomSize);
    for (qsizetype B = Prefix; B < Before.size() - Suffix; B += Unit)
        if (B >= BomSize && B - BomSize + Unit <= Body.size() && IsBreak(Codec, Body, (B - BomSize) / Unit)) std::abort();
    return 0;
}
