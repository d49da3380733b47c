#include "LocalPath.h"

#include <QRegularExpression>
#include <QUrl>

#include "IniNames.h"

namespace velkor::quick {

namespace {

// A local path the engine takes as a file's name (no NUL, for one).
std::optional<QString> Checked(const QString& APath, QString& AWhy) {
    AWhy = ini::FileNameRefusal(APath);
    if (!AWhy.isEmpty()) return std::nullopt;
    return APath;
}

}  // namespace

std::optional<QString> LocalPathOf(const QString& AText, QString& AWhy) {
    if (AText.isEmpty()) {
        AWhy = QStringLiteral("it is empty");
        return std::nullopt;
    }
    if (AText.startsWith(u':')) {
        AWhy = QStringLiteral("it names a Qt resource, which cannot be written");
        return std::nullopt;
    }
    // A path may hold a colon, but where one ends a leading word that could
    // be a URL's scheme, the text is taken for a URL.
    static const QRegularExpression csScheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch Scheme = csScheme.match(AText);
    if (!Scheme.hasMatch()) return Checked(AText, AWhy);
    const QString Name = Scheme.captured(1).toLower();
    if (Name.size() == 1) {
        AWhy = QStringLiteral("it is a Windows drive path, not a path of this system");
        return std::nullopt;
    }
    if (Name == QLatin1String("qrc")) {
        AWhy = QStringLiteral("it names a Qt resource, which cannot be written");
        return std::nullopt;
    }
    if (Name != QLatin1String("file")) {
        AWhy = QStringLiteral("it is a %1: URL, not a local file").arg(Name);
        return std::nullopt;
    }
    const QUrl Url(AText, QUrl::StrictMode);
    if (!Url.isValid() || Url.hasQuery() || Url.hasFragment()) {
        AWhy = QStringLiteral("it is not a file: URL of a file");
        return std::nullopt;
    }
    if (!Url.host().isEmpty() && Url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) {
        AWhy = QStringLiteral("it names a file on the host \"%1\", not on this machine").arg(Url.host());
        return std::nullopt;
    }
    const QString Path = Url.path(QUrl::FullyDecoded);
    if (!Path.startsWith(u'/')) {
        AWhy = QStringLiteral("a file: URL needs an absolute path");
        return std::nullopt;
    }
    return Checked(Path, AWhy);
}

}  // namespace velkor::quick
