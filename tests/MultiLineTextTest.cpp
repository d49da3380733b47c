// Text with line breaks in controls that are not text edits: a widget of the
// program's own whose user property is a QString keeps its lines through a
// save, a load and the generated getter; a one-line control never makes a
// save fail; a value a save refuses names its key and control.
#include <QComboBox>
#include <QLineEdit>

#include "ImportedSettings.h"
#include "TestSupport.h"
#include "ui_Imported.h"
#include <velkor/uVelkor.h>

namespace {

class MultiLineTextTest : public ScratchFolder {};

TEST_F(MultiLineTextTest, ATextUserPropertyKeepsItsLinesInTheDialogAndTheGeneratedClass) {
    const QString Query = "select *\r\nfrom t\nwhere a = '\\n' -- C:\\temp\\";
    TIniFile Ini(Path("settings.ini"));
    {
        QWidget Dialog;
        Ui::Imported Form;
        Form.setupUi(&Dialog);
        TVelkor Set;
        Set.SetIniFile(&Ini);
        Set.BindForm(&Dialog);
        Set.LoadParams();
        Form.seQuery->SetQuery(Query);
        ASSERT_NO_THROW(Set.SaveParams());
    }
    EXPECT_EQ(Ini.ReadString("Main", "Query", ""), "select *\\r\\nfrom t\\nwhere a = '\\\\n' -- C:\\\\temp\\\\");

    QWidget Dialog;
    Ui::Imported Form;
    Form.setupUi(&Dialog);
    TVelkor Set;
    Set.SetIniFile(&Ini);
    Set.BindForm(&Dialog);
    Set.LoadParams();
    EXPECT_EQ(Form.seQuery->Query(), Query);
    EXPECT_FALSE(Set.HasChanged());
    ImportedSettings Settings(&Ini);
    EXPECT_EQ(Settings.Query(), Query);

    // The generated setter's lines, shown by the dialog.
    Settings.SetQuery("one\ntwo");
    Set.LoadParams();
    EXPECT_EQ(Form.seQuery->Query(), "one\ntwo");
    EXPECT_EQ(Settings.Query(), "one\ntwo");
}

TEST_F(MultiLineTextTest, LinesPastedIntoOneLineControlsAreSavedAsTheSpacesTheyShow) {
    TIniFile Ini(Path("settings.ini"));
    QWidget Dialog;
    auto* Name = new QLineEdit(&Dialog);
    auto* Host = new QComboBox(&Dialog);
    Host->setEditable(true);
    Name->setProperty("iniKey", "Name");
    Host->setProperty("iniKey", "Host");
    TVelkor Set;
    Set.SetIniFile(&Ini);
    Set.BindForm(&Dialog);
    Name->insert("first\nsecond\r\n");
    Host->lineEdit()->insert("a\rb");
    ASSERT_NO_THROW(Set.SaveParams());
    EXPECT_EQ(Ini.ReadString("Main", "Name", ""), "first second  ");
    EXPECT_EQ(Ini.ReadString("Main", "Host", ""), "a b");
    EXPECT_FALSE(Set.HasChanged());
}

// Values no file can take, or this file's encoding cannot hold: the save
// fails whole, naming the control and its key.
TEST_F(MultiLineTextTest, ASaveThatRefusesAValueNamesTheKeyAndTheControl) {
    struct TCase {
        const char* Name;
        QByteArray File;
        QString Item;
        QString Why;
    };
    const TCase Cases[] = {
        {"a line break in an item filled in code", "", "two\nlines", "the value contains a line break"},
        {"a character the encoding cannot hold", "[Old]\nK=caf\xE9\n", QString::fromUtf8("日本"), "encoding"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const QString File = Path("settings.ini");
        WriteBytes(File, C.File);
        TIniFile Ini(File);
        QWidget Dialog;
        auto* Other = new QLineEdit(&Dialog);
        Other->setProperty("iniKey", "Other");
        auto* Mode = new QComboBox(&Dialog);
        Mode->setObjectName("cbMode");
        Mode->addItems({"plain", C.Item});
        Mode->setProperty("iniKey", "Mode");
        Mode->setProperty("iniSection", "View");
        TVelkor Set;
        Set.SetIniFile(&Ini);
        Set.BindForm(&Dialog);
        Other->setText("changed");
        Mode->setCurrentIndex(1);
        const std::optional<EIniFileException> E = ExpectIniError([&] { Set.SaveParams(); }, ieRefused, File);
        ASSERT_TRUE(E);
        EXPECT_TRUE(E->Message().contains(C.Why)) << E->what();
        EXPECT_TRUE(E->Message().endsWith("control \"cbMode\" of class QComboBox, key \"View/Mode\"")) << E->what();
    }
}

}  // namespace
