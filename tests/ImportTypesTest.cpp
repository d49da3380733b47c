// Every type a QSettings program stores, taken over: each value either in
// the stored form the docs give, or left out with its reason, never as an
// empty value; the program's own migration; an import that never
// overwrites; a source that is no regular file.
#include <QProcess>
#include <QRectF>
#include <QSettings>
#include <QUuid>
#include <future>
#include <sys/stat.h>
#include <velkor/ImportQSettings.h>
#include <velkor/StoredValues.h>

#include "TestSupport.h"

namespace velkortest {
Q_NAMESPACE
// An enumeration and flags as a program declares them for its settings.
enum class Shade { Light, Dark, System };
Q_ENUM_NS(Shade)
enum Part { Title = 1, Status = 2, Ruler = 4 };
Q_DECLARE_FLAGS(Parts, Part)
Q_FLAG_NS(Parts)
}  // namespace velkortest

namespace {

using namespace velkor;

// One key as the program wrote it: the text it imports as, or, where
// Stored is empty and Why is not, the reason it is left out.
struct TTyped {
    const char* Key;
    QVariant Written;
    QString Stored;
    QString Why = QString();
};

// Each name written by the enum and flags above, and the same name made
// unknown: a program that never registered the type reads it.
const std::pair<QByteArray, QByteArray> csUnknown[] = {{"velkortest::Shade", "velkortest::Xhade"},
                                                       {"velkortest::Parts", "velkortest::Xarts"}};

std::vector<TTyped> Typed() {
    const QByteArray Binary("\x01\x00\xff\xfe geometry", 14);
    return {
        {"T/Invalid", QVariant(), ""},
        {"T/NoItems", QStringList{}, ""},
        {"T/Text", "x", "x"},
        {"T/Bytes", QByteArray("text"), "text"},
        {"T/Binary", Binary, "@base64:" + QString::fromLatin1(Binary.toBase64())},
        {"T/Items", QStringList{"a", "b"}, "a,b"},
        {"T/Mixed", QVariantList{QSize(1, 2), 3, "x"}, "1\\,2,3,x"},
        {"T/Map", QVariantMap{{"a", 1}}, "", "a QVariantMap has no stored form of one key; a migration function can split it"},
        {"T/Hash", QVariantHash{{"a", 1}}, "", "a QVariantHash has no stored form of one key; a migration function can split it"},
        {"T/Bool", true, "true"},
        {"T/Int", -7, "-7"},
        {"T/UInt", 4000000000u, "4000000000"},
        {"T/Long", qint64(-9000000000), "-9000000000"},
        {"T/ULong", quint64(18000000000000000000ull), "18000000000000000000"},
        {"T/Short", QVariant::fromValue(short(-5)), "-5"},
        {"T/Double", 0.1, "0.1"},
        {"T/Float", 0.5f, "0.5"},
        {"T/Char", QChar(u'é'), QString::fromUtf8("é")},
        {"T/Color", QColor(1, 2, 3), "#010203"},
        {"T/Date", QDate(2024, 1, 2), "2024-01-02"},
        {"T/Time", QTime(1, 2, 3), "01:02:03"},
        {"T/Url", QUrl("file:///tmp/a"), "file:///tmp/a"},
        {"T/Keys", QKeySequence("Ctrl+K"), "Ctrl+K"},
        {"T/Size", QSize(800, 600), "800,600"},
        {"T/SizeF", QSizeF(1.5, 2), "1.5,2"},
        {"T/Point", QPoint(-3, 4), "-3,4"},
        {"T/PointF", QPointF(0.25, -1), "0.25,-1"},
        {"T/Rect", QRect(10, 20, 640, 480), "10,20,640,480"},
        {"T/RectF", QRectF(0.5, 1, 2, 3.5), "0.5,1,2,3.5"},
        {"T/Enum", QVariant::fromValue(velkortest::Shade::System), "2"},
        {"T/Flags", QVariant::fromValue(velkortest::Parts(velkortest::Title | velkortest::Ruler)), "5"},
        {"T/Uuid", QUuid("{67c8770b-44f1-410a-ab9a-f9b5446f13ee}"), "", "a value of type QUuid has no stored form"},
        // Written as the enum and flags, then renamed in the file (below).
        {"U/Enum", QVariant::fromValue(velkortest::Shade::Dark), "",
         "a value of type velkortest::Xhade, which QSettings cannot decode in this program: register the type before "
         "the import"},
        {"U/Flags", QVariant::fromValue(velkortest::Parts(velkortest::Status)), "",
         "a value of type velkortest::Xarts, which QSettings cannot decode in this program: register the type before "
         "the import"},
        {"U/List", QVariantList{"a", QVariant::fromValue(velkortest::Shade::Dark)}, "",
         "a list with an item QSettings could not decode"},
    };
}

class ImportTypesTest : public ScratchFolder {
protected:
    // A file as a QSettings program wrote it; with ARename, the types in its
    // group U renamed to types this program does not know.
    QString Source(const std::vector<std::pair<QString, QVariant>>& AValues, bool ARename = false) {
        {
            QSettings Program(Path("written.conf"), QSettings::IniFormat);
            for (const auto& [Key, Value] : AValues) Program.setValue(Key, Value);
        }
        QByteArray Bytes = ReadBytes(Path("written.conf"));
        if (ARename) {
            const qsizetype U = Bytes.indexOf("[U]\n");
            EXPECT_GE(U, 0);
            QByteArray Tail = Bytes.mid(U);
            for (const auto& [Known, Unknown] : csUnknown) Tail.replace(Known, Unknown);
            Bytes = Bytes.left(U) + Tail;
        }
        WriteBytes(Path("app.conf"), Bytes);
        return Path("app.conf");
    }
};

TEST_F(ImportTypesTest, EveryTypeImportsAsDocumentedOrIsLeftOutWithItsReasonNeverEmpty) {
    std::vector<std::pair<QString, QVariant>> Values;
    for (const TTyped& T : Typed()) Values.emplace_back(T.Key, T.Written);
    const QString From = Source(Values, true);
    TIniFile Ini(Path("settings.ini"));
    const TImportResult Result = ImportQSettings(From, Ini);

    QStringList Why;
    int Imported = 0;
    for (const TTyped& T : Typed()) {
        const QString Key = QString::fromLatin1(T.Key);
        const std::optional<QString> Stored = Ini.ReadValue(Key.section('/', 0, 0), Key.section('/', 1));
        if (T.Why.isEmpty()) {
            ++Imported;
            EXPECT_EQ(Stored.value_or("<missing>"), T.Stored) << T.Key;
        } else {
            Why << Key + ": " + T.Why;
            EXPECT_FALSE(Stored) << T.Key << " = " << Stored->toStdString();
        }
    }
    EXPECT_EQ(Result.Imported, Imported);
    EXPECT_EQ(Result.Kept, 0);
    QStringList Skipped = Result.Skipped;
    Skipped.sort();
    Why.sort();
    EXPECT_EQ(Skipped, Why);
}

TEST(StoredValues, SizesPointsRectsAndBytesReadBackAndOtherTextDoesNot) {
    using namespace velkor::values;
    EXPECT_EQ(ReadSize(SizeText(QSize(800, 600)))->toSize(), QSize(800, 600));
    EXPECT_EQ(ReadPoint(PointText(QPointF(-0.1, 1e300))), QPointF(-0.1, 1e300));
    EXPECT_EQ(ReadRect(RectText(QRect(-5, 6, 7, 8)))->toRect(), QRect(-5, 6, 7, 8));
    EXPECT_EQ(ReadRect(" 1, 2 ,3,4"), QRectF(1, 2, 3, 4));
    for (const char* Bad : {"", "1", "1,2,3", "1;2", "a,b", "inf,1", "nan,2", "1,,2", "1,2,"})
        EXPECT_FALSE(ReadSize(Bad) || ReadPoint(Bad)) << Bad;
    EXPECT_FALSE(ReadRect("1,2,3"));
    EXPECT_FALSE(ReadRect("1,2,3,4,5"));

    const QByteArray Binary("\0\x01\xff=", 4);
    EXPECT_EQ(BytesText(Binary), "@base64:AAH/PQ==");
    EXPECT_EQ(values::ReadBytes(BytesText(Binary)), Binary);
    EXPECT_EQ(values::ReadBytes(BytesText(QByteArray())), QByteArray());
    // Bytes stored as text read back as its UTF-8.
    EXPECT_EQ(values::ReadBytes(QString::fromUtf8("é,x")), QByteArray("\xC3\xA9,x"));
    EXPECT_FALSE(values::ReadBytes("@base64:*not*"));
    EXPECT_FALSE(values::ReadBytes(QString::fromUtf8("@base64:AAé=")));
}

TEST_F(ImportTypesTest, TheProgramsMigrationRenamesSplitsConvertsAndLeavesOut) {
    const QString From = Source({{"Old/Name", "me"},
                                 {"Window/Geometry", QRect(1, 2, 300, 200)},
                                 {"Main/Mode", "dark"},
                                 {"Legacy", 1},
                                 {"Main/Kept", "as is"},
                                 {"Main/Zed", "x"}});
    TIniFile Ini(Path("settings.ini"));
    QStringList Asked;
    const TImportResult Result = ImportQSettings(From, Ini, [&Asked](const TQSettingsKey& AKey) -> QList<TQSettingsKey> {
        Asked << AKey.Path;
        if (AKey.Path == "Old/Name") return {{"Main/Name", AKey.Value}};
        if (AKey.Path == "Window/Geometry") {
            const QRect Rect = AKey.Value.toRect();
            return {{"Window/Position", Rect.topLeft()}, {"Window/Size", Rect.size()}};
        }
        if (AKey.Path == "Main/Mode") return {{AKey.Path, AKey.Value.toString() == "dark" ? 1 : 0}};
        if (AKey.Path == "Legacy") return {};
        if (AKey.Path == "Main/Zed") return {{"Main/kept", AKey.Value}};  // the same key as Main/Kept
        return {AKey};
    });
    Asked.sort();
    EXPECT_EQ(Asked, QStringList({"Legacy", "Main/Kept", "Main/Mode", "Main/Zed", "Old/Name", "Window/Geometry"}));
    EXPECT_EQ(Result.Imported, 5);
    EXPECT_EQ(Result.Skipped,
              QStringList{"Main/kept: QSettings' key \"Main/kept\" is the same key to Velkor as \"Main/Kept\", which is kept"});
    EXPECT_EQ(Ini.ReadSections(), QStringList({"Main", "Window"}));
    EXPECT_EQ(Ini.ReadString("Main", "Name", ""), "me");
    EXPECT_EQ(Ini.ReadString("Main", "Mode", ""), "1");
    EXPECT_EQ(Ini.ReadString("Main", "Kept", ""), "as is");
    EXPECT_EQ(Ini.ReadString("Window", "Position", ""), "1,2");
    EXPECT_EQ(Ini.ReadString("Window", "Size", ""), "300,200");
}

// Another program writes one key the import has already found missing,
// while the import goes on: its value stays, and counts as kept.
TEST_F(ImportTypesTest, AValueAnotherProgramWritesDuringTheImportIsKept) {
    constexpr int csKeys = 3000;
    std::vector<std::pair<QString, QVariant>> Values;
    for (int I = 0; I < csKeys; ++I) Values.emplace_back(QStringLiteral("Main/Key%1").arg(I), QStringLiteral("old %1").arg(I));
    const QString From = Source(Values);
    const QString Target = Path("settings.ini");
    TIniFile Ini(Target);
    bool Written = false;
    const TImportResult Result = ImportQSettings(From, Ini, [&](const TQSettingsKey& AKey) -> QList<TQSettingsKey> {
        // Late in the import, long after Key1500 was read.
        if (AKey.Path == QStringLiteral("Main/Key%1").arg(csKeys * 9 / 10)) {
            QProcess Other;
            Other.start(VELKOR_INI_HELPER, {"write-burst", Target, "Key1500", "1"});
            Written = Other.waitForFinished(30000) && Other.exitCode() == 0;
        }
        return {AKey};
    });
    ASSERT_TRUE(Written);
    EXPECT_EQ(Ini.ReadString("Main", "Key1500", ""), "1");
    EXPECT_EQ(Ini.ReadString("Main", "Key1499", ""), "old 1499");
    EXPECT_EQ(Result.Kept, 1);
    EXPECT_EQ(Result.Imported, csKeys - 1);
    EXPECT_TRUE(Result.Skipped.isEmpty()) << Result.Skipped.join('\n').toStdString();
}

// A FIFO would keep QSettings waiting for a writer for ever, a device
// would never end: each is refused at once, by name.
TEST_F(ImportTypesTest, ASourceThatIsNoRegularFileIsRefusedAtOnce) {
    const QString Fifo = Path("app.conf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
    for (const QString& From : {Fifo, QStringLiteral("/dev/zero")}) {
        TIniFile Ini(Path("settings.ini"));
        auto Import = std::async(std::launch::async, [&] {
            try {
                ImportQSettings(From, Ini);
            } catch (const EIniFileException& E) {
                return E;
            }
            return EIniFileException("no exception");
        });
        if (Import.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Let a reader of the FIFO go, so that the test ends.
            QFile Writer(Fifo);
            Writer.open(QIODevice::WriteOnly);
            Writer.close();
            FAIL() << From.toStdString() << " was not refused at once";
        }
        const EIniFileException E = Import.get();
        EXPECT_EQ(E.Message(), "Unable to read " + From + ": not a regular file");
        EXPECT_EQ(E.Kind(), ieNotRegular);
        EXPECT_FALSE(QFileInfo::exists(Path("settings.ini")));
    }
}

}  // namespace

#include "ImportTypesTest.moc"
