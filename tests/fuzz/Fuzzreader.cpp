// Any bytes parse; serializing an unchanged file gives back exactly those bytes;
// reads of names taken from the input never crash.
#include <cstdlib>

#include "IniDocument.h"

using namespace velkor::ini;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* AData, size_t ASize) {
    const QByteArray Bytes(reinterpret_cast<const char*>(AData), static_cast<qsizetype>(ASize));
    TIniDocument Doc = TIniDocument::Parse(Bytes);
    // Names from the input itself, so that some of them exist.
    const QString Text = QString::fromUtf8(Bytes);
    const QStringList Parts = Text.split(QChar(u'\n'));
    for (qsizetype I = 0; I + 1 < Parts.size() && I < 16; ++I) {
        (void)Doc.Find(Parts[I].section(u']', 0, 0).mid(1), Parts[I + 1].section(u'=', 0, 0));
        (void)Doc.Find(Parts[I], Parts[I + 1]);
    }
    if (Doc.Serialize() != Bytes) std::abort();  // an unchanged file must stay byte for byte
    return 0;
}
