// How the settings file reads files written by Windows programs and by hand, and
// how writes change only what they must.
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>

#include <map>
#include <random>
#include <set>
#include <type_traits>

#include <velkor/IniFiles.h>
#include "IniDocument.h"
#include "IniMerge.h"
#include "TestSupport.h"

using namespace velkor;

// A copy would share the original's buffers and outlive them.
static_assert(!std::is_copy_constructible_v<velkor::ini::TIniDocument> &&
              !std::is_copy_assignable_v<velkor::ini::TIniDocument>);

namespace {

// Writes the byte order mark and then two bytes for each QChar. A character beyond U+FFFF is
// already two QChars, a surrogate pair, and so needs no special case. U+20AC becomes AC 20 in
// little-endian order and 20 AC in big-endian.
QByteArray Utf16(const QString& AText, bool ALittleEndian) {
    QByteArray Out = ALittleEndian ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
    for (QChar C : AText) {
        const char Lo = static_cast<char>(C.unicode() & 0xFF), Hi = static_cast<char>(C.unicode() >> 8);
        Out.append(ALittleEndian ? Lo : Hi);
        Out.append(ALittleEndian ? Hi : Lo);
    }
    return Out;
}

// Tells whether a save took place. A save puts a new file in the old one's place, which changes
// the inode, while a write with nothing to change leaves it. Equal bytes alone could not show that
// difference.
ino_t InodeOf(const QString& APath) {
    struct stat St;
    return ::stat(QFile::encodeName(APath).constData(), &St) == 0 ? St.st_ino : 0;
}

class IniFormatTest : public ScratchFolder {
protected:
    QString File() const { return Path("s.ini"); }
    // Writes the bytes, then reads the key through a fresh object.
    QString ReadFrom(const QByteArray& ABytes, const QString& ASection, const QString& AKey) {
        WriteBytes(File(), ABytes);
        TIniFile Ini(File());
        // The default is a text no case stores, so an empty value and a missing key give different
        // answers.
        return Ini.ReadString(ASection, AKey, "<default>");
    }
};

}  // namespace

TEST_F(IniFormatTest, ReadsAsWindowsReads) {
    struct Case {
        const char* Name;
        QByteArray File;
        const char* Section;
        const char* Key;
        const char* Expected;
    };
    // Each row fixes one reading rule; the later tests rely on several of them. Quotes come off
    // once and only as a matching pair, so ""v"" reads as "v" with its inner quotes. Keys above
    // the first header belong to no section, not even to the one with the empty name, which needs
    // a [] line. In the Windows-1252 row the byte E9 is followed by a blank, which is not valid
    // UTF-8, so the whole file is read in the other encoding and 80 becomes the euro sign.
    const Case Cases[] = {
        {"CRLF", "[Main]\r\nK=v\r\n", "Main", "K", "v"},
        {"CR only", "[Main]\rA=1\rK=v\r", "Main", "K", "v"},
        {"no final line end", "[Main]\nK=v", "Main", "K", "v"},
        {"case-insensitive names", "[mAIN]\nkEy=v\n", "Main", "KEY", "v"},
        // Names fold ASCII letters only, as parameter keys do.
        {"non-ASCII names keep their case", "[\xC3\xA9T]\n\xC3\x89=a\n\xC3\xA9=v\n", "\xC3\xA9t", "\xC3\xA9", "v"},
        {"blanks in header and names", "  [  Main  ]  \n  K  =  v  \n", " Main ", " K\t", "v"},
        {"header ends at first ]", "[Main]junk]\nK=v\n", "Main", "K", "v"},
        {"double quotes removed", "[Main]\nK=\"  v  \"\n", "Main", "K", "  v  "},
        {"single quotes removed", "[Main]\nK='v'\n", "Main", "K", "v"},
        {"only one pair removed", "[Main]\nK=\"\"v\"\"\n", "Main", "K", "\"v\""},
        {"unmatched quotes kept", "[Main]\nK=\"v'\n", "Main", "K", "\"v'"},
        {"value after the first =", "[Main]\nK=a=b\n", "Main", "K", "a=b"},
        {"no end-of-line comment", "[Main]\nK=v ; note\n", "Main", "K", "v ; note"},
        {"# is not a comment", "[Main]\n#K=v\n", "Main", "#K", "v"},
        {"; comment line", "[Main]\n ;K=x\nK=v\n", "Main", "K", "v"},
        {"; hides the key", "[Main]\n;K=x\n", "Main", "K", "<default>"},
        {"keys before a section", "K=x\n[Main]\n", "", "K", "<default>"},
        {"empty section", "[]\nK=v\n", "", "K", "v"},
        {"empty key", "[Main]\n=v\n", "Main", "", "v"},
        {"empty value is not missing", "[Main]\nK=\n", "Main", "K", ""},
        {"first duplicate key wins", "[Main]\nK=1\nK=2\n", "Main", "K", "1"},
        {"only the first duplicate section", "[Main]\nA=1\n[Main]\nK=2\n", "Main", "K", "<default>"},
        {"a name without = is a key without a value", "[Main]\nK\n", "Main", "K", "<default>"},
        {"and hides a later line of that name", "[Main]\n K \nK=v\n", "Main", "K", "<default>"},
        {"vertical tab, form feed and ^Z are blanks", "\x0c[\x0bMain\x1a]\n\x0bK\x0c=\x1av\x0b\n", "Main", "K", "v"},
        {"and may stand before ;", "[Main]\n\x0b;K=x\nK=v\n", "Main", "K", "v"},
        {"missing section", "[Other]\nK=v\n", "Main", "K", "<default>"},
        {"UTF-8 BOM", "\xEF\xBB\xBF[Main]\nK=\xE2\x82\xAC\n", "Main", "K", "\xE2\x82\xAC"},
        {"Windows-1252 fallback", "[Main]\nK=caf\xE9 \x80\n", "Main", "K", "caf\xC3\xA9 \xE2\x82\xAC"},
    };
    // Sections, keys and expected values are written as UTF-8 in the table, whatever encoding the
    // row's file uses.
    for (const Case& C : Cases)
        EXPECT_EQ(ReadFrom(C.File, QString::fromUtf8(C.Section), QString::fromUtf8(C.Key)),
                  QString::fromUtf8(C.Expected))
            << C.Name;
}

TEST_F(IniFormatTest, ReadsUtf16FilesWithBom) {
    const QString Text = QString::fromUtf16(u"; written by Windows\r\n[Main]\r\nEditVelkor=\u00E9\u20AC1\r\n");
    for (bool Le : {true, false}) {
        EXPECT_EQ(ReadFrom(Utf16(Text, Le), "main", "editvelkor"), QString::fromUtf16(u"\u00E9\u20AC1"));
        TIniFile Ini(File());
        // U+1F600 needs a surrogate pair, so the write must put out two units in the right byte
        // order. The new line must also take the file's CRLF, and the byte order mark must not be
        // repeated.
        Ini.WriteString("Main", "New", QString::fromUtf16(u"\U0001F600"));
        EXPECT_EQ(ReadBytes(File()),
                  Utf16(Text + QString::fromUtf16(u"New=\U0001F600\r\n"), Le));
    }
}

TEST_F(IniFormatTest, IntegerAndBooleanReads) {
    // Bare has the prefix but no digits, and Text no number at all; both must give the caller's
    // default and not 0. Upper and lower case are accepted in the prefix as well as in the digits.
    WriteBytes(File(), "[M]\nHex=0x1F\nUpperHex=0X1f\nDollar=$10\nBare=0x\nText=abc\nNeg=-5\nB=2\nZ=0\n");
    TIniFile Ini(File());
    EXPECT_EQ(Ini.ReadInteger("M", "Hex", 7), 31);
    EXPECT_EQ(Ini.ReadInteger("M", "UpperHex", 7), 31);
    EXPECT_EQ(Ini.ReadInteger("M", "Dollar", 7), 16);
    EXPECT_EQ(Ini.ReadInteger("M", "Bare", 7), 7);
    EXPECT_EQ(Ini.ReadInteger("M", "Text", 7), 7);
    EXPECT_EQ(Ini.ReadInteger("M", "Neg", 7), -5);
    EXPECT_EQ(Ini.ReadInteger("M", "None", 7), 7);
    // Any number but 0 counts as true, so 2 does. Text is read twice with opposite defaults, which
    // shows that the answer is the default and not a fixed value.
    EXPECT_TRUE(Ini.ReadBool("M", "B", false));
    EXPECT_FALSE(Ini.ReadBool("M", "Z", true));
    EXPECT_TRUE(Ini.ReadBool("M", "Text", true));
    EXPECT_FALSE(Ini.ReadBool("M", "Text", false));
}

TEST_F(IniFormatTest, ReadsLongValuesWhole) {
    // Long enough that a reader with a fixed buffer of a few thousand characters, or even 64 KiB,
    // would cut it.
    const QString Long(100000, u'x');
    WriteBytes(File(), "[M]\nK=" + Long.toUtf8() + "\n");
    TIniFile Ini(File());
    EXPECT_EQ(Ini.ReadString("M", "K", ""), Long);
}

TEST_F(IniFormatTest, WritesTouchOnlyWhatTheyMust) {
    struct Case {
        const char* Name;
        QByteArray Before;
        const char* Section;
        const char* Key;
        const char* Value;
        QByteArray After;
    };
    // Two rows show where a new key goes. With "A=1", a blank line and "; tail", B lands right
    // after A, so that the blank line and the comment stay at the section's end. With no key in
    // the section it follows the header directly. The line end is taken from the file, as the CR
    // and CRLF rows show, and a last line without one gets it before anything is added. A row
    // whose Before is empty starts without a file.
    const Case Cases[] = {
        {"new file", "", "Main", "K", "v", "[Main]\nK=v\n"},
        {"value part only, key spelling kept", "; c\r\n[main]\r\n  kEY =  old  \r\nX=1\r\n", "Main", "key", "new",
         "; c\r\n[main]\r\n  kEY =  new\r\nX=1\r\n"},
        {"first of duplicate keys", "[M]\nK=1\nK=2\n", "M", "K", "3", "[M]\nK=3\nK=2\n"},
        {"first of duplicate sections", "[M]\nA=1\n[M]\nK=2\n", "M", "K", "3", "[M]\nA=1\nK=3\n[M]\nK=2\n"},
        {"new key after the last key line", "[M]\nA=1\n\n; tail\n[N]\n", "M", "B", "2", "[M]\nA=1\nB=2\n\n; tail\n[N]\n"},
        {"new key right after a bare header", "[M]\n\n[N]\nX=1\n", "M", "B", "2", "[M]\nB=2\n\n[N]\nX=1\n"},
        {"header without line end", "[M]", "M", "B", "2", "[M]\nB=2\n"},
        {"last key without line end", "[M]\r\nA=1", "M", "B", "2", "[M]\r\nA=1\r\nB=2\r\n"},
        {"new section at the end, after a blank line", "pre\n[A]\nX=1\n; end", "B", "K", "v",
         "pre\n[A]\nX=1\n; end\n\n[B]\nK=v\n"},
        {"no second blank line before a new section", "[A]\nX=1\n \t\n", "B", "K", "v", "[A]\nX=1\n \t\n[B]\nK=v\n"},
        {"line ends kept: CR", "[A]\rX=1\r", "B", "K", "v", "[A]\rX=1\r\r[B]\rK=v\r"},
        {"keys before sections kept", "K=pre\n", "Main", "K", "v", "K=pre\n\n[Main]\nK=v\n"},
        {"empty section name", "", "", "K", "v", "[]\nK=v\n"},
        {"blanks around names dropped", "", " Main ", " K ", "v", "[Main]\nK=v\n"},
        {"blanks around a stored key's name", "[M]\nK=1\n", " M ", "\tK ", "2", "[M]\nK=2\n"},
        {"a name without = gets the value on its line", "[M]\n  K \nX=1\n", "M", "k", "v", "[M]\n  K =v\nX=1\n"},
        {"a value with a ^Z or form feed at an end is quoted", "", "M", "K", "\x1av\x0c", "[M]\nK=\"\x1av\x0c\"\n"},
        {"quoted old value replaced", "[M]\nK=\"a b\" \n", "M", "K", "c", "[M]\nK=c\n"},
        {"UTF-8 BOM kept", "\xEF\xBB\xBF[M]\nK=1\n", "M", "K", "\xC3\xA9", "\xEF\xBB\xBF[M]\nK=\xC3\xA9\n"},
        {"Windows-1252 stays Windows-1252", "[M]\nA=caf\xE9\n", "M", "K", "\xE2\x82\xAC", "[M]\nA=caf\xE9\nK=\x80\n"},
    };
    for (const Case& C : Cases) {
        // Clears the file of the previous row. Without this a row with an empty Before would write
        // into what the last one left.
        std::remove(QFile::encodeName(File()).constData());
        if (!C.Before.isEmpty()) WriteBytes(File(), C.Before);
        TIniFile Ini(File());
        Ini.WriteString(QString::fromUtf8(C.Section), QString::fromUtf8(C.Key), QString::fromUtf8(C.Value));
        const QByteArray After = ReadBytes(File());
        EXPECT_EQ(After, C.After) << C.Name;
        // Reads from disk through a new object, so the value is checked as parsed from the bytes
        // and not as remembered by the writer. This covers the rows where quotes had to be added.
        TIniFile Check(File());
        EXPECT_EQ(Check.ReadString(QString::fromUtf8(C.Section), QString::fromUtf8(C.Key), "<none>"),
                  QString::fromUtf8(C.Value))
            << C.Name;
    }
}

TEST_F(IniFormatTest, DeletionsRemoveEveryLineOfTheKeyAndKeepTheRest) {
    struct Case {
        const char* Name;
        QByteArray Before;
        const char* Section;
        const char* Key;
        QByteArray After;
    };
    QByteArray Long = "[M]\n";  // long enough for the section's keys to be hashed
    // arg() fills both places marked %1, so the lines run from K0=0 to K19=19.
    for (int I = 0; I < 20; ++I) Long += QStringLiteral("K%1=%1\n").arg(I).toUtf8();
    // A deletion takes every line of that name in the first section with the name, including a
    // line without "=", because any line left would show up in the next read. Later sections of
    // the same name are not read and so stay as they are. Comments stay even when they speak of
    // the deleted key. In the hashed row both K5=5 and the k5=dup at the end have to go.
    const Case Cases[] = {
        {"one key", "[M]\nA=1\nB=2\n", "M", "A", "[M]\nB=2\n"},
        {"duplicates and a name without =, any case", "[M]\nA=1\nB=2\na=3\n A \n", "M", "a", "[M]\nB=2\n"},
        {"comments, blanks and other sections kept", "; c\n[M]\n; about A\nA=1\n\n[N]\nA=2\n", "M", "A",
         "; c\n[M]\n; about A\n\n[N]\nA=2\n"},
        {"only the first of duplicate sections is read", "[M]\nA=1\n[M]\nB=2\n", "M", "A", "[M]\n[M]\nB=2\n"},
        {"the last line, without a line end", "[M]\r\nA=1\r\nB=2", "M", "B", "[M]\r\nA=1\r\n"},
        {"blanks around names", "[M]\n  A  = 1\n", " M ", " A ", "[M]\n"},
        {"absent key", "[M]\nA=1\n", "M", "B", "[M]\nA=1\n"},
        {"absent section", "[M]\nA=1\n", "N", "A", "[M]\nA=1\n"},
        {"a name that can never be a key", "[M]\nA=1=2\n", "M", "A=1", "[M]\nA=1=2\n"},
        {"a hashed section", Long + "k5=dup\n", "M", "K5", QByteArray(Long).replace("K5=5\n", "")},
    };
    for (const Case& C : Cases) {
        WriteBytes(File(), C.Before);
        const QString Section = QString::fromUtf8(C.Section), Key = QString::fromUtf8(C.Key);
        TIniFile Ini(File());
        Ini.ReadValue(Section, Key);  // the parsed copy in use, as in a program
        const ino_t Before = InodeOf(File());
        Ini.DeleteKey(Section, Key);
        EXPECT_EQ(ReadBytes(File()), C.After) << C.Name;
        // The row expects no change, so the inode must be the old one: a deletion that finds
        // nothing must not replace the file with an identical copy.
        if (C.After == C.Before) {
            EXPECT_EQ(InodeOf(File()), Before) << C.Name << ": rewritten";
        }
        // Asked twice: through the object that deleted, whose parsed copy was changed in place,
        // and through a new one that parses the file. ReadValue gives nullopt for a missing key,
        // which an empty value could not be mistaken for.
        EXPECT_EQ(Ini.ReadValue(Section, Key), std::nullopt) << C.Name;
        EXPECT_EQ(TIniFile(File()).ReadValue(Section, Key), std::nullopt) << C.Name;
    }
    // Deletions from no file make none.
    const QByteArray Last = ReadBytes(File());
    ASSERT_TRUE(QFile::remove(File()));
    TIniFile None(File());
    None.DeleteKey("M", "A");
    None.WriteBatch({{"M", "A", "", true}, {"N", "B", "", true}});
    EXPECT_FALSE(QFileInfo::exists(File()));
    // Puts back the result of the last row, the hashed section without K5. The checks below depend
    // on that row staying last in the table.
    WriteBytes(File(), Last);
    // After a deletion in a hashed section the other keys are found, and the
    // key written again goes after the last one.
    TIniFile Ini(File());
    // K19 stands after the deleted line and K4 just before it: a table of keys whose positions had
    // shifted by one would miss at least one of them.
    EXPECT_EQ(Ini.ReadString("M", "K19", ""), "19");
    EXPECT_EQ(Ini.ReadString("M", "K4", ""), "4");
    Ini.WriteString("M", "K5", "new");
    // replace() changes the array it is called on, so it works on a copy and Long stays whole.
    EXPECT_EQ(ReadBytes(File()), QByteArray(Long).replace("K5=5\n", "") + "K5=new\n");
}

// Deleted lines stay in place until the file is written: a batch must come
// out byte for byte as its writes and deletions made one at a time do.
TEST_F(IniFormatTest, ABatchOfDeletionsAndWritesEndsAsOneAtATime) {
    QByteArray Long = "[M]\n";  // long enough for the section's keys to be hashed
    for (int I = 0; I < 20; ++I) Long += QStringLiteral("K%1=%1\n").arg(I).toUtf8();
    // An entry whose last field is true deletes the key; its value is left empty.
    const auto Erase = [](const char* ASection, const char* AKey) { return TIniWrite{ASection, AKey, {}, true}; };
    // In the second row A and B are erased and B is written again. One at a time, the file is then
    // the header and a blank line, and the new key goes directly under the header: "[M]", "B=x",
    // blank. A batch that still counted the erased B as the last key line would put B=x below the
    // blank line. The other rows set the same trap for a new section, for duplicates and for a
    // section with a hash table.
    const struct {
        const char* Name;
        QByteArray Before;
        std::vector<TIniWrite> Batch;
    } Cases[] = {
        {"the last key deleted, a new one added", "[M]\nA=1\nB=2\n; end\n", {Erase("M", "B"), {"M", "C", "3"}}},
        {"every key deleted, then written again", "[M]\nA=1\n\nB=2\n", {Erase("M", "A"), Erase("M", "B"), {"M", "B", "x"}}},
        {"the last section emptied, a new one added", "[M]\nA=1", {Erase("M", "A"), {"N", "X", "1"}}},
        {"a key after a blank line deleted, a new section added", "[M]\nA=1\n\nB=2\n",
         {Erase("M", "B"), {"N", "X", "1"}}},
        {"duplicates deleted, the key written again", "[M]\nA=1\nB=2\na=3\n A\n", {Erase("M", "a"), {"M", "A", "new"}}},
        {"a hashed section thinned and written", Long + "k5=dup\n; end\n",
         {Erase("M", "K19"), Erase("M", "K5"), Erase("M", "K0"), {"M", "K5", "again"}, {"M", "K7", "seven"},
          Erase("M", "K18"), {"M", "New", "n"}}},
    };
    // Then once more on the same object, whose parsed copy has dropped them.
    const std::vector<TIniWrite> Again = {{"M", "K7", "7"}, {"M", "A", "a"}, Erase("M", "K1"), {"N", "X", "2"}};
    for (const auto& C : Cases) {
        WriteBytes(File(), C.Before);
        // Gets two entries: the bytes after the row's own batch, and the bytes after Again on top
        // of it. The batches are compared with these.
        std::vector<QByteArray> Expected;
        for (const auto* Batch : {&C.Batch, &Again}) {
            for (const TIniWrite& W : *Batch) {
                // A new object for each change, so every step starts from the file on disk and no
                // parsed copy carries dropped lines along. That makes this slow path the yardstick
                // for the fast one.
                TIniFile One(File());
                if (W.Erase) One.DeleteKey(W.Section, W.Ident);
                else One.WriteString(W.Section, W.Ident, W.Value);
            }
            Expected.push_back(ReadBytes(File()));
        }
        // Starts over from the same bytes; the first pass has changed the file.
        WriteBytes(File(), C.Before);
        TIniFile Ini(File());
        Ini.ReadValue("M", "A");  // the parsed copy in use, as in a program
        Ini.WriteBatch(C.Batch);
        EXPECT_EQ(ReadBytes(File()), Expected[0]) << C.Name;
        Ini.WriteBatch(Again);
        EXPECT_EQ(ReadBytes(File()), Expected[1]) << C.Name << ", then once more";
        TIniFile Fresh(File());
        // The keys cover those erased, those written again and those never there. The writer's
        // parsed copy must agree with a fresh parse on each, which byte comparison alone would not
        // show.
        for (const char* Key : {"A", "B", "C", "K1", "K5", "K7", "K18", "K19", "New"})
            EXPECT_EQ(Ini.ReadValue("M", Key), Fresh.ReadValue("M", Key)) << C.Name << ": " << Key;
    }
}

TEST_F(IniFormatTest, ErasingASectionRemovesAllOfItAndKeepsEverythingElse) {
    struct Case {
        const char* Name;
        QByteArray Before;
        const char* Section;
        QByteArray After;
    };
    // The erased part runs from the header to the next header, so the comment "; about B" goes
    // with A although it speaks of B. Unlike DeleteKey, this works on every section of the name:
    // erasing " a " removes both [A] and [a], because with only the first gone the second would
    // start to be read.
    const Case Cases[] = {
        {"header to the next header, comments and blanks included", "; top\n[A]\nX=1\n; about B\n\n[B]\nY=2\n", "A",
         "; top\n[B]\nY=2\n"},
        {"every section of the name, any case", "[A]\nX=1\n[B]\nY=2\n[a]\nZ=3\n", " a ", "[B]\nY=2\n"},
        {"the last section, without a line end", "[A]\r\nX=1\r\n[B]\r\nY=2", "B", "[A]\r\nX=1\r\n"},
        {"an empty section", "[A]\n[B]\nY=2\n", "A", "[B]\nY=2\n"},
        {"absent section", "K=pre\n[A]\nX=1\n", "B", "K=pre\n[A]\nX=1\n"},
    };
    for (const Case& C : Cases) {
        WriteBytes(File(), C.Before);
        const QString Section = QString::fromUtf8(C.Section);
        TIniFile Ini(File());
        Ini.ReadValue("B", "Y");  // the parsed copy in use, as in a program
        const ino_t Before = InodeOf(File());
        Ini.EraseSection(Section);
        EXPECT_EQ(ReadBytes(File()), C.After) << C.Name;
        // An absent section must leave the file itself in place, not just its bytes.
        if (C.After == C.Before) {
            EXPECT_EQ(InodeOf(File()), Before) << C.Name << ": rewritten";
        }
        EXPECT_FALSE(Ini.SectionExists(Section)) << C.Name;
        // The sections that stay are found, and a write after it lands in place.
        EXPECT_EQ(Ini.ReadSections(), TIniFile(File()).ReadSections()) << C.Name;
        // Writes to the section just erased, through the object whose parsed copy was cut. The
        // write has to make the section anew; a stale position would put the line into a neighbour
        // or lose it.
        Ini.WriteString(Section, "New", "v");
        EXPECT_EQ(TIniFile(File()).ReadString(Section, "New", ""), "v") << C.Name;
    }
    // A file that may not be written keeps its sections.
    WriteBytes(File(), "[A]\nX=1\n");
    ASSERT_EQ(chmod(QFile::encodeName(File()).constData(), 0444), 0);
    TIniFile Ini(File());
    ExpectIniError([&] { Ini.EraseSection("A"); }, ieReadOnly, File());
    EXPECT_EQ(ReadBytes(File()), "[A]\nX=1\n");
}

TEST_F(IniFormatTest, ABatchMixesWritesAndDeletionsInOneReplacement) {
    WriteBytes(File(), "[M]\nA=1\nB=2\n[N]\nC=3\n");
    TIniFile Ini(File());
    // The entries work in the order given. B is deleted and later written, so it ends as a new
    // line after A. D is added while C is still there and stays when C goes.
    Ini.WriteBatch({{"M", "A", "x"}, {"M", "B", "", true}, {"N", "D", "4"}, {"N", "C", "", true}, {"M", "B", "again"}});
    EXPECT_EQ(ReadBytes(File()), "[M]\nA=x\nB=again\n[N]\nD=4\n");
    // A refused write anywhere in the batch leaves every deletion undone too.
    const QByteArray Before = ReadBytes(File());
    // The second entry is refused for the "=" in its key, after the deletion of A was already
    // accepted. Nothing may reach the file unless the whole batch can.
    ExpectIniError([&] { Ini.WriteBatch({{"M", "A", "", true}, {"M", "K=X", "v"}}); }, ieRefused, File());
    EXPECT_EQ(ReadBytes(File()), Before);
    // Reads through the same object: its parsed copy must not keep the half of the batch that came
    // before the refusal.
    EXPECT_EQ(Ini.ReadString("M", "A", "<none>"), "x");
    // A file that may not be written is not deleted from either.
    ASSERT_EQ(chmod(QFile::encodeName(File()).constData(), 0444), 0);
    ExpectIniError([&] { Ini.DeleteKey("M", "A"); }, ieReadOnly, File());
    EXPECT_EQ(ReadBytes(File()), Before);
}

TEST_F(IniFormatTest, SectionsAndKeysAreListedAndFoundAsReadsSeeThem) {
    TIniFile Ini(File());
    EXPECT_EQ(Ini.ReadSections(), QStringList());  // no file
    EXPECT_FALSE(Ini.SectionExists("A"));
    // Holds what a listing must leave out: a key above the first header, a name without "=", a
    // comment and a second section of the same name. Y has an empty value and still counts.
    WriteBytes(File(), "; top\nK=pre\n[A]\nX=1\nNoValue\n; c\n Y =\n[b]\nZ=2\n[a]\nW=3\n[Empty]\n");
    EXPECT_EQ(Ini.ReadSections(), (QStringList{"A", "b", "Empty"}));  // [a] is [A] again
    EXPECT_EQ(Ini.ReadSection("a"), (QStringList{"X", "Y"}));         // as a read sees [A]: W is not in it
    EXPECT_EQ(Ini.ReadSection("none"), QStringList());
    EXPECT_TRUE(Ini.SectionExists("EMPTY"));
    EXPECT_FALSE(Ini.SectionExists("none"));
    struct Case {
        const char* Section;
        const char* Key;
        bool Exists;
    };
    // The first element names its type so that the others can be plain braces. NoValue and W exist
    // as text in the file, yet a read would give the default for both, and ValueExists must say
    // the same.
    for (const Case& C : {Case{"A", "x", true}, {"A", "Y", true}, {"A", "NoValue", false}, {"a", "W", false},
                          {"b", "Z", true}, {"Empty", "K", false}, {"none", "X", false}})
        EXPECT_EQ(Ini.ValueExists(C.Section, C.Key), C.Exists) << C.Section << "/" << C.Key;
    // Only ASCII letters fold, and blanks around a name do not count; a
    // section a write adds is listed once, however it is spelled next.
    WriteBytes(File(), "[\xc3\x84]\n[\xc3\xa4]\n[ \xc3\x84 ]\n");
    // The third header, with blanks around its name, is the first one again. The second differs
    // only in the case of a letter outside ASCII and so is a section of its own.
    EXPECT_EQ(Ini.ReadSections(), (QStringList{"\u00c4", "\u00e4"}));
    Ini.WriteString("New", "K", "v");
    // NEW has to find the section just added as New; a second header would put the key where no
    // read looks.
    Ini.WriteString("NEW", "L", "w");
    EXPECT_EQ(Ini.ReadSections(), (QStringList{"\u00c4", "\u00e4", "New"}));
}

TEST_F(IniFormatTest, TheStandardPathIsTheApplicationsConfigFolder) {
    // Both paths are asked for while test mode is on, so they point to the same redirected place,
    // away from the user's real settings. It is turned off before the checks so that later tests
    // are not affected.
    QStandardPaths::setTestModeEnabled(true);
    const QString Folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const QString Path = TIniFile::StandardPath("s.ini");
    QStandardPaths::setTestModeEnabled(false);
    EXPECT_EQ(Path, Folder + "/s.ini");
    EXPECT_TRUE(Path.contains("/.qttest/")) << Path.toStdString();  // test mode redirects it
}

TEST_F(IniFormatTest, TrickyValuesReadBackExactly) {
    // Each value would change if it were stored as it is and read back by the rules above: outer
    // blanks would be trimmed and a matching pair of quotes would be taken off. The value that
    // starts with U+FEFF must not be taken for a byte order mark.
    const QString Values[] = {
        "", " lead", "trail ", "  both  ", "\"quoted\"", "'single'", "\"", "'", "\"x'", "a;b", "; c", "#x",
        "a=b=c", "C:\\path\\", QString::fromUtf16(u"\u00E9\u4E2D\U0001F600"), "\t", QString(100000, u'z'),
        "\"\"", " \"x\" ", QString(QChar(0xFEFF)) + "starts with U+FEFF", "\x0bvt", "ff\x0c", "\x1a"};
    TIniFile Ini(File());
    // The counter gives each value its own key, K0 onwards. It is set back to 0 for the second
    // loop, which has to meet the values in the same order.
    int I = 0;
    for (const QString& V : Values) Ini.WriteString("M", QStringLiteral("K%1").arg(I++), V);
    TIniFile Fresh(File());
    I = 0;
    for (const QString& V : Values) EXPECT_EQ(Fresh.ReadString("M", QStringLiteral("K%1").arg(I++), "<none>"), V);
}

TEST_F(IniFormatTest, RefusedWritesLeaveTheFileAlone) {
    struct Case {
        const char* Why;
        QString Section, Key, Value;
        QByteArray File;
    };
    const QByteArray Plain = "; keep\n[M]\nK=1\n";
    // The E9 before the line end is not valid UTF-8, so the file counts as Windows-1252. That
    // encoding has no byte for U+4E2D, and writing it anyway would lose the character.
    const QByteArray Ansi = "[M]\nK=caf\xE9\n";
    // Apart from the encoding rows, the texts refused here would read back as something else. A
    // key K=X with the value v gives the line K=X=v, which reads as K with the value X=v. A
    // section M] ends at its first bracket, a key that starts with [ reads as a header, and one
    // that starts with ; as a comment. In the last row the file itself cannot be read, so no write
    // may replace it.
    const Case Cases[] = {
        {"line break in value", "M", "K", "a\nb", Plain},
        {"CR in value", "M", "K", "a\rb", Plain},
        {"line break in key", "M", "K\nX", "v", Plain},
        {"line break in section", "M\nN", "K", "v", Plain},
        {"] in section", "M]", "K", "v", Plain},
        {"= in key", "M", "K=X", "v", Plain},
        {"key starting with [", "M", "[K", "v", Plain},
        {"key starting with ; after blanks", "M", "  ;K", "v", Plain},
        {"lone surrogate", "M", "K", QString(QChar(0xD800)), Plain},
        {"not in Windows-1252", "M", "K", QString::fromUtf16(u"\u4E2D"), Ansi},
        {"section not in Windows-1252", QString::fromUtf16(u"\u4E2D"), "K", "v", Ansi},
        {"UTF-16 file with a stray odd byte", "M", "K", "v", Utf16(QStringLiteral("[M]\r\nK=1"), true) + 'x'},
    };
    for (const Case& C : Cases) {
        WriteBytes(File(), C.File);
        TIniFile Ini(File());
        // The same kind is expected for each reason; only the start of the message is compared,
        // and Why names the row when a check fails.
        const auto E = ExpectIniError([&] { Ini.WriteString(C.Section, C.Key, C.Value); }, ieRefused, File());
        if (E) { EXPECT_TRUE(E->Message().startsWith("Unable to write to " + File() + ": ")) << C.Why; }
        EXPECT_EQ(ReadBytes(File()), C.File) << C.Why;
    }
}

TEST_F(IniFormatTest, AWriteNeverChangesWhatTheRestOfTheFileMeans) {
    // Windows-1252, for its one byte that is not UTF-8: A's bytes are "Ã©"
    // there, but "é" in UTF-8. Replacing B would make the file UTF-8.
    const QByteArray Before = "[M]\nA=\xC3\xA9\nB=\xE9\n";
    WriteBytes(Path("s.ini"), Before);
    TIniFile Ini(Path("s.ini"));
    EXPECT_EQ(Ini.ReadString("M", "A", ""), QString::fromUtf16(u"\u00C3\u00A9"));
    // A harmless value, but with B's E9 gone the bytes left are all valid UTF-8, and the next read
    // would turn A from two characters into one. The write is refused because of a key it does not
    // touch.
    const auto E = ExpectIniError([&] { Ini.WriteString("M", "B", "x"); }, ieRefused, Path("s.ini"));
    if (E) { EXPECT_TRUE(E->Message().contains("UTF-8")) << E->what(); }
    EXPECT_EQ(ReadBytes(Path("s.ini")), Before);
    Ini.WriteString("M", "B", QString::fromUtf16(u"\u00E8"));  // still Windows-1252: fine
    EXPECT_EQ(ReadBytes(Path("s.ini")), "[M]\nA=\xC3\xA9\nB=\xE8\n");
}

TEST_F(IniFormatTest, WritingTheStoredValueDoesNotRewriteTheFile) {
    struct Case {
        const char* Name;
        QByteArray Before;
        QString Value;
        QByteArray After;  // empty: the file is not rewritten
    };
    // What counts is the value as read, not the bytes of the line: K = "v" already holds v, and
    // blanks after a value are not part of it. When the value does change, only the part after "="
    // and its blanks is replaced, so the quotes go and K = w remains.
    const Case Cases[] = {
        {"plain, same", "[M]\nK=v\n", "v", ""},
        {"plain, changed", "[M]\nK=v\n", "w", "[M]\nK=w\n"},
        {"plain, longer", "[M]\nK=v\n", "vv", "[M]\nK=vv\n"},
        {"quoted, same", "[M]\nK = \"v\"\n", "v", ""},
        {"quoted, changed", "[M]\nK = \"v\"\n", "w", "[M]\nK = w\n"},
        {"trailing blanks, same", "[M]\nK=v  \n", "v", ""},
        {"needs quotes, stored without", "[M]\nK=x\n", " x", "[M]\nK=\" x\"\n"},
        {"needs quotes, stored with", "[M]\nK=\" x\"\n", " x", ""},
        {"empty, same", "[M]\nK=\n", "", ""},
        {"empty, changed", "[M]\nK=\n", "v", "[M]\nK=v\n"},
        {"Windows-1252, same", "[M]\nK=caf\xE9\n", QString::fromUtf16(u"caf\u00E9"), ""},
        {"UTF-16, same", Utf16(QStringLiteral("[M]\r\nK=\u00E9\r\n"), true), QString::fromUtf16(u"\u00E9"), ""},
    };
    for (const Case& C : Cases) {
        WriteBytes(File(), C.Before);
        const ino_t Before = InodeOf(File());
        TIniFile Ini(File());
        Ini.WriteString("m", "k", C.Value);
        // Checks both directions at once: the inode must stay when After is empty and must change
        // when it is not.
        EXPECT_EQ(InodeOf(File()) == Before, C.After.isEmpty()) << C.Name;
        EXPECT_EQ(ReadBytes(File()), C.After.isEmpty() ? C.Before : C.After) << C.Name;
        // With " x" the fresh read must return the leading blank, so the row that needed quotes is
        // proved by value and not only by its bytes.
        EXPECT_EQ(TIniFile(File()).ReadString("M", "K", "<none>"), C.Value) << C.Name;
    }
}

TEST_F(IniFormatTest, KeysTakenInFileOrderStillFindTheFirstOfDuplicates) {
    WriteBytes(File(), "[M]\nA=1\nK=2\nA=3\nk=4\nB=5\n; note\n=6\n");
    TIniFile Ini(File());
    // Keeps one parsed copy for all the reads below, so that a search may go on from where the
    // last one stopped.
    Ini.BeginReads();
    // The order is chosen to mislead such a search. After k, found on the line K=2, the next line
    // is A=3; taking it for the second read of A would give 3 where the first A, with 1, is right.
    // The same holds for K after that. The empty name belongs to the line that starts with "=".
    const char* Reads[][2] = {{"A", "1"}, {"k", "2"}, {"A", "1"}, {"K", "2"}, {"B", "5"}, {"", "6"}, {"A", "1"}};
    for (const auto& R : Reads) EXPECT_EQ(Ini.ReadString("M", R[0], "<none>"), R[1]) << R[0];
    Ini.EndReads();
    // A and K are written twice each, and the later value must win on the first line of the name.
    // The duplicates A=3 and k=4 stay untouched.
    Ini.WriteBatch({{"M", "A", "x"}, {"M", "K", "y"}, {"M", "A", "z"}, {"M", "K", "w"}, {"M", "B", "v"}});
    EXPECT_EQ(ReadBytes(File()), "[M]\nA=z\nK=w\nA=3\nk=4\nB=v\n; note\n=6\n");
}

TEST_F(IniFormatTest, ReadsSeeChangesMadeByOthers) {
    WriteBytes(File(), "[M]\nK=1\n");
    TIniFile Ini(File());
    EXPECT_EQ(Ini.ReadString("M", "K", ""), "1");
    // Written past the library, as an editor would. Ini still holds the old parse and has to
    // notice on its own that the file is another.
    WriteBytes(File(), "[M]\nK=22\n");  // another program, different size
    EXPECT_EQ(Ini.ReadString("M", "K", ""), "22");
    TIniFile Other(File());
    Other.WriteString("M", "K", "3");
    EXPECT_EQ(Ini.ReadString("M", "K", ""), "3");
    // A write goes to the file as it is now, not as this object last read it.
    WriteBytes(File(), "[M]\nK=3\nByHand=1\n");
    Ini.WriteString("M", "Mine", "x");
    EXPECT_EQ(ReadBytes(File()), "[M]\nK=3\nByHand=1\nMine=x\n");
}

TEST_F(IniFormatTest, ReadsInsideBeginReadsShareOneLookAtTheDisk) {
    WriteBytes(File(), "[M]\nK=1\n");
    TIniFile Ini(File());
    Ini.BeginReads();
    EXPECT_EQ(Ini.ReadString("M", "K", ""), "1");
    // The file changes between two reads of one bracket. The second read must still give the old
    // value, so that settings read together come from the same state of the file.
    WriteBytes(File(), "[M]\nK=22\n");
    EXPECT_EQ(Ini.ReadString("M", "K", ""), "1");  // the same snapshot
    // Ends the snapshot; the next read looks at the disk again and finds 22.
    Ini.EndReads();
    EXPECT_EQ(Ini.ReadString("M", "K", ""), "22");
}

TEST_F(IniFormatTest, ReadingNeverCreatesTheFile) {
    TIniFile Ini(File());
    // The defaults come back for text and number alike, and the check after them makes sure that
    // neither read left an empty file behind.
    EXPECT_EQ(Ini.ReadString("M", "K", "d"), "d");
    EXPECT_EQ(Ini.ReadInteger("M", "K", 3), 3);
    EXPECT_FALSE(QFileInfo::exists(File()));
}

TEST_F(IniFormatTest, HashesTellTextsApartThatDifferInOneUnitAndNamesFoldAsciiCase) {
    using velkor::ini::NameHash;
    using velkor::ini::ValueHash;
    // Every length around the hash's 8- and 16-byte steps, each unit changed in turn.
    for (int Length = 0; Length <= 40; ++Length) {
        // A length of 0 is included: its inner loop does not run, but the check that one more
        // letter changes the hash still does.
        QString Value(Length, u'a');
        const size_t Base = ValueHash(Value);
        EXPECT_EQ(ValueHash(QString(Value)), Base);
        // All letters are the same, so only the length differs. A hash that fills up its last step
        // without counting the length could give both the same result.
        EXPECT_NE(ValueHash(Value + u'a'), Base) << Length;
        for (int At = 0; At < Length; ++At) {
            QString Changed = Value;
            Changed[At] = u'b';
            EXPECT_NE(ValueHash(Changed), Base) << Length << " at " << At;
            EXPECT_NE(NameHash(Changed), NameHash(Value)) << Length << " at " << At;
        }
    }
    // Names: ASCII letters match in either case, at every place in a word;
    // the units just outside 'A'..'Z', and other scripts' letters, do not fold.
    const QString Lower = "abcdefghijklmnopqrstuvwxyz0123456789_key.name";
    for (int Length = 0; Length <= Lower.size(); ++Length) {
        // Takes each beginning of the text in turn, so that every letter, digit and sign is at
        // some point the last unit, and the hash ends at each place within a step.
        const QString Name = Lower.left(Length);
        EXPECT_EQ(NameHash(Name.toUpper()), NameHash(Name)) << Length;
        // The empty name is the same in either case, so its value hashes are equal and may not be
        // compared.
        if (Name.toUpper() != Name) {
            EXPECT_NE(ValueHash(Name.toUpper()), ValueHash(Name)) << Length;
        }
    }
    // The two units of each pair are 32 apart, as a letter's two cases are: @ is 40 and the
    // backquote 60 in hexadecimal. A fold that merely set that bit in every unit would make them
    // equal.
    for (const auto& [Unit, Plus32] : {std::pair{u"@", u"`"}, {u"[", u"{"}, {u"\u00C4", u"\u00E4"}})
        EXPECT_NE(NameHash(Unit), NameHash(Plus32)) << QString::fromUtf16(Unit).toStdString();
    // The letter outside ASCII is the same on both sides and only z changes case. It must not stop
    // the folding of its neighbour when several units are handled in one step.
    EXPECT_EQ(NameHash(u"\u00C4Z"), NameHash(u"\u00C4z"));
    // Tables take a slot from the low bits: keys that differ only in their
    // last units spread over them as random numbers would (about 632 of
    // 1,024 slots taken by 1,000 keys).
    for (const auto Hash : {ValueHash, NameHash}) {
        std::set<size_t> Slots;
        // The mask keeps the low ten bits, which is the slot in a table of 1,024. The names share
        // their first nine letters and differ only in the number.
        for (int I = 0; I < 1000; ++I) Slots.insert(Hash(QStringLiteral("EditParam%1").arg(I)) & 1023);
        EXPECT_GT(Slots.size(), 580u);
    }
}

// Many changes in a row, in batches that mix new and changed keys, deletions
// and whole sections removed, on sections both short and long enough to be
// hashed, with values short and long: after each batch every key reads as a
// plain model of the file says, through the object that wrote and through a
// fresh one that parses the file.
TEST_F(IniFormatTest, ARunOfMixedChangesReadsBackAsAModelOfTheFileSays) {
    // A plain map for each section, the simplest statement of what the file should hold. Keys are
    // folded to lower case here because the file treats Key5 and key5 as one.
    std::map<QString, std::map<QString, QString>> Model;  // keys kept in lower case
    TIniFile Ini(File());
    // The seed is fixed, so each run makes the same changes and a failure in a given round can be
    // repeated.
    std::mt19937 Random(20261216);
    // Gives 0 up to ACount - 1. The other draws go through it, so adding or moving one changes
    // everything that follows.
    auto Pick = [&](int ACount) { return static_cast<int>(Random() % static_cast<unsigned>(ACount)); };
    const QStringList Sections = {"Small", "Large", "Other"};
    for (int Round = 0; Round < 60; ++Round) {
        std::vector<TIniWrite> Batch;
        // Counts down to and including 0, so a batch has between 1 and 30 changes. Later ones may
        // hit the same key again, and the model takes them in the same order.
        for (int I = Pick(30); I >= 0; --I) {
            const QString Section = Sections[Pick(3)];
            // "Large" has up to 40 keys, the others up to 6.
            const QString Key = QStringLiteral("Key%1").arg(Pick(Section == "Large" ? 40 : 6));
            // One change in four is a deletion, often of a key that is not there; this must be
            // harmless in the file as it is in the map.
            const bool Erase = Pick(4) == 0;
            // Now and then a long value, of three bytes a character: a
            // batch's changed lines then fill more than one block of the
            // memory they are kept in, and a line can outgrow a block.
            const QString Value = QStringLiteral("v%1-%2").arg(Round).arg(I) + QString(Pick(8) ? 0 : 25000, QChar(0x4E2D));
            // The spelling of section and key varies at random, which the model ignores and the
            // file must ignore too. The value is passed along even for a deletion, where it must
            // have no effect.
            Batch.push_back({Pick(2) ? Section : Section.toUpper(), Pick(2) ? Key : Key.toLower(), Value, Erase});
            if (Erase) Model[Section].erase(Key.toLower());
            else Model[Section][Key.toLower()] = Value;
        }
        Ini.WriteBatch(Batch);
        // In about one round in ten a whole section goes, straight after a batch and through the
        // same object, so later rounds have to build it up again.
        if (Pick(10) == 0) {
            const QString Gone = Sections[Pick(3)];
            Ini.EraseSection(Gone);
            Model.erase(Gone);
        }
        // Parses the file from the start in each round. If only Ini is wrong, the fault is in how
        // its copy was updated; if Fresh is wrong, in what was written.
        TIniFile Fresh(File());
        for (const QString& Section : Sections)
            for (int K = 0; K < 40; ++K) {
                // All 40 names are asked for in each section, also in those that only ever hold
                // six, so a key that strayed into the wrong section is found.
                const QString Key = QStringLiteral("key%1").arg(K);
                const auto S = Model.find(Section);
                const bool Held = S != Model.end() && S->second.count(Key);
                // Every stored value begins with "v", so "-" can only mean that the key is
                // missing.
                const QString Expected = Held ? S->second.at(Key) : QStringLiteral("-");
                ASSERT_EQ(Ini.ReadString(Section, Key, "-"), Expected) << Round << " " << Section.toStdString() << " " << K;
                ASSERT_EQ(Fresh.ReadString(Section, Key, "-"), Expected) << Round << " " << Section.toStdString() << " " << K;
            }
    }
}
