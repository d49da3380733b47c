#include <QComboBox>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <sys/stat.h>

#include <QSignalSpy>

#include "TestSupport.h"
#include <velkor/uVelkor.h>

using namespace velkor;

namespace {

// A parameter set over a settings file in a scratch folder, with a few controls.
class VelkorTest : public ScratchFolder {
protected:
    void SetUp() override { Velkor.SetIniFile(&Ini); }
    QString IniPath() const { return Path("Velkors.ini"); }

    TIniFile Ini{FDir.filePath("Velkors.ini")};
    QLineEdit Edit, Edit2;
    QCheckBox Box;
    TVelkor Velkor;
};

class DerivedEditParam : public TEditParam {};

}  // namespace

TEST_F(VelkorTest, StartsEmptyInSectionMainWithoutFile) {
    TVelkor Fresh;
    EXPECT_EQ(Fresh.FParamList.Count(), 0);
    EXPECT_EQ(Fresh.SectionIndent(), "Main");
    EXPECT_EQ(Fresh.IniFile(), nullptr);
}

TEST_F(VelkorTest, BindingPicksTheParameterKindFromTheControl) {
    QPushButton Button;
    TBaseParam<TWinControl>* E = Velkor.Binding(&Edit, "EditVelkor");
    ASSERT_NE(E, nullptr);
    EXPECT_EQ(typeid(*E), typeid(TEditParam));
    EXPECT_EQ(E->Indent(), "EditVelkor");
    EXPECT_EQ(E->Ctrl(), &Edit);
    TBaseParam<TWinControl>* C = Velkor.Binding(&Box, "CheckBoxParam");
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(typeid(*C), typeid(TCheckBoxParam));
    EXPECT_EQ(Velkor.FParamList.Count(), 2);
    EXPECT_EQ(Velkor.Binding(&Button, "B"), nullptr);
    EXPECT_EQ(Velkor.Binding(nullptr, "N"), nullptr);
    EXPECT_EQ(Velkor.FParamList.Count(), 2);
    EXPECT_EQ(E->DefaultType(), dtInteger);  // binding reads neither control nor file
    EXPECT_FALSE(QFileInfo::exists(IniPath()));
}

TEST_F(VelkorTest, BindingAcceptsDerivedControlKinds) {
    class MyEdit : public QLineEdit {};
    MyEdit Mine;
    TBaseParam<TWinControl>* P = Velkor.Binding(&Mine, "K");
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(typeid(*P), typeid(TEditParam));
}

TEST_F(VelkorTest, ItemsMatchesKeysAsTheKeyComparisonSays) {
    TBaseParam<TWinControl>* First = Velkor.Binding(&Edit, "EditVelkor");
    Velkor.Binding(&Edit2, "EditVelkor");
    TBaseParam<TWinControl>* Empty = Velkor.Binding(&Box, "");
    TBaseParam<TWinControl>* Accented = Velkor.Binding(&Edit2, QString::fromUtf16(u"\u00E9t\u00E9"));
    EXPECT_EQ(Velkor.Items("editvelkor"), First);
    EXPECT_EQ(Velkor["EDITVELKOR"], First);
    EXPECT_EQ(Velkor[""], Empty);
    EXPECT_EQ(Velkor[QString::fromUtf16(u"\u00E9t\u00E9")], Accented);
    EXPECT_EQ(Velkor[QString::fromUtf16(u"\u00C9T\u00C9")], nullptr);  // non-ASCII letters are not folded
    EXPECT_EQ(Velkor["Missing"], nullptr);
}

// Keys that differ in a non-ASCII letter's case are two keys to the set and to
// the file alike, so that neither value is lost.
TEST_F(VelkorTest, KeysFoldTheSameWayInTheSetAndInTheFile) {
    Velkor.Binding(&Edit, QString::fromUtf16(u"\u00E9"))->SetDefaultString("");
    Velkor.Binding(&Edit2, QString::fromUtf16(u"\u00C9"))->SetDefaultString("");
    Edit.setText("small");
    Edit2.setText("capital");
    Velkor.SaveParams();
    EXPECT_EQ(ReadBytes(IniPath()), "[Main]\n\xC3\xA9=small\n\xC3\x89=capital\n");
    Edit.clear();
    Edit2.clear();
    Velkor.LoadParams();
    EXPECT_EQ(Edit.text(), "small");
    EXPECT_EQ(Edit2.text(), "capital");
}

TEST_F(VelkorTest, ItemsFindsEveryKeyOfALargeSetByCopiesOfItsText) {
    // Enough keys that look-ups probe past collisions and wrap round the table;
    // each looked up through a text of its own, in another case.
    std::vector<TBaseParam<TWinControl>*> Params;
    for (int I = 0; I < 3000; ++I) Params.push_back(Velkor.Binding(&Edit, QStringLiteral("Key%1").arg(I)));
    for (int I = 0; I < 3000; ++I) {
        ASSERT_EQ(Velkor[QStringLiteral("kEY%1").arg(I)], Params[I]) << I;
        ASSERT_EQ(Velkor[QStringLiteral("Key%1x").arg(I)], nullptr) << I;
    }
}

TEST_F(VelkorTest, ItemsFollowsRebindingAndListChanges) {
    TBaseParam<TWinControl>* A = Velkor.Binding(&Edit, "x");
    TBaseParam<TWinControl>* B = Velkor.Binding(&Edit2, "y");
    EXPECT_EQ(Velkor["y"], B);
    A->Binding(&Edit, "Y");  // now the first one bound under that key
    EXPECT_EQ(Velkor["y"], A);
    EXPECT_EQ(Velkor["x"], nullptr);
    std::unique_ptr<TBaseParam<TWinControl>> Popped(Velkor.FParamList.PopFirst());
    EXPECT_EQ(Velkor["y"], B);
    Velkor.FParamList.Add(Popped.release());  // back, but last in the list
    EXPECT_EQ(Velkor["y"], B);
    Velkor.FParamList.ClearAndFreeAllItems();
    EXPECT_EQ(Velkor["y"], nullptr);
}

TEST_F(VelkorTest, LoadWithoutFileUsesDefaultsAndCreatesNothing) {
    Velkor.Binding(&Edit, "EditVelkor")->SetInteger(101);
    Velkor.Binding(&Box, "CheckBoxParam")->SetBoolean(true);
    Velkor.LoadParams();
    EXPECT_EQ(Edit.text(), "0");
    EXPECT_FALSE(Box.isChecked());
    EXPECT_FALSE(QFileInfo::exists(IniPath()));
}

TEST_F(VelkorTest, LoadConvertsStoredValuesByDefaultType) {
    struct Case {
        QByteArray Stored;
        TDefaultType Type;
        QString Expected;
    };
    const Case Cases[] = {
        {"abc", dtInteger, "7"}, {"0x10", dtInteger, "16"}, {"$10", dtInteger, "16"},
        {"0x", dtInteger, "7"},  {"0X1f", dtInteger, "31"}, {"-12", dtInteger, "-12"},
        {"", dtInteger, "7"},    {"abc", dtString, "abc"},  {"", dtString, ""},
        {"0x10", dtString, "0x10"}, {"abc", dtBoolean, "untouched"}};
    TBaseParam<TWinControl>* P = Velkor.Binding(&Edit, "K");
    for (const Case& C : Cases) {
        WriteBytes(IniPath(), "[Main]\nK=" + C.Stored + "\n");
        P->SetDefaultInteger(7);
        if (C.Type == dtString) P->SetDefaultString("default");
        if (C.Type == dtBoolean) P->SetDefaultBoolean(true);
        Edit.setText("untouched");
        Velkor.LoadParams();
        EXPECT_EQ(Edit.text(), C.Expected) << C.Stored.constData() << " type " << C.Type;
    }
    std::remove(QFile::encodeName(IniPath()).constData());
    P->SetDefaultString("default");
    Velkor.LoadParams();
    EXPECT_EQ(Edit.text(), "default");
}

TEST_F(VelkorTest, LoadReadsCheckBoxesAsIntegersOrBooleanWords) {
    // Stored text -> checked with a default of true, and with a default of false.
    struct Case {
        QByteArray Stored;
        bool IfDefaultTrue, IfDefaultFalse;
    };
    const Case Cases[] = {
        {"2", true, true},        {"1", true, true},         {"0", false, false},     {"-1", true, true},
        {"0x0", false, false},    {"true", true, true},      {"FALSE", false, false}, {"Yes", true, true},
        {"no", false, false},     {"ON", true, true},        {"off", false, false},   {"", true, false},
        {"maybe", true, false},   {"truee", true, false},    {"tr ue", true, false},
    };
    TBaseParam<TWinControl>* P = Velkor.Binding(&Box, "C");
    for (const Case& C : Cases) {
        for (const bool Default : {true, false}) {
            P->SetDefaultBoolean(Default);
            P->SetDefaultInteger(0);  // the type is not looked at for check boxes
            WriteBytes(IniPath(), "[Main]\nC=" + C.Stored + "\n");
            const bool Want = Default ? C.IfDefaultTrue : C.IfDefaultFalse;
            Box.setChecked(!Want);
            Velkor.LoadParams();
            EXPECT_EQ(Box.isChecked(), Want) << C.Stored.constData() << " default " << Default;
            EXPECT_EQ(Ini.ReadBool("Main", "C", Default), Want) << C.Stored.constData();
        }
    }
}

TEST_F(VelkorTest, SaveWritesTheExpectedFile) {
    Velkor.Binding(&Edit, "EditVelkor");
    Velkor.Binding(&Box, "CheckBoxParam");
    Velkor["EditVelkor"]->SetInteger(105);
    Velkor["CheckBoxParam"]->SetBoolean(false);
    Velkor.SaveParams();
    EXPECT_EQ(ReadBytes(IniPath()), "[Main]\nEditVelkor=105\nCheckBoxParam=0\n");
    Box.setChecked(true);
    Edit.setText("abc");
    Velkor.SaveParams();
    EXPECT_EQ(ReadBytes(IniPath()), "[Main]\nEditVelkor=abc\nCheckBoxParam=1\n");
}

// Saves in a row write each control's text as it is now, whether it grows
// past, fits in or shrinks below what the saves before it wrote.
TEST_F(VelkorTest, SavesInARowWriteEachTextAsItIsNow) {
    Velkor.Binding(&Edit, "E1");
    Velkor.Binding(&Edit2, "E2");
    const struct {
        QString First, Second;
        QByteArray File;
    } Rounds[] = {
        {"abc", "x", "[Main]\nE1=abc\nE2=x\n"},
        {"a longer value than any before", "", "[Main]\nE1=a longer value than any before\nE2=\n"},
        {"", "y", "[Main]\nE1=\nE2=y\n"},
        {QString::fromUtf8("\xc3\xa9 \xc3\xbc \xe4\xb8\xad"), "z", "[Main]\nE1=\xc3\xa9 \xc3\xbc \xe4\xb8\xad\nE2=z\n"},
        {"abc", "the longest value of them all, longer than both before it",
         "[Main]\nE1=abc\nE2=the longest value of them all, longer than both before it\n"},
        {"q", "r", "[Main]\nE1=q\nE2=r\n"},
    };
    for (const auto& Round : Rounds) {
        Edit.setText(Round.First);
        Edit2.setText(Round.Second);
        Velkor.SaveParams();
        EXPECT_EQ(ReadBytes(IniPath()), Round.File) << Round.First.toStdString();
    }
}

TEST_F(VelkorTest, SaveWritesEditTextWhateverTheDefaultType) {
    Velkor.Binding(&Edit, "E")->SetDefaultBoolean(true);
    Edit.setText("kept");
    Velkor.LoadParams();
    EXPECT_EQ(Edit.text(), "kept");
    Velkor.SaveParams();
    EXPECT_EQ(ReadBytes(IniPath()), "[Main]\nE=kept\n");
}

TEST_F(VelkorTest, DuplicateKeysSaveInListOrderSoTheLaterWins) {
    Velkor.Binding(&Edit, "K");
    Velkor.Binding(&Edit2, "k");
    Edit.setText("first");
    Edit2.setText("second");
    Velkor.SaveParams();
    EXPECT_EQ(ReadBytes(IniPath()), "[Main]\nK=second\n");
}

TEST_F(VelkorTest, OtherSectionLeavesMainAlone) {
    WriteBytes(IniPath(), "[Main]\nK=1\n[Other]\nK=2\n");
    Velkor.Binding(&Edit, "K");
    Velkor.SetSectionIndent("Other");
    Velkor.LoadParams();
    EXPECT_EQ(Edit.text(), "2");
    Edit.setText("3");
    Velkor.SaveParams();
    EXPECT_EQ(ReadBytes(IniPath()), "[Main]\nK=1\n[Other]\nK=3\n");
}

TEST_F(VelkorTest, WithoutSettingsFileLoadAndSaveDoNothing) {
    TVelkor Loose;
    Loose.Binding(&Edit, "K");
    Edit.setText("x");
    Loose.LoadParams();
    Loose.SaveParams();
    EXPECT_EQ(Edit.text(), "x");
}

TEST_F(VelkorTest, DerivedParameterClassesAreSkipped) {
    WriteBytes(IniPath(), "[Main]\nK=5\n");
    auto* Derived = new DerivedEditParam;
    Derived->Binding(&Edit, "K");
    Velkor.FParamList.Add(Derived);  // the list owns it from here
    Edit.setText("x");
    Velkor.LoadParams();
    EXPECT_EQ(Edit.text(), "x");
    Velkor.SaveParams();
    EXPECT_EQ(ReadBytes(IniPath()), "[Main]\nK=5\n");
}

TEST_F(VelkorTest, FailedSaveWritesNothingAndTheSetStaysUsable) {
    const QByteArray Before = "[Main]\nA=old\nB=old\n";
    WriteBytes(IniPath(), Before);
    QComboBox Bad;  // items filled in code, one a file cannot hold
    Bad.addItems({"old", "two\nlines", "fine"});
    Velkor.Binding(&Edit, "A");
    Velkor.Binding(&Bad, "B");
    Edit.setText("new");
    Bad.setCurrentIndex(1);  // cannot be stored
    ASSERT_EQ(Ini.ReadString("Main", "A", "<none>"), "old");  // the file object holds a parsed copy
    ExpectIniError([&] { Velkor.SaveParams(); }, ieRefused, IniPath());
    EXPECT_EQ(ReadBytes(IniPath()), Before);  // not even A
    EXPECT_EQ(Ini.ReadString("Main", "A", "<none>"), "old");  // nor does the file object
    Bad.setCurrentIndex(2);
    Velkor.SaveParams();
    EXPECT_EQ(ReadBytes(IniPath()), "[Main]\nA=new\nB=fine\n");
}

TEST_F(VelkorTest, AFailedSaveLeavesTheMergeRecordsAsTheyWere) {
    // Were a failed save taken as done, the user's change would later look like
    // a value the set had put there, and lose to another program's change.
    // Items filled in code: one a file cannot hold.
    QComboBox Bad;
    Bad.addItems({"fine", "two\nlines"});
    const QByteArray Path = QFile::encodeName(IniPath());
    struct Case {
        const char* What;
        std::function<void()> Break, Mend;
    };
    const Case Cases[] = {
        {"a value refused part-way", [&] { Bad.setCurrentIndex(1); }, [&] { Bad.setCurrentIndex(0); }},
        {"a read-only file", [&] { ::chmod(Path.constData(), 0444); }, [&] { ::chmod(Path.constData(), 0644); }},
    };
    Velkor.Binding(&Edit, "Port")->SetDefaultString("");  // before the refused one in the batch
    Velkor.Binding(&Bad, "Bad")->SetDefaultString("");
    for (const Case& C : Cases) {
        WriteBytes(IniPath(), "[Main]\nPort=1\nBad=fine\n");
        Velkor.LoadParams();
        Edit.setText("2");  // the user's change
        C.Break();
        EXPECT_THROW(Velkor.SaveParams(), EIniFileException) << C.What;
        C.Mend();
        WriteBytes(IniPath(), "[Main]\nPort=3\nBad=fine\n");  // another program, meanwhile
        Velkor.SaveParams();
        EXPECT_EQ(Ini.ReadString("Main", "Port", ""), "2") << C.What;
    }
}

TEST_F(VelkorTest, AControlDestroyedFirstLeavesItsParameterBoundToNothing) {
    WriteBytes(IniPath(), "[Main]\nGone=old\nKept=1\n");
    auto* Doomed = new QLineEdit;
    TBaseParam<TWinControl>* P = Velkor.Binding(Doomed, "Gone");
    Velkor.Binding(&Edit, "Kept");
    delete Doomed;
    EXPECT_EQ(P->Ctrl(), nullptr);
    EXPECT_EQ(P->AsString(), "");
    P->SetString("x");  // nothing to set, and no crash
    Velkor.LoadParams();
    EXPECT_EQ(Edit.text(), "1");
    Edit.setText("2");
    Velkor.SaveParams();
    EXPECT_EQ(ReadBytes(IniPath()), "[Main]\nGone=old\nKept=2\n");
}

// What the set recorded for a parameter belongs to its control and key: bound
// anew, or replaced by another parameter, it starts afresh, and its value is
// written even where another program changed the key since the load.
TEST_F(VelkorTest, ARecordDoesNotOutliveTheBindingItWasMadeFor) {
    WriteBytes(IniPath(), "[Main]\nA=1\nB=1\n");
    QLineEdit A1, A2, B1, B2;
    TParam* ParamA = Velkor.Binding(&A1, "A");
    Velkor.Binding(&B1, "B");
    Velkor.FParamList[0]->SetDefaultString("");
    Velkor.FParamList[1]->SetDefaultString("");
    Velkor.LoadParams();
    A2.setText("1");
    B2.setText("1");
    ParamA->Binding(&A2, "A");                       // the same parameter, another control
    delete Velkor.FParamList.PopLast();              // another parameter in place of the old one
    Velkor.Binding(&B2, "B")->SetDefaultString("");  // ... under the same key
    Ini.WriteString("Main", "A", "other");
    Ini.WriteString("Main", "B", "other");
    Velkor.SaveParams();
    EXPECT_EQ(ReadBytes(IniPath()), "[Main]\nA=1\nB=1\n");
}

// Two instances of a program on one file: a save writes what its user changed
// and leaves alone what the other instance saved meanwhile.
TEST_F(VelkorTest, ASaveKeepsAnotherProgramsChangeToAKeyItsControlDidNotChange) {
    WriteBytes(IniPath(), "[Main]\nPort=8080\nHost=a\nTls=0\n");
    TIniFile OtherIni(IniPath());
    TVelkor Other;
    Other.SetIniFile(&OtherIni);
    QLineEdit OtherPort, OtherHost, OtherNew;
    QCheckBox OtherTls;
    Other.Binding(&OtherPort, "Port");
    Other.Binding(&OtherHost, "Host")->SetDefaultString("");
    Other.Binding(&OtherTls, "Tls");
    Other.Binding(&OtherNew, "New")->SetDefaultString("mine");

    QLineEdit Port, Host, New;
    Velkor.Binding(&Port, "Port");
    Velkor.Binding(&Host, "Host")->SetDefaultString("");
    Velkor.Binding(&Box, "Tls");
    Velkor.Binding(&New, "New")->SetDefaultString("mine");
    Velkor.LoadParams();
    Other.LoadParams();

    OtherPort.setText("1234");  // changed by the other instance's user
    OtherTls.setChecked(true);
    OtherNew.setText("theirs");  // a key that was absent
    Other.SaveParams();
    Host.setText("b");  // changed by this instance's user
    QSignalSpy FileChanged(&Velkor, &TVelkor::FileChanged);
    Velkor.SaveParams();
    EXPECT_EQ(ReadBytes(IniPath()), "[Main]\nPort=1234\nHost=b\nTls=1\nNew=theirs\n");
    // Afterwards the dialog shows what the file holds, and says which keys it
    // took from the other instance.
    EXPECT_EQ(Port.text(), "1234");
    EXPECT_TRUE(Box.isChecked());
    EXPECT_EQ(New.text(), "theirs");
    ASSERT_EQ(FileChanged.count(), 1);
    EXPECT_EQ(FileChanged[0][0].toStringList(), (QStringList{"Port", "Tls", "New"}));
    EXPECT_FALSE(Velkor.HasChanged());

    // Where both users changed a key, the later save wins, as before.
    OtherPort.setText("5");
    Other.SaveParams();
    Port.setText("99");
    Velkor.SaveParams();
    EXPECT_EQ(Ini.ReadString("Main", "Port", ""), "99");

    // A set pointed at another file writes every value there.
    TIniFile Copy(Path("copy.ini"));
    Velkor.SetIniFile(&Copy);
    Velkor.SaveParams();
    EXPECT_EQ(ReadBytes(Path("copy.ini")), "[Main]\nPort=99\nHost=b\nTls=1\nNew=theirs\n");
}

// Loading into a control that shows the stored value already, as a dialog
// opened again does, leaves it alone: no change signal, and the user's cursor
// and undo history stay. A control showing something else still takes the value.
TEST_F(VelkorTest, ALoadLeavesAControlThatShowsTheValueAlone) {
    WriteBytes(IniPath(), "[Main]\nName=abcdef\nNotes=one\\ntwo\nOther=new\n");
    QPlainTextEdit Notes;
    Velkor.Binding(&Edit, "Name")->SetDefaultString("");
    Velkor.Binding(&Notes, "Notes");
    Velkor.Binding(&Edit2, "Other")->SetDefaultString("");
    Velkor.LoadParams();
    Notes.moveCursor(QTextCursor::End);
    Notes.insertPlainText("!");
    Notes.undo();  // shows the stored text again, with an undo step to redo
    ASSERT_EQ(Notes.toPlainText(), "one\ntwo");
    Edit.setCursorPosition(2);
    Edit2.setText("typed");
    QSignalSpy EditChanged(&Edit, &QLineEdit::textChanged), NotesChanged(&Notes, &QPlainTextEdit::textChanged);

    Velkor.LoadParams();
    EXPECT_EQ(EditChanged.count(), 0);
    EXPECT_EQ(NotesChanged.count(), 0);
    EXPECT_EQ(Edit.cursorPosition(), 2);
    EXPECT_TRUE(Notes.document()->isRedoAvailable());
    EXPECT_EQ(Edit2.text(), "new");
    EXPECT_FALSE(Velkor.HasChanged());
}
