// Window and view state of a widget form, offscreen: never a change, saved
// on hide, restored on the first show by the readable keys, and kept
// through a new version of the form.
#include <gtest/gtest.h>
#include <velkor/uVelkor.h>

#include <QDialog>
#include <QDockWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <memory>

#include "TestSupport.h"

namespace {

// A settings dialog with an edit, a splitter holding a list and tabs, all
// of it marked.
struct TForm {
    explicit TForm(const QStringList& AColumns = {"name", "size", "date"},
                   const QStringList& APages = {"general", "advanced"}) {
        Dialog = std::make_unique<QDialog>();
        Dialog->setObjectName("dialog");
        // The iniState text becomes the section of the state file that holds this widget's view,
        // here [Dialog].
        Dialog->setProperty("iniState", "Dialog");
        auto* Layout = new QHBoxLayout(Dialog.get());
        Edit = new QLineEdit("text");
        Edit->setObjectName("edit");
        // The one mark for a setting rather than view state; its value belongs to the settings
        // file, under the section that Bind sets.
        Edit->setProperty("iniKey", "Text");
        Layout->addWidget(Edit);
        Splitter = new QSplitter;
        Splitter->setObjectName("split");
        Splitter->setProperty("iniState", "Split");
        Layout->addWidget(Splitter);
        Tree = new QTreeWidget;
        Tree->setObjectName("list");
        // This is the least width at which the pane counts as usable when it comes back from a
        // saved 0.
        Tree->setMinimumWidth(60);
        Tree->setColumnCount(AColumns.size());
        Tree->setHeaderLabels(AColumns);
        // Names by logical column index. The saved texts refer to columns by these names, so they
        // still match after columns are added or moved in the design.
        Tree->setProperty("iniColumns", AColumns.join(','));
        Tree->setProperty("iniState", "List");
        Tree->setSortingEnabled(true);
        // Fixes the design's sort at column 0, ascending, which the tests expect when nothing was
        // saved or the saved sort does not fit.
        Tree->sortByColumn(0, Qt::AscendingOrder);
        Splitter->addWidget(Tree);
        Tabs = new QTabWidget;
        Tabs->setObjectName("tabs");
        Tabs->setProperty("iniState", "Tabs");
        for (const QString& Page : APages) {
            auto* W = new QWidget;
            // The saved current page is this object name, not the tab's index or title.
            W->setObjectName(Page);
            Tabs->addTab(W, Page);
        }
        Splitter->addWidget(Tabs);
        Dialog->resize(500, 300);
    }
    void Show() {
        Dialog->show();
        // The ASSERT macros return from the enclosing function, which must therefore be void. A
        // failure here leaves Show only; the test that called it runs on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
    }
    // Gives the logical index, which stays the same when the user moves the column, or -1 for an
    // unknown name.
    int Column(const QString& AName) const {
        for (int I = 0; I < Tree->columnCount(); ++I)
            if (Tree->headerItem()->text(I) == AName) return I;
        return -1;
    }
    // Owns the whole form: the widgets below are children of the dialog through its layout, so the
    // plain pointers are good only as long as it lives.
    std::unique_ptr<QDialog> Dialog;
    QLineEdit* Edit;
    QSplitter* Splitter;
    QTreeWidget* Tree;
    QTabWidget* Tabs;
};

class ViewStateTest : public ScratchFolder {
protected:
    // Binds the form to a settings file and a state file of its own.
    void Bind(TVelkor& ASet, TForm& AForm) {
        // Both files are set before the form is bound, and the settings are loaded last. None of
        // this restores the view: that waits for the dialog's first show, so a test can still
        // alter widgets between Bind and Show.
        ASet.SetIniFile(&FSettings);
        ASet.SetSectionIndent("Options");
        ASet.SetStateFile(&FState);
        ASet.BindForm(AForm.Dialog.get());
        ASet.LoadParams();
    }
    // A key that does not exist reads as "?", which keeps it apart from a key with an empty value.
    QString State(const QString& ASection, const QString& AKey) const { return FState.ReadString(ASection, AKey, "?"); }
    // Builds the name of a layout with one screen, in the form width x height + x + y. It follows
    // the @ in the window's keys, so the expected keys fit whatever screen the platform offers.
    QString Layout() const {
        const QRect G = QGuiApplication::primaryScreen()->geometry();
        return QStringLiteral("%1x%2+%3+%4").arg(G.width()).arg(G.height()).arg(G.x()).arg(G.y());
    }
    TIniFile FSettings{Path("settings.ini")};
    TIniFile FState{Path("state.ini")};
};

TEST_F(ViewStateTest, StateIsNeverAChangeAndCancelKeepsIt) {
    TForm Form;
    // Declared after the form, so it is destroyed first, while the widgets it is bound to still
    // exist.
    TVelkor Set;
    Bind(Set, Form);
    int Changes = 0;
    QObject::connect(&Set, &TVelkor::Changed, [&] { ++Changes; });
    Form.Show();
    // A drag of the splitter's handle all the way left, a column resized,
    // another tab.
    QSplitterHandle* Handle = Form.Splitter->handle(1);
    // Mouse positions are relative to the handle. Moving 1000 pixels left goes well past the edge
    // of a dialog 500 wide, far enough for the splitter to collapse the first pane rather than
    // stop at its minimum width of 60.
    const QPoint Middle = Handle->rect().center();
    QTest::mousePress(Handle, Qt::LeftButton, {}, Middle);
    QTest::mouseMove(Handle, Middle - QPoint(1000, 0));
    QTest::mouseRelease(Handle, Qt::LeftButton, {}, Middle - QPoint(1000, 0));
    // An ASSERT, because the saved "list:0" expected further down means nothing if the drag had no
    // effect.
    ASSERT_EQ(Form.Splitter->sizes().value(0), 0) << "the drag did not collapse the pane";
    Form.Tree->header()->resizeSection(1, 123);
    Form.Tabs->setCurrentIndex(1);
    EXPECT_FALSE(Set.HasChanged());
    EXPECT_EQ(Changes, 0);
    EXPECT_FALSE(FState.ValueExists("Split", "Panes")) << "saved before the window hid";
    // Cancel reverts settings only; hiding saves the state.
    Set.LoadParams();
    Form.Dialog->hide();
    // The pane is saved as a plain 0 without the collapsed flag. That difference is what lets
    // PaneSizes give it a usable size next time.
    EXPECT_TRUE(State("Split", "Panes").startsWith("list:0,tabs:")) << State("Split", "Panes").toStdString();
    // The comma after 123 shows that the entry ends there, with no hidden flag, and that another
    // column follows.
    EXPECT_TRUE(State("List", "Columns").contains("size:123,")) << State("List", "Columns").toStdString();
    EXPECT_EQ(State("Tabs", "Current"), "advanced");
    // The sort was not touched in this test; hiding the window writes it all the same.
    EXPECT_EQ(State("List", "Sort"), "name:asc");
    EXPECT_EQ(State(QStringLiteral("Dialog"), "Window@" + Layout()), "normal");
    // Nothing of it went to the settings, which SaveParams alone writes.
    Set.SaveParams();
    EXPECT_EQ(FSettings.ReadSections(), QStringList{"Options"});
    // The file may not exist if SaveParams had nothing to write, so its bytes are looked at only
    // when it is there.
    EXPECT_FALSE(QFile::exists(Path("settings.ini")) && ReadBytes(Path("settings.ini")).contains("Panes"));
}

TEST_F(ViewStateTest, ViewsComeBackAsLeftAndAPaneDraggedToZeroUsable) {
    {
        // The first session has a scope of its own: form and binding are gone before the second
        // pair is built, as if the program had been closed and started again.
        TForm Form;
        TVelkor Set;
        Bind(Set, Form);
        Form.Show();
        Form.Dialog->setGeometry(QRect(40, 50, 520, 330));
        // Sets the first pane to 0 in code, which has the same outcome as dragging it there.
        Form.Splitter->setSizes({0, 400});
        QHeaderView* Header = Form.Tree->header();
        Header->resizeSection(Form.Column("date"), 77);
        // moveSection takes visual positions, while Column gives a logical index, so the index is
        // translated first.
        Header->moveSection(Header->visualIndex(Form.Column("date")), 0);
        // The width is set before the column is hidden, because a hidden section reports a size of
        // 0 and the test wants 66 saved.
        Header->resizeSection(Form.Column("size"), 66);
        Header->hideSection(Form.Column("size"));
        Form.Tree->sortByColumn(Form.Column("date"), Qt::DescendingOrder);
        Form.Tabs->setCurrentIndex(1);
        // Closing hides the dialog, and that is what writes the state.
        Form.Dialog->close();
    }
    EXPECT_EQ(State("Dialog", "Geometry@" + Layout()), "40,50,520,330");
    // Columns are written in visual order, so the one moved to the front is the first entry.
    EXPECT_EQ(State("List", "Columns").section(',', 0, 0), "date:77");
    EXPECT_TRUE(State("List", "Columns").contains("size:66:hidden")) << State("List", "Columns").toStdString();
    EXPECT_EQ(State("List", "Sort"), "date:desc");
    // Kept for the comparison at the end: a second session that changes nothing must write the
    // same bytes.
    const QByteArray Saved = ReadBytes(Path("state.ini"));

    TForm Form;
    TVelkor Set;
    Bind(Set, Form);
    Form.Show();
    EXPECT_EQ(Form.Dialog->geometry(), QRect(40, 50, 520, 330));
    EXPECT_GE(Form.Splitter->sizes().value(0), 60) << "the pane dragged to zero must come back usable";
    QHeaderView* Header = Form.Tree->header();
    EXPECT_EQ(Header->logicalIndex(0), Form.Column("date"));
    EXPECT_EQ(Header->sectionSize(Form.Column("date")), 77);
    EXPECT_TRUE(Header->isSectionHidden(Form.Column("size")));
    EXPECT_EQ(Header->sortIndicatorSection(), Form.Column("date"));
    EXPECT_EQ(Header->sortIndicatorOrder(), Qt::DescendingOrder);
    // sectionSize is 0 while the column is hidden, so it is shown to read its width, then hidden
    // again so that the next save matches the first.
    Header->showSection(Form.Column("size"));
    EXPECT_EQ(Header->sectionSize(Form.Column("size")), 66) << "a hidden column keeps its width";
    Header->hideSection(Form.Column("size"));
    EXPECT_EQ(Form.Tabs->currentWidget()->objectName(), "advanced");
    // Shown and closed again untouched, apart from the pane now usable:
    // everything else as it was.
    Form.Splitter->setSizes({0, 400});
    Form.Dialog->close();
    EXPECT_EQ(ReadBytes(Path("state.ini")), Saved);
}

TEST_F(ViewStateTest, ANewVersionOfTheFormKeepsWhatStillFits) {
    // The file of an older form: it knows a column, a sort and a pane that no longer exist, and
    // knows nothing of the column "new", the page "pageNew" or the pane "tabs".
    WriteBytes(Path("state.ini"),
               "[List]\nColumns=c:80,a:90,gone:50,b:100\nSort=gone:asc\n"
               "[Tabs]\nCurrent=pageB\n[Split]\nPanes=list:120,old:5\n");
    // The file has no size for the tabs, so their design width is measured on a twin that is not
    // bound to any state. It gets the same columns and pages, since those can influence how the
    // splitter divides its width.
    const int DesignTabs = [] {
        TForm Other({"a", "new", "b", "c"}, {"pageNew", "pageA", "pageB"});
        Other.Show();
        return Other.Splitter->sizes().value(1);
    }();
    TForm Form({"a", "new", "b", "c"}, {"pageNew", "pageA", "pageB"});
    // Read before binding, so it is the width of the design and not one the restore may have set.
    const int NewWidth = Form.Tree->header()->sectionSize(1);
    TVelkor Set;
    Bind(Set, Form);
    Form.Show();
    QHeaderView* Header = Form.Tree->header();
    QStringList Order;
    // Walks the visual positions and translates each to its logical column, giving the names as
    // the user sees them from left to right.
    for (int V = 0; V < Header->count(); ++V) Order << Form.Tree->headerItem()->text(Header->logicalIndex(V));
    // Without "gone" the saved order is c, a, b. The column "new" is second in the design and goes
    // in at that place.
    EXPECT_EQ(Order, (QStringList{"c", "new", "a", "b"}));
    EXPECT_EQ(Header->sectionSize(Form.Column("c")), 80);
    EXPECT_EQ(Header->sectionSize(Form.Column("new")), NewWidth);
    EXPECT_EQ(Header->sortIndicatorSection(), 0) << "a sort by a column that is gone leaves the design's";
    EXPECT_EQ(Form.Tabs->currentWidget()->objectName(), "pageB");
    // The pane the file names takes its size, the one it does not its design
    // size, the one that is gone nothing; the splitter shares out the rest.
    const QList<int> Sizes = Form.Splitter->sizes();
    ASSERT_EQ(Sizes.size(), 2);
    // The splitter scales the sizes it is given to its real width, so only the proportion can be
    // compared, with a little room for rounding to whole pixels.
    EXPECT_NEAR(double(Sizes[0]) / (Sizes[0] + Sizes[1]), 120.0 / (120 + DesignTabs), 0.02);
}

TEST_F(ViewStateTest, APageThatCannotBeShownLeavesTheDesignsAndMalformedTextsChangeNothing) {
    // No entry is usable but the page name: the widths are not a number, negative, or without a
    // column name, "up" is no sort direction, "list" has no size, and the geometry has a width of
    // 0.
    WriteBytes(Path("state.ini"),
               "[Tabs]\nCurrent=advanced\n[List]\nColumns=name:abc,size:-3,:9\nSort=size:up\n"
               "[Split]\nPanes=list\n[Dialog]\nGeometry@" +
                   Layout().toUtf8() + "=1,2,0,4\n");
    TForm Form;
    // The saved page exists but is disabled, so the name is found and still must not be selected.
    Form.Tabs->setTabEnabled(1, false);
    // Qt's own record of the header, covering order, widths, hidden columns and sort together.
    // Equal bytes after the show mean that no part of it was changed.
    const QByteArray Header = Form.Tree->header()->saveState();
    TVelkor Set;
    Bind(Set, Form);
    Form.Show();
    EXPECT_EQ(Form.Tabs->currentIndex(), 0);
    EXPECT_EQ(Form.Tree->header()->saveState(), Header);
    EXPECT_EQ(Form.Dialog->size(), QSize(500, 300));
}

TEST_F(ViewStateTest, AWindowOffScreenComesBackInsideAtItsSizeClamped) {
    const QRect Avail = QGuiApplication::primaryScreen()->availableGeometry();
    // The key carries the layout of the present screen, so this position is taken as one saved for
    // it and has to be corrected, not passed over as belonging to other screens.
    WriteBytes(Path("state.ini"), "[Dialog]\nGeometry@" + Layout().toUtf8() +
                                      "=5000,-4000,300,200\n"
                                      "Window@" +
                                      Layout().toUtf8() + "=normal\n");
    TForm Form;
    TVelkor Set;
    Bind(Set, Form);
    Form.Show();
    EXPECT_TRUE(Avail.contains(Form.Dialog->geometry())) << Form.Dialog->geometry().x();
    EXPECT_EQ(Form.Dialog->size(), QSize(300, 200));
}

TEST_F(ViewStateTest, ALayoutNotSeenBeforeTakesTheLastSizeOnly) {
    // The order of the keys in the section tells the age of the layouts: the last one listed was
    // used last. Its 444x255 is therefore taken, and neither the older 333x222 nor its maximized
    // state.
    WriteBytes(Path("state.ini"),
               "[Dialog]\nGeometry@1x1+0+0=9,9,333,222\nWindow@1x1+0+0=maximized\n"
               "Geometry@2x2+0+0=11,12,444,255\nWindow@2x2+0+0=normal\n");
    TForm Form;
    TVelkor Set;
    Bind(Set, Form);
    Form.Show();
    EXPECT_EQ(Form.Dialog->size(), QSize(444, 255));
    EXPECT_FALSE(Form.Dialog->isMaximized());
    Form.Dialog->hide();
    // The current layout is now the last of three.
    EXPECT_EQ(FState.ReadSection("Dialog").mid(4), (QStringList{"Geometry@" + Layout(), "Window@" + Layout()}));
}

TEST_F(ViewStateTest, OnlyTheLastEightLayoutsAreKept) {
    QByteArray Text = "[Dialog]\n";
    // Nine layouts named 1x1 to 9x1, oldest first. Hiding the window adds the current one as the
    // tenth, so 1x1 and 2x1 go and 3x1 is the oldest left.
    for (int I = 1; I <= 9; ++I) Text += QByteArray("Geometry@") + QByteArray::number(I) + "x1+0+0=1,1,300,200\n";
    WriteBytes(Path("state.ini"), Text);
    TForm Form;
    TVelkor Set;
    Bind(Set, Form);
    Form.Show();
    Form.Dialog->hide();
    const QStringList Keys = FState.ReadSection("Dialog");
    EXPECT_EQ(Keys.filter("Geometry@").size(), 8);
    EXPECT_FALSE(Keys.contains("Geometry@2x1+0+0"));
    EXPECT_TRUE(Keys.contains("Geometry@3x1+0+0"));
}

TEST_F(ViewStateTest, ResetGivesTheDesignBackAndRemovesTheKeys) {
    TForm Form;
    // The design's pane sizes come from a twin without a binding, once it is shown, because a
    // splitter has its real sizes only after it has been laid out.
    const QList<int> Design = [&] {
        TForm Other;
        Other.Show();
        return Other.Splitter->sizes();
    }();
    TVelkor Set;
    Bind(Set, Form);
    // A key in a section the view also uses, but not one of the view's own. Reset must remove
    // single keys, not the whole section.
    FState.WriteString("List", "Unrelated", "kept");
    Form.Show();
    Form.Splitter->setSizes({10, 400});
    Form.Tabs->setCurrentIndex(1);
    // Saves while the window is still visible, so there are keys for the reset to remove without
    // hiding it first.
    Set.SaveViewState();
    ASSERT_TRUE(FState.ValueExists("Split", "Panes"));
    Set.ResetViewState();
    // The reset works on the open window at once, not only on its next show.
    EXPECT_EQ(Form.Splitter->sizes(), Design);
    EXPECT_EQ(Form.Tabs->currentIndex(), 0);
    EXPECT_FALSE(FState.ValueExists("Split", "Panes"));
    EXPECT_FALSE(FState.ValueExists("Tabs", "Current"));
    EXPECT_TRUE(FState.ReadSection("Dialog").isEmpty());
    EXPECT_EQ(State("List", "Unrelated"), "kept");
}

TEST_F(ViewStateTest, BadMarksAreListedWithTheFormsOtherProblems) {
    TForm Form;
    Form.Tabs->setProperty("iniState", "split");  // Split is the splitter's, in any case
    // Each of the three marks is wrong in another way: a name already taken, a widget type without
    // view state, and a blank name. All three must be reported by one exception.
    Form.Edit->setProperty("iniState", "Edit");
    Form.Tree->setProperty("iniState", " ");
    TVelkor Set;
    Set.SetIniFile(&FSettings);
    try {
        Set.BindForm(Form.Dialog.get());
        // FAIL returns from the test, so the checks that follow are reached only through the
        // catch.
        FAIL() << "bound";
    } catch (const EBindError& E) {
        const QString Message = E.Message();
        EXPECT_TRUE(Message.contains("tabs") && Message.contains("taken")) << Message.toStdString();
        EXPECT_TRUE(Message.contains("QLineEdit keeps no view state")) << Message.toStdString();
        EXPECT_TRUE(Message.contains("iniState is empty")) << Message.toStdString();
    }
    // A form with a bad mark is bound not at all: the edit's iniKey was in order, yet no parameter
    // was added.
    EXPECT_EQ(Set.FParamList.Count(), 0);
    EXPECT_THROW(Set.BindState(Form.Edit, "E"), EBindError);
    // A name the file cannot hold as a section would fail every save of the window.
    EXPECT_THROW(Set.BindState(Form.Splitter, "Split]x"), EBindError);
    EXPECT_THROW(Set.BindState(Form.Splitter, "two\nlines"), EBindError);
    EXPECT_THROW(Set.BindState(nullptr, "E"), EBindError);
    Set.BindState(Form.Splitter, "S");
    // Section names are compared without regard to case, so "s" collides with the "S" just bound.
    EXPECT_THROW(Set.BindState(Form.Tabs, "s"), EBindError);
}

// A main window with a dock "files", a toolbar, and another toolbar in a
// new version.
std::unique_ptr<QMainWindow> MainWindow(bool ANewVersion) {
    auto Window = std::make_unique<QMainWindow>();
    Window->setCentralWidget(new QWidget);
    // QMainWindow's saved state finds toolbars and docks by object name, so each needs one that is
    // the same in every run.
    Window->addToolBar("tools")->setObjectName("tools");
    if (ANewVersion) Window->addToolBar("more")->setObjectName("more");
    auto* Dock = new QDockWidget("dock");
    Dock->setObjectName("files");
    Dock->setWidget(new QWidget);
    Window->addDockWidget(Qt::LeftDockWidgetArea, Dock);
    Window->resize(400, 300);
    return Window;
}

TEST_F(ViewStateTest, AMainWindowsDocksComeBackOnlyToTheSameToolbarsAndDocks) {
    {
        auto Window = MainWindow(false);
        TVelkor Set;
        Set.SetStateFile(&FState);
        Set.BindState(Window.get(), "Main");
        Window->show();
        // Floating is the opposite of the dock's design state, so it shows plainly whether the
        // layout was restored.
        Window->findChild<QDockWidget*>("files")->setFloating(true);
        Window->close();
    }
    ASSERT_FALSE(State("Main", "Layout").isEmpty());
    const QString Version = State("Main", "LayoutVersion");
    // The same toolbars and docks take the layout; a new version's discard it.
    for (const bool New : {false, true}) {
        auto Window = MainWindow(New);
        TVelkor Set;
        Set.SetStateFile(&FState);
        Set.BindState(Window.get(), "Main");
        Window->show();
        // The unchanged window gets the floating dock back; the one with the extra toolbar keeps
        // it docked as designed.
        EXPECT_EQ(Window->findChild<QDockWidget*>("files")->isFloating(), !New) << New;
        if (New) {
            Window->close();
            EXPECT_NE(State("Main", "LayoutVersion"), Version) << "another window's layout is its own";
        }
    }
}

TEST_F(ViewStateTest, AnAdministratorsLockOnAStateKeyWins) {
    // The [$i] after the key locks it: the value from this system file holds whatever the user's
    // file or the form says.
    WriteBytes(Path("sys.ini"), "[Tabs]\nCurrent[$i]=general\n");
    FState.SetSystemFiles({Path("sys.ini")});
    TForm Form;
    TVelkor Set;
    Bind(Set, Form);
    Form.Show();
    // The user can still change the tab on screen. The lock acts when the state is saved, where
    // this choice is dropped.
    Form.Tabs->setCurrentIndex(1);
    Form.Dialog->hide();
    EXPECT_EQ(State("Tabs", "Current"), "general");
    EXPECT_FALSE(ReadBytes(Path("state.ini")).contains("Current")) << "a locked key is not written";
    EXPECT_TRUE(FState.ValueExists("Split", "Panes")) << "the other keys are";
}

TEST(ViewStatePath, FollowsXdgStateHome) {
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing; the end of the test uses this to put back exactly what was there.
    const QByteArray Old = qgetenv("XDG_STATE_HOME");
    const QString App = QCoreApplication::applicationName();
    // The application's name is a folder in the path, so it is fixed here and restored at the end.
    QCoreApplication::setApplicationName("viewer");
    qputenv("XDG_STATE_HOME", "/somewhere/state");
    EXPECT_TRUE(TIniFile::StandardStatePath("s.ini").startsWith("/somewhere/state/"));
    EXPECT_TRUE(TIniFile::StandardStatePath("s.ini").endsWith("/viewer/s.ini"));
    // An empty or relative value does not count, and the path falls back to .local/state in the
    // home folder.
    for (const char* Ignored : {"", "relative/state"}) {
        qputenv("XDG_STATE_HOME", Ignored);
        // Cutting off the last two parts, the application's folder and the file name, leaves the
        // base folder.
        EXPECT_EQ(TIniFile::StandardStatePath("s.ini").section('/', 0, -3), QDir::homePath() + "/.local/state")
            << Ignored;
    }
    QCoreApplication::setApplicationName(App);
    if (Old.isNull())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", Old);
}

}  // namespace

// The program's own slots run while a view is restored, and may bind more
// views then (content built lazily on a tab change), and a page's name may
// hold what a key's value cannot.
TEST_F(ViewStateTest, ViewsBoundWhileRestoringAndOddPageNames) {
    // %0A stands for the line break in the second page's name, which could not be written raw in
    // the file.
    FState.WriteString("Tabs", "Current", "p%0A2");
    QWidget Window;
    auto* Layout = new QHBoxLayout(&Window);
    auto* Tabs = new QTabWidget;
    for (const char* Name : {"p1", "p\n2"}) {
        auto* Page = new QWidget;
        Page->setObjectName(Name);
        Tabs->addTab(Page, Name);
    }
    Layout->addWidget(Tabs);
    TVelkor Set;
    Set.SetStateFile(&FState);
    Set.BindState(Tabs, "Tabs");
    auto* Other = new QSplitter;
    Other->addWidget(new QWidget);
    Layout->addWidget(Other);
    // Bound after the tabs, so a view is still waiting in the list when the tabs' restore adds
    // more. Twenty additions make it likely that a list growing in the middle of the pass has to
    // move its elements.
    Set.BindState(Other, "Other");
    int Bound = 0;
    // Connected only after the pages are in, because adding the first page emits currentChanged
    // too and would bind twenty views early.
    QObject::connect(Tabs, &QTabWidget::currentChanged, [&] {
        for (int I = 0; I < 20; ++I, ++Bound) {
            auto* Lazy = new QSplitter;
            Lazy->addWidget(new QWidget);
            Layout->addWidget(Lazy);
            // Bound keeps counting across calls, so each section name is new: Lazy0 to Lazy19.
            Set.BindState(Lazy, QStringLiteral("Lazy%1").arg(Bound));
        }
    });
    // The restore runs inside show: it selects the second page, which emits currentChanged and
    // binds the twenty splitters before show returns.
    Window.show();
    EXPECT_EQ(Tabs->currentIndex(), 1);
    EXPECT_EQ(Bound, 20);
    Window.hide();
    EXPECT_EQ(State("Tabs", "Current"), "p%0A2");
    // The last view bound during the restore is saved like the others when the window hides.
    EXPECT_TRUE(FState.ValueExists("Lazy19", "Panes"));
}
