// A QSettings file, as a QSettings program wrote it, taken over once: every
// key shows in Velkor's controls, and in the class generated from their form,
// as the QSettings program showed it; what cannot be taken over is reported.
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSpinBox>
#include <sys/stat.h>
#include <unistd.h>
#include <velkor/ImportQSettings.h>

#include "ImportedSettings.h"
#include "TestSupport.h"
#include "ui_Imported.h"
#include <velkor/uVelkor.h>

namespace {

// One key as the QSettings program wrote it, where the import puts it and
// the text it stores there.
struct TCase {
    // The path as handed to QSettings::setValue. The import takes the part before the first slash
    // as the section, so "Editor/Font/Size" becomes key Font/Size in section Editor, and a path
    // without a slash, such as TopLevel, goes to section General.
    QString QsKey;
    // Kept as a typed variant, so that QSettings picks its own encoding for a colour, font or
    // date, just as it would in a real program.
    QVariant Written;
    QString Section;
    QString Key;
    // The text ReadValue gives back, which can differ from the bytes in the file: Blanks is quoted
    // there, but not here.
    QString Stored;
};

// One font serves as both the written value and the source of the expected text in the Main/Face
// row, so the two cannot drift apart.
const QFont& Face() {
    static const QFont Font(QStringLiteral("DejaVu Sans"), 11, QFont::Bold, true);
    return Font;
}

// Every value kind a QSettings program keeps, each read in the end by a
// control of the form or of the dialog below.
std::vector<TCase> Imported() {
    // The number of rows is also the expected count of imported keys and of bound controls, so a
    // new row needs a control in the form or one added in code. Some stored forms depend on the
    // value: a backslash stays single in Main/Backslash, but is doubled in Main/Lines, where line
    // breaks are stored as \n and \r. A comma inside a list item becomes "\,", and alpha leads a
    // colour only when it is not opaque: #78123456 against #123456.
    return {
        {"Main/Name", "A", "Main", "Name", "A"},
        {"Main/Plain", "hello world", "Main", "Plain", "hello world"},
        {"Main/Comma", "a, b", "Main", "Comma", "a, b"},
        {"Main/Quoted", "say \"hi\"", "Main", "Quoted", "say \"hi\""},
        {"Main/Backslash", "C:\\dir\\n", "Main", "Backslash", "C:\\dir\\n"},
        {"Main/Blanks", "  padded\t ", "Main", "Blanks", "  padded\t "},
        {"Main/Unicode", QString::fromUtf8("é 日本"), "Main", "Unicode", QString::fromUtf8("é 日本")},
        {"Main/Empty", "", "Main", "Empty", ""},
        {"Main/Digits", "0042", "Main", "Digits", "0042"},
        {"Main/Bytes", QByteArray("bytes, \xC3\xA9"), "Main", "Bytes", QString::fromUtf8("bytes, é")},
        {"Main/Family", "DejaVu Sans", "Main", "Family", "DejaVu Sans"},
        {"Main/Lines", "one\ntwo\r\nthree \\n", "Main", "Lines", "one\\ntwo\\r\\nthree \\\\n"},
        {"Main/Count", -12345, "Main", "Count", "-12345"},
        {"Main/Ratio", 2.5, "Main", "Ratio", "2.5"},
        {"Main/Enabled", true, "Main", "Enabled", "true"},
        {"Main/Verbose", false, "Main", "Verbose", "false"},
        {"Main/Recent", QStringList{"a", "b,c", "say \"x\""}, "Main", "Recent", "a,b\\,c,say \"x\""},
        {"Main/NoTags", QStringList{}, "Main", "NoTags", ""},
        {"Main/OneTag", QStringList{"only"}, "Main", "OneTag", "only"},
        {"Main/Ink", QColor(0x12, 0x34, 0x56), "Main", "Ink", "#123456"},
        {"Main/Glass", QColor(0x12, 0x34, 0x56, 0x78), "Main", "Glass", "#78123456"},
        {"Main/Face", Face(), "Main", "Face", Face().toString()},
        {"Main/Query", "select *\nfrom t\\n", "Main", "Query", "select *\\nfrom t\\\\n"},
        {"Main/Start", QDate(2024, 2, 29), "Main", "Start", "2024-02-29"},
        {"Main/Alarm", QTime(12, 34, 56, 789), "Main", "Alarm", "12:34:56"},
        {"Main/Last", QDateTime(QDate(2024, 2, 29), QTime(1, 2, 3, 4)), "Main", "Last", "2024-02-29T01:02:03"},
        {"Main/Home", QUrl("https://example.org/a b?x=1"), "Main", "Home", "https://example.org/a b?x=1"},
        {"Main/Save", QKeySequence("Ctrl+Shift+S"), "Main", "Save", "Ctrl+Shift+S"},
        {"TopLevel", "top", "General", "TopLevel", "top"},
        {"General/inner", 7, "General", "inner", "7"},
        // Names no generated class could take: bound in code.
        {"Main/key with spaces", "spaced", "Main", "key with spaces", "spaced"},
        {"Main/100%", "percent", "Main", "100%", "percent"},
        {QString::fromUtf8("Main/clé"), "accent", "Main", QString::fromUtf8("clé"), "accent"},
        {QString::fromUtf8("Grüße/Wert"), QString::fromUtf8("grüß"), QString::fromUtf8("Grüße"), "Wert",
         QString::fromUtf8("grüß")},
        {"Editor/Font/Size", 12, "Editor", "Font/Size", "12"},
    };
}

// Keys the import leaves out, and what it says of each.
struct TLeftOut {
    // Two of these paths clash with rows of Imported(), from which they differ in letter case or
    // in the implied General section; the others hold something the target file cannot store.
    QString QsKey;
    QVariant Written;
    // The whole report, compared word for word with an item of Result.Skipped. It begins with the
    // section and key as Velkor would name them, which is why the path "inner" is reported as
    // General/inner.
    QString Entry;
};

std::vector<TLeftOut> LeftOut() {
    // Main/name and inner are refused only because Main/Name and General/inner are in the same
    // source, so those two rows of Imported() must stay as long as these do.
    return {
        {"Main/Nul", QString("a") + QChar(0) + "b", "Main/Nul: the text holds a NUL character"},
        {"Main/name", "b", "Main/name: QSettings' key \"Main/name\" is the same key to Velkor as \"Main/Name\", which is kept"},
        {"inner", 8, "General/inner: QSettings' key \"inner\" is the same key to Velkor as \"General/inner\", which is kept"},
        {"Bad]Section/k", 1, "Bad]Section/k: the section name contains ']'"},
        {"Main/k=eq", 1, "Main/k=eq: the key contains '='"},
        {"Main/[k", 1, "Main/[k: the key starts with '['"},
        {"Main/;k", 1, "Main/;k: the key starts with ';'"},
        {"Main/two\nlines", 1, "Main/two\nlines: the key contains a line break"},
    };
}

// Takes a copy, so the caller's list keeps its order; used where a test cares about which reports
// came, not about their sequence.
QStringList Sorted(QStringList AList) {
    AList.sort();
    return AList;
}

// The value a control shows, as a variant of its own type.
QVariant Shown(const QWidget* ACtrl) {
    if (const auto* Edit = qobject_cast<const QLineEdit*>(ACtrl)) return Edit->text();
    if (const auto* Text = qobject_cast<const QPlainTextEdit*>(ACtrl)) return Text->toPlainText();
    // The user property of a QListWidget is its current row, so the items have to be collected one
    // by one.
    if (const auto* List = qobject_cast<const QListWidget*>(ACtrl)) {
        QStringList Items;
        for (int I = 0; I < List->count(); ++I) Items << List->item(I)->text();
        return Items;
    }
    if (const auto* Keys = qobject_cast<const QKeySequenceEdit*>(ACtrl)) return Keys->keySequence();
    // Spin boxes, check boxes, date and time edits and the like publish their value as the user
    // property of their class, which spares a branch for each.
    return ACtrl->metaObject()->userProperty().read(ACtrl);
}

// What the QSettings program's control of the same kind showed for the
// value as QSettings reads it back.
QVariant ShownByQSettings(const QWidget* ACtrl, const QVariant& AValue) {
    if (qobject_cast<const QPlainTextEdit*>(ACtrl)) {
        // A real editor does the conversion, so its own treatment of line breaks is part of the
        // expected value: "two\r\nthree" comes back with a single \n.
        QPlainTextEdit Edit;
        Edit.setPlainText(AValue.toString());
        return Edit.toPlainText();
    }
    // QSettings gives a list of one item back as a plain string; toStringList makes "only" a
    // one-item list again.
    if (qobject_cast<const QListWidget*>(ACtrl)) return AValue.toStringList();
    if (qobject_cast<const QKeySequenceEdit*>(ACtrl)) return QKeySequence(AValue.toString());
    // The control's own type decides the conversion, because most values come back from an INI
    // file as strings: "-12345" has to become an int before it can equal what a spin box shows.
    const QMetaType Type = ACtrl->metaObject()->userProperty().metaType();
    // The stored form keeps whole seconds.
    if (Type.id() == QMetaType::QTime) return AValue.toTime().addMSecs(-AValue.toTime().msec());
    // Taking off the value's own milliseconds leaves the whole second: 01:02:03.004 less 4 ms is
    // 01:02:03.000, as 12:34:56.789 less 789 ms is 12:34:56.000 for a time.
    if (Type.id() == QMetaType::QDateTime) return AValue.toDateTime().addMSecs(-AValue.toDateTime().time().msec());
    // An empty list comes back from QSettings as an invalid variant. toStringList turns that into
    // an empty list, where the convert() below would fail.
    if (Type.id() == QMetaType::QStringList) return AValue.toStringList();
    // convert() changes the variant in place, so it works on a copy.
    QVariant Value = AValue;
    EXPECT_TRUE(Value.convert(Type)) << AValue.toString().toStdString();
    return Value;
}

std::string Text(const QVariant& AValue) {
    // Text for failure messages. The bar keeps item borders visible where an item holds a comma:
    // "a" and "b,c" print as a|b,c.
    if (AValue.metaType().id() == QMetaType::QStringList) return AValue.toStringList().join("|").toStdString();
    if (AValue.metaType().id() == QMetaType::QFont) return AValue.value<QFont>().toString().toStdString();
    return AValue.toString().toStdString();
}

// Supplies the source files: Source writes any list of keys, and EveryCase passes it both tables
// at once, so that refused keys sit among those that import. Entries gives the reports to expect
// for the refused ones.
class ImportQSettingsTest : public ScratchFolder {
protected:
    // The file a QSettings program left: written there, and copied, so that
    // QSettings reads it from disk rather than from what it keeps of its own
    // writes.
    QString Source(const std::vector<std::pair<QString, QVariant>>& AValues) {
        {
            // The inner block matters: QSettings writes pending values out when it is destroyed,
            // and the copy below must not be made before that.
            QSettings Program(Path("written.conf"), QSettings::IniFormat);
            for (const auto& [Key, Value] : AValues) Program.setValue(Key, Value);
        }
        WriteBytes(Path("app.conf"), ReadBytes(Path("written.conf")));
        return Path("app.conf");
    }

    QString EveryCase() {
        std::vector<std::pair<QString, QVariant>> Values;
        for (const TCase& C : Imported()) Values.emplace_back(C.QsKey, C.Written);
        for (const TLeftOut& L : LeftOut()) Values.emplace_back(L.QsKey, L.Written);
        return Source(Values);
    }

    QStringList Entries() {
        QStringList All;
        for (const TLeftOut& L : LeftOut()) All << L.Entry;
        return All;
    }
};

// Follows the same rows through three stages: the text stored in settings.ini, the values bound
// controls show next to those QSettings reads from the source, and the getters of the generated
// class.
TEST_F(ImportQSettingsTest, EveryKeyShowsAsTheQSettingsProgramShowedIt) {
    const QString From = EveryCase();
    const QByteArray SourceBytes = ReadBytes(From);
    TIniFile Ini(Path("settings.ini"));
    const TImportResult Result = velkor::ImportQSettings(From, Ini);
    EXPECT_EQ(Result.Imported, static_cast<int>(Imported().size()));
    EXPECT_EQ(Result.Kept, 0);
    EXPECT_EQ(Sorted(Result.Skipped), Sorted(Entries()));
    // The source is only read: not changed, and no lock or temporary file beside it.
    EXPECT_EQ(ReadBytes(From), SourceBytes);
    // QDir::Hidden makes dot files count too. QDir sorts by name, hence the alphabetical list;
    // written.conf is the file Source made its copy from.
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"app.conf", "settings.ini", "written.conf"}));

    // The file's text.
    for (const TCase& C : Imported())
        EXPECT_EQ(Ini.ReadValue(C.Section, C.Key).value_or("<missing>"), C.Stored) << C.QsKey.toStdString();
    const QByteArray Bytes = ReadBytes(Path("settings.ini"));
    // Blanks around a bare value are dropped on reading, so the two leading blanks and the
    // trailing tab and blank survive only inside quotes.
    EXPECT_TRUE(Bytes.contains("\nBlanks=\"  padded\t \"\n")) << Bytes.toStdString();
    EXPECT_TRUE(Bytes.contains("[Editor]\nFont/Size=12\n")) << Bytes.toStdString();

    // The controls, the form's and those of names no class could take.
    QWidget Dialog;
    Ui::Imported Form;
    Form.setupUi(&Dialog);
    // Both properties must be set, and the control be a child of Dialog, before BindForm looks for
    // controls. Dialog then owns the control and deletes it.
    const auto Add = [&Dialog](QWidget* ACtrl, const QString& ASection, const QString& AKey) {
        ACtrl->setParent(&Dialog);
        ACtrl->setProperty("iniSection", ASection);
        ACtrl->setProperty("iniKey", AKey);
    };
    Add(new QLineEdit, "Main", "key with spaces");
    Add(new QLineEdit, "Main", "100%");
    Add(new QLineEdit, "Main", QString::fromUtf8("clé"));
    Add(new QLineEdit, QString::fromUtf8("Grüße"), "Wert");
    Add(new QSpinBox, "Editor", "Font/Size");
    TVelkor Set;
    Set.SetIniFile(&Ini);
    // One control for each row: a lower count means that a row has no control, and the lookups
    // below would then fail for it.
    ASSERT_EQ(Set.BindForm(&Dialog), static_cast<int>(Imported().size()));
    // Until this call the bound controls still show their initial values rather than those of
    // settings.ini.
    Set.LoadParams();
    // Opened on the source, not on settings.ini, so the expected values do not pass through the
    // import.
    const QSettings Program(From, QSettings::IniFormat);
    for (const TCase& C : Imported()) {
        const TParam* Param = Set.Items(C.Section, C.Key);
        ASSERT_TRUE(Param && Param->Ctrl()) << C.QsKey.toStdString();
        const QVariant Ours = Shown(Param->Ctrl()), Theirs = ShownByQSettings(Param->Ctrl(), Program.value(C.QsKey));
        EXPECT_EQ(Ours, Theirs) << C.QsKey.toStdString() << ": " << Text(Ours) << " against " << Text(Theirs);
    }
    // Filling the controls from the file must not count as a change made by the user.
    EXPECT_FALSE(Set.HasChanged());

    // The generated class reads what the form's controls show.
    const ImportedSettings Settings(&Ini);
    // Pairs each form control with the getter for the same key. The controls added in code are
    // absent, as the class has no getters for their names.
    const std::pair<const QWidget*, QVariant> Getters[] = {
        {Form.leName, Settings.Name()},         {Form.lePlain, Settings.Plain()},
        {Form.leComma, Settings.Comma()},       {Form.leQuoted, Settings.Quoted()},
        {Form.leBackslash, Settings.Backslash()}, {Form.leBlanks, Settings.Blanks()},
        {Form.leUnicode, Settings.Unicode()},   {Form.leEmpty, Settings.Empty()},
        {Form.leDigits, Settings.Digits()},     {Form.leBytes, Settings.Bytes()},
        {Form.leFamily, Settings.Family()},     {Form.ptLines, Settings.Lines()},
        {Form.sbCount, Settings.Count()},       {Form.dsRatio, Settings.Ratio()},
        {Form.cbEnabled, Settings.Enabled()},   {Form.cbVerbose, Settings.Verbose()},
        {Form.lwRecent, Settings.Recent()},     {Form.tpNoTags, Settings.NoTags()},
        {Form.tpOneTag, Settings.OneTag()},     {Form.cpInk, Settings.Ink()},
        {Form.cpGlass, Settings.Glass()},       {Form.fpFace, Settings.Face()},
        {Form.seQuery, Settings.Query()},
        {Form.deStart, Settings.Start()},       {Form.teAlarm, Settings.Alarm()},
        {Form.dtLast, Settings.Last()},         {Form.upHome, Settings.Home()},
        {Form.ksSave, Settings.Save()},         {Form.leTopLevel, Settings.TopLevel()},
        {Form.sbInner, Settings.inner()},
    };
    for (const auto& [Ctrl, Got] : Getters)
        EXPECT_EQ(Got, Shown(Ctrl)) << Ctrl->objectName().toStdString() << ": " << Text(Got);
}

// A file's identity and time: a rewrite changes them even with the same bytes.
std::pair<ino_t, timespec> Identity(const QString& APath) {
    struct stat St {};
    // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function returning
    // void. If stat fails, the zeroed struct is returned.
    EXPECT_EQ(::stat(QFile::encodeName(APath).constData(), &St), 0);
    return {St.st_ino, St.st_mtim};
}

TEST_F(ImportQSettingsTest, KeysTheTargetHoldsAreKeptAndASecondImportWritesNothing) {
    const QString From = EveryCase();
    // A key the target has under another spelling keeps the target's value.
    WriteBytes(Path("settings.ini"), "[main]\n PLAIN = mine\n");
    TIniFile Ini(Path("settings.ini"));
    const TImportResult First = velkor::ImportQSettings(From, Ini);
    // One less than the table: Main/Plain is already there as PLAIN in [main], which differs only
    // in letter case and blanks.
    EXPECT_EQ(First.Imported, static_cast<int>(Imported().size()) - 1);
    EXPECT_EQ(First.Kept, 1);
    EXPECT_EQ(Ini.ReadString("Main", "Plain", ""), "mine");

    // Bytes, inode and time are taken between the two imports, so that only the second one can
    // alter them.
    const QByteArray Before = ReadBytes(Path("settings.ini"));
    const auto [Inode, Time] = Identity(Path("settings.ini"));
    const TImportResult Second = velkor::ImportQSettings(From, Ini);
    EXPECT_EQ(Second.Imported, 0);
    // By now the target holds each importable key, its own PLAIN included, so the whole table
    // counts as kept.
    EXPECT_EQ(Second.Kept, static_cast<int>(Imported().size()));
    // Compared unsorted: refused keys are reported again on each import, and in the same order.
    EXPECT_EQ(Second.Skipped, First.Skipped);
    EXPECT_EQ(ReadBytes(Path("settings.ini")), Before);
    const auto [InodeAfter, TimeAfter] = Identity(Path("settings.ini"));
    EXPECT_EQ(InodeAfter, Inode);
    // timespec has no equality operator in C++, so its two fields are compared separately.
    EXPECT_TRUE(TimeAfter.tv_sec == Time.tv_sec && TimeAfter.tv_nsec == Time.tv_nsec);
}

TEST_F(ImportQSettingsTest, SystemFilesNeitherHideTheUsersValuesNorBlockTheImport) {
    const QString From = Source({{"Main/Name", "mine"}, {"Main/Plain", "mine"}, {"Main/Lone", "mine"}, {"Main/Count", 5}});
    // One key for each situation: Name has only a default, Plain is locked with a value, Lone is
    // locked without one, and Count is not mentioned. That leaves Name and Count to import.
    WriteBytes(Path("system.ini"), "[Main]\nName=admin\nPlain[$i]=locked\nLone[$i]\n");
    TIniFile Ini(Path("settings.ini"));
    Ini.SetSystemFiles({Path("system.ini")});
    // Declared outside the macro, because ASSERT_NO_THROW runs its statement in a block of its
    // own.
    TImportResult Result;
    ASSERT_NO_THROW(Result = velkor::ImportQSettings(From, Ini));
    // The administrator's default is no value of the user's: the user's own
    // one is taken over. What a lock freezes cannot be, and the rest is.
    EXPECT_EQ(Result.Imported, 2);
    EXPECT_EQ(Result.Kept, 0);
    EXPECT_EQ(Sorted(Result.Skipped),
              QStringList({"Main/Lone: a system file locks the key", "Main/Plain: a system file locks the key"}));
    EXPECT_EQ(Ini.ReadString("Main", "Name", ""), "mine");
    EXPECT_EQ(Ini.ReadString("Main", "Count", ""), "5");
    // A fresh TIniFile without system files shows what the user's file itself holds; through Ini,
    // the locked Plain would be listed as well.
    EXPECT_EQ(Sorted(TIniFile(Path("settings.ini")).ReadSection("Main")), QStringList({"Count", "Name"}));
}

TEST_F(ImportQSettingsTest, AFailedWriteLeavesTheTargetAsItWas) {
    const QString From = EveryCase();
    // A subfolder takes the restricted rights, so the source can still be written in the scratch
    // folder itself.
    ASSERT_TRUE(QDir(Folder()).mkdir("locked"));
    const QString Target = Path("locked/settings.ini");
    WriteBytes(Target, "[Main]\nOther=1\n");
    // The file read-only (which stops root too) in a read-only folder.
    ASSERT_EQ(::chmod(QFile::encodeName(Target).constData(), 0444), 0);
    // Without write permission on the folder, no temporary file can be created beside the target
    // or renamed over it.
    ASSERT_EQ(::chmod(QFile::encodeName(Path("locked")).constData(), 0555), 0);
    TIniFile Ini(Target);
    ExpectIniError([&] { velkor::ImportQSettings(From, Ini); }, ieReadOnly, Target);
    // The failed attempt must not leave a temporary or lock file behind, hidden ones included.
    EXPECT_EQ(QDir(Path("locked")).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.ini"});
    // Write permission is given back so that the scratch folder's contents can be removed
    // afterwards.
    ASSERT_EQ(::chmod(QFile::encodeName(Path("locked")).constData(), 0755), 0);
}

TEST_F(ImportQSettingsTest, AMissingSourceImportsNothingAndMakesNoFile) {
    // The folder "new" does not exist either, so the check below also shows that an import with
    // nothing to store creates no folder.
    TIniFile Ini(Path("new/settings.ini"));
    const TImportResult Result = velkor::ImportQSettings(Path("none.conf"), Ini);
    EXPECT_EQ(Result.Imported, 0);
    EXPECT_EQ(Result.Kept, 0);
    EXPECT_TRUE(Result.Skipped.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Path("new")));
    // Looking for the source must not create it.
    EXPECT_FALSE(QFileInfo::exists(Path("none.conf")));
}

TEST_F(ImportQSettingsTest, ASourceQSettingsCannotReadThrowsNamingIt) {
    // A folder stands where the source file should be: the path exists, but is no regular file.
    ASSERT_TRUE(QDir(Folder()).mkdir("app.conf"));
    TIniFile Ini(Path("settings.ini"));
    try {
        velkor::ImportQSettings(Path("app.conf"), Ini);
        // Reached only if the import returned normally.
        ADD_FAILURE() << "no exception";
    } catch (const EIniFileException& E) {
        EXPECT_TRUE(E.Message().contains(Path("app.conf"))) << E.what();
        EXPECT_EQ(E.Kind(), ieNotRegular) << E.what();
    }
    EXPECT_FALSE(QFileInfo::exists(Path("settings.ini")));
}

TEST_F(ImportQSettingsTest, ASourceWithFormatErrorsImportsWhatQSettingsReadAndSaysSo) {
    // The third line has no equals sign, which QSettings reports as a format error while still
    // reading the keys around it.
    const QByteArray Bytes = "[A]\nx=1\nno value here\n[C]\nz=3\n";
    WriteBytes(Path("app.conf"), Bytes);
    TIniFile Ini(Path("settings.ini"));
    const TImportResult Result = velkor::ImportQSettings(Path("app.conf"), Ini);
    ASSERT_EQ(Result.Skipped.size(), 1);
    // This report concerns the source as a whole, so it starts with the file's path instead of a
    // section and key.
    EXPECT_TRUE(Result.Skipped[0].startsWith(Path("app.conf") + ": ")) << Result.Skipped[0].toStdString();
    // What QSettings makes of the same bytes, in a file of its own.
    WriteBytes(Path("copy.conf"), Bytes);
    const QSettings Program(Path("copy.conf"), QSettings::IniFormat);
    // The expected count comes from QSettings itself, so the test does not fix how many keys it
    // makes of the malformed line. Asking for the keys also makes it read the file before status()
    // is checked.
    EXPECT_EQ(Result.Imported, static_cast<int>(Program.allKeys().size()));
    EXPECT_EQ(Program.status(), QSettings::FormatError);  // known once it has read the file
    EXPECT_EQ(Ini.ReadString("A", "x", ""), "1");
    EXPECT_EQ(Ini.ReadString("C", "z", ""), "3");
}

TEST_F(ImportQSettingsTest, AValueTheTargetsEncodingCannotHoldIsLeftOutAndTheRestImported) {
    const QString From = Source({{"Main/Japanese", QString::fromUtf8("日本")},
                                 {QString::fromUtf8("Main/Café"), QString::fromUtf8("crème")},
                                 {QString::fromUtf8("日本/Key"), "x"}});
    // Not UTF-8: read, and written, as Windows-1252.
    const QByteArray Before = "[Old]\nK=caf\xE9\n";
    // The byte E9 followed by a line feed is not valid UTF-8, which is what makes this target a
    // Windows-1252 file.
    WriteBytes(Path("settings.ini"), Before);
    TIniFile Ini(Path("settings.ini"));
    const TImportResult Result = velkor::ImportQSettings(From, Ini);
    EXPECT_EQ(Result.Imported, 1);
    const QString Why = ": a character cannot be stored in the encoding of " + Path("settings.ini");
    // One report is due to the value and the other to the section name, yet both give the same
    // reason. Café and crème fit the encoding, which leaves one key to import.
    EXPECT_EQ(Sorted(Result.Skipped), Sorted({"Main/Japanese" + Why, QString::fromUtf8("日本/Key") + Why}));
    EXPECT_EQ(Ini.ReadString("Main", QString::fromUtf8("Café"), ""), QString::fromUtf8("crème"));
    EXPECT_EQ(Ini.ReadString("Old", "K", ""), QString::fromUtf8("café"));
    // The old bytes stay untouched at the start of the file, with E9 still a single byte; the
    // imported section comes after them.
    EXPECT_TRUE(ReadBytes(Path("settings.ini")).startsWith(Before));
}

}  // namespace
