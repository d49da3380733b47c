// One parameter set over several sections: a tabbed dialog whose pages name
// their sections, saved as one replacement of the file and followed as one.
#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <cerrno>
#include <cstring>

#include "FileStore.h"
#include "TestSupport.h"
#include <velkor/uVelkor.h>

namespace {

int GRenames = 0;
int GFailing = 0;  // the errno the next fsync of a file fails with

int CountRenames(const char* ACall) {
    if (std::strcmp(ACall, "renameat") == 0) ++GRenames;
    return 0;
}

int FailFsync(const char* ACall) { return std::strcmp(ACall, "fsync") == 0 ? GFailing : 0; }

// A text editor's preferences: three tab pages, three sections, and a key
// name (Size) used in two of them.
class SectionsTest : public ScratchFolder {
protected:
    SectionsTest() : Ini(Path("s.ini")) {
        Tabs.setProperty("iniSection", "Editor");
        for (QWidget* Page : {&Editor, &View, &Shortcuts}) Tabs.addTab(Page, Page->objectName());
        View.setProperty("iniSection", "View");
        Shortcuts.setProperty("iniSection", "Shortcuts");
        Mark(TabWidth, &Editor, "TabWidth");
        TabWidth.setValue(4);
        Mark(EditorSize, &Editor, "Size");
        EditorSize.setValue(12);
        Mark(Wrap, &View, "Wrap");
        Mark(ViewSize, &View, "Size");
        ViewSize.setRange(0, 1000);
        ViewSize.setValue(100);
        Mark(Save, &Shortcuts, "Save");
        Save.setText("Ctrl+S");
        Save.setProperty("iniSection", "Keys");  // the control's own wins over its page's
        Set.SetIniFile(&Ini);
        Set.SetSectionIndent("Editor");
    }
    void TearDown() override { velkor::ini::SetFaultHook(nullptr); }
    static void Mark(QWidget& ACtrl, QWidget* APage, const char* AKey) {
        ACtrl.setParent(APage);
        ACtrl.setObjectName(AKey);
        ACtrl.setProperty("iniKey", AKey);
    }

    QTabWidget Tabs;
    QWidget Editor, View, Shortcuts;
    QSpinBox TabWidth, EditorSize, ViewSize;
    QCheckBox Wrap;
    QLineEdit Save;
    TIniFile Ini;
    TVelkor Set;
};

TEST_F(SectionsTest, ATabbedDialogBindsEveryPageAndSavesThemInOneReplacement) {
    ASSERT_EQ(Set.BindForm(&Tabs), 5);
    // Look-ups by key alone stay in the set's own section.
    EXPECT_EQ(Set.Items("Size"), Set.Items("Editor", "size"));
    EXPECT_EQ(Set.Items("Size")->Ctrl(), &EditorSize);
    EXPECT_EQ(Set.Items("view", "SIZE")->Ctrl(), &ViewSize);
    EXPECT_EQ(Set.Items("Wrap"), nullptr);
    EXPECT_EQ(Set["Save"], nullptr);
    EXPECT_EQ(Set.Items("Keys", "Save")->Ctrl(), &Save);

    WriteBytes(Path("s.ini"), "; mine\n[View]\nWrap=1\n[Other]\nX=1\n");
    Set.LoadParams();
    EXPECT_TRUE(Wrap.isChecked());
    EXPECT_EQ(ViewSize.value(), 100);  // the form's default
    TabWidth.setValue(8);
    ViewSize.setValue(150);
    Save.setText("Ctrl+Shift+S");
    velkor::ini::SetFaultHook(CountRenames);
    Set.SaveParams();
    velkor::ini::SetFaultHook(nullptr);
    EXPECT_EQ(GRenames, 1);
    // Each section keeps its place; new ones follow a blank line, in the
    // order their controls were bound (a tab widget keeps its current page last).
    const QByteArray After = ReadBytes(Path("s.ini"));
    EXPECT_TRUE(After.startsWith("; mine\n[View]\nWrap=1\nSize=150\n[Other]\nX=1\n\n[")) << After.toStdString();
    EXPECT_TRUE(After.contains("\n\n[Editor]\nTabWidth=8\nSize=12\n")) << After.toStdString();
    EXPECT_TRUE(After.contains("\n\n[Keys]\nSave=Ctrl+Shift+S\n")) << After.toStdString();
    EXPECT_EQ(After.count('\n'), 13) << After.toStdString();
    EXPECT_FALSE(Set.HasChanged());

    // The dialog's state covers every section.
    Wrap.setChecked(false);
    EXPECT_TRUE(Set.HasChanged());
    EXPECT_FALSE(Set.IsDefault());
    Set.RestoreDefaults();
    EXPECT_EQ(ViewSize.value(), 100);
    EXPECT_EQ(Save.text(), "Ctrl+S");
    EXPECT_TRUE(Set.IsDefault());
    Set.LoadParams();
    EXPECT_EQ(ViewSize.value(), 150);
    EXPECT_EQ(Save.text(), "Ctrl+Shift+S");
}

TEST_F(SectionsTest, ASaveThatFailsLeavesEverySectionAsItWas) {
    Set.BindForm(&Tabs);
    const QByteArray Before = "[Editor]\nTabWidth=2\n[View]\nSize=90\n";
    WriteBytes(Path("s.ini"), Before);
    Set.LoadParams();
    TabWidth.setValue(3);
    ViewSize.setValue(91);
    Save.setText("F2");
    GFailing = EIO;
    velkor::ini::SetFaultHook(FailFsync);
    ExpectIniError([&] { Set.SaveParams(); }, ieSystem, Path("s.ini"));
    velkor::ini::SetFaultHook(nullptr);
    EXPECT_EQ(ReadBytes(Path("s.ini")), Before);
    EXPECT_TRUE(Set.HasChanged());
    Set.SaveParams();  // and the next save writes all of it
    TIniFile Check(Path("s.ini"));
    EXPECT_EQ(Check.ReadInteger("Editor", "TabWidth", 0), 3);
    EXPECT_EQ(Check.ReadInteger("View", "Size", 0), 91);
    EXPECT_EQ(Check.ReadString("Keys", "Save", ""), "F2");
}

TEST_F(SectionsTest, FollowingNamesKeysOfOtherSectionsWithTheirSection) {
    Set.BindForm(&Tabs);
    Set.SaveParams();
    Set.SetFollowFile(true);
    QSignalSpy Spy(&Set, &TVelkor::FileChanged);
    TIniFile Other(Path("s.ini"));
    Other.WriteBatch({{"Editor", "Size", "14"}, {"View", "Size", "120"}, {"View", "Unbound", "1"}});
    ASSERT_TRUE(Spy.wait(3000));
    QStringList Keys = Spy.at(0).at(0).toStringList();
    Keys.sort();
    EXPECT_EQ(Keys, (QStringList{"Size", "View/Size"}));
    EXPECT_EQ(EditorSize.value(), 14);
    EXPECT_EQ(ViewSize.value(), 120);
}

TEST_F(SectionsTest, OneKeyOfOneSectionHasOneControl) {
    // The same key in two sections is two settings.
    QSpinBox Other;
    Other.setParent(&View);
    Other.setProperty("iniKey", "tabwidth");
    EXPECT_EQ(Set.BindForm(&Tabs), 6);

    // The same key of the same section, spelled otherwise, is refused, and
    // nothing of the form is bound.
    TVelkor Fresh;
    Other.setProperty("iniSection", "EDITOR");
    Other.setObjectName("Other");
    try {
        Fresh.BindForm(&Tabs);
        ADD_FAILURE() << "bound";
    } catch (const EBindError& E) {
        // Named with its section: this set's own is Main.
        const QString Message = E.Message();
        EXPECT_TRUE(Message.contains(QRegularExpression("key \"(?i:editor/tabwidth)\": control"))) << E.what();
        EXPECT_TRUE(Message.contains("\"TabWidth\"") && Message.contains("\"Other\"")) << E.what();
    }
    EXPECT_EQ(Fresh.FParamList.Count(), 0);
    // A key refused in its own section names the section it was refused in.
    Other.setProperty("iniSection", "A]B");
    try {
        Fresh.BindForm(&Tabs);
        ADD_FAILURE() << "bound";
    } catch (const EBindError& E) {
        EXPECT_TRUE(E.Message().contains("\"A]B/tabwidth\"")) << E.what();
    }
}

TEST_F(SectionsTest, ABindingKeepsItsSectionWhileTheListChangesAround) {
    QSpinBox A, B;
    Set.Binding(&A, "Main", "Size");
    TParam* InView = Set.Binding(&B, "View", "Size");
    ASSERT_EQ(Set.Items("View", "Size"), InView);
    delete Set.FParamList.PopFirst();  // the list is no longer in step with what the set knew
    EXPECT_EQ(Set.Items("View", "Size"), InView);
    EXPECT_EQ(Set.Items("Main", "Size"), nullptr);
    B.setValue(7);
    Set.SaveParams();
    EXPECT_EQ(TIniFile(Path("s.ini")).ReadString("View", "Size", ""), "7");
    // Bound anew, a parameter is in the section it is bound to now.
    InView->Binding(&B, "Size");
    EXPECT_EQ(Set.Items("Size"), InView);
    EXPECT_EQ(Set.Items("View", "Size"), nullptr);
}

}  // namespace
