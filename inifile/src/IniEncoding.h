#pragma once
// Character encodings a settings file may be stored in, detected from its bytes
// and kept when it is written back.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace velkor::ini {

enum class TIniEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Windows1252 };

class TIniCodec {
public:
    explicit TIniCodec(TIniEncoding AEncoding = TIniEncoding::Utf8) : FEncoding(AEncoding) {}

    // Byte order mark first; otherwise UTF-8 when the bytes are valid UTF-8, else
    // Windows-1252, which can decode anything.
    static TIniCodec Detect(const QByteArray& ABytes);

    TIniEncoding Encoding() const { return FEncoding; }
    // A view of static bytes: asked for by every check of a write.
    QByteArrayView Bom() const;
    // Bytes per code unit: 2 for UTF-16, else 1.
    int UnitSize() const { return FEncoding == TIniEncoding::Utf16LE || FEncoding == TIniEncoding::Utf16BE ? 2 : 1; }
    // The code unit at AIndex (counted in units) of AData.
    char16_t UnitAt(const char* AData, qsizetype AIndex) const {
        if (FEncoding != TIniEncoding::Utf16LE && FEncoding != TIniEncoding::Utf16BE)
            return static_cast<unsigned char>(AData[AIndex]);
        return Utf16UnitAt(AData, AIndex);
    }

    QString Decode(const char* AData, qsizetype ASize) const;
    // Only for text that CanEncode accepts.
    QByteArray Encode(const QString& AText) const;
    // Encodes AText at AOut, which has room for MaxEncodedSize(AText.size())
    // bytes; returns the end. Only for text that CanEncode accepts.
    char* EncodeInto(char* AOut, QStringView AText) const;
    // The same for any text, whose bytes are thrown away unless APlain is
    // set: whether AText passes IsPlainAscii (TextScan.h), found in the same
    // pass where the encoding allows.
    char* EncodeCheckedInto(char* AOut, QStringView AText, bool& APlain) const;
    qsizetype MaxEncodedSize(qsizetype AUnits) const { return AUnits * (UnitSize() == 2 ? 2 : 3); }
    // False when some character would be lost or replaced.
    bool CanEncode(const QString& AText) const;

private:
    char16_t Utf16UnitAt(const char* AData, qsizetype AIndex) const;

    TIniEncoding FEncoding;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const char* AData, qsizetype ASize);

}  // namespace velkor::ini
