// Window and view state: what each bound widget keeps, when it is restored
// and saved, and the set's face for it. The rules that need no display are
// in ViewStateRules.
#include "ViewState.h"

#include <velkor/uVelkor.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDockWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolBox>
#include <QTreeView>
#include <memory>

#include "Marks.h"
#include "ViewStateRules.h"

namespace velkor {

namespace {

using namespace viewstate;

// Chosen once, when a widget is bound. A new kind needs its case in RestoreQuietly, ApplyDesign,
// OwnKey and StateOf.
enum class TKind { None, Window, Splitter, Columns, Pages };

// How long changes gather before they are saved while they go on.
constexpr int csSaveEvery = 30000;
// The name of the screen layout follows the @, so each arrangement of screens has its own geometry
// and window state in the window's section.
const QString csGeometry = QStringLiteral("Geometry@");
const QString csWindow = QStringLiteral("Window@");

// The header whose columns are kept, or nullptr for a widget that is no tree or table view; KindOf
// uses that as its test.
QHeaderView* HeaderOf(QWidget* AWidget) {
    if (auto* Tree = qobject_cast<QTreeView*>(AWidget)) return Tree->header();
    if (auto* Table = qobject_cast<QTableView*>(AWidget)) return Table->horizontalHeader();
    return nullptr;
}

TKind KindOf(QWidget* AWidget) {
    if (!AWidget) return TKind::None;
    // Tested first: a splitter or tab widget that is itself a top-level window is kept as a
    // window, and its panes or pages are not.
    if (AWidget->isWindow()) return TKind::Window;
    if (qobject_cast<QSplitter*>(AWidget)) return TKind::Splitter;
    if (HeaderOf(AWidget)) return TKind::Columns;
    if (qobject_cast<QTabWidget*>(AWidget) || qobject_cast<QToolBox*>(AWidget) ||
        qobject_cast<QStackedWidget*>(AWidget))
        return TKind::Pages;
    return TKind::None;
}

// A prefix test, because Qt also has platform names such as wayland-egl.
bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

// In the order of QGuiApplication::screens(), which the primary screen's index in RestoreWindow
// relies on.
QList<TScreen> Screens() {
    QList<TScreen> Result;
    for (QScreen* Screen : QGuiApplication::screens())
        Result << TScreen{Screen->geometry(), Screen->availableGeometry()};
    return Result;
}

QString CurrentLayout() {
    QList<QRect> Rects;
    for (QScreen* Screen : QGuiApplication::screens()) Rects << Screen->geometry();
    return LayoutName(Rects);
}

// The pages of a tab widget, tool box or stack.
int PageCount(QWidget* AWidget) {
    if (auto* Tabs = qobject_cast<QTabWidget*>(AWidget)) return Tabs->count();
    if (auto* Box = qobject_cast<QToolBox*>(AWidget)) return Box->count();
    if (auto* Stack = qobject_cast<QStackedWidget*>(AWidget)) return Stack->count();
    return 0;
}
// An index out of range, such as the -1 of a widget without pages, gives nullptr; StateOf counts
// on that.
QWidget* Page(QWidget* AWidget, int AIndex) {
    if (auto* Tabs = qobject_cast<QTabWidget*>(AWidget)) return Tabs->widget(AIndex);
    if (auto* Box = qobject_cast<QToolBox*>(AWidget)) return Box->widget(AIndex);
    if (auto* Stack = qobject_cast<QStackedWidget*>(AWidget)) return Stack->widget(AIndex);
    return nullptr;
}
int CurrentPage(QWidget* AWidget) {
    if (auto* Tabs = qobject_cast<QTabWidget*>(AWidget)) return Tabs->currentIndex();
    if (auto* Box = qobject_cast<QToolBox*>(AWidget)) return Box->currentIndex();
    if (auto* Stack = qobject_cast<QStackedWidget*>(AWidget)) return Stack->currentIndex();
    return -1;
}
// Whether a user could have left the page current: shown and enabled.
bool PageUsable(QWidget* AWidget, int AIndex) {
    if (auto* Tabs = qobject_cast<QTabWidget*>(AWidget))
        return Tabs->isTabVisible(AIndex) && Tabs->isTabEnabled(AIndex);
    if (auto* Box = qobject_cast<QToolBox*>(AWidget)) return Box->isItemEnabled(AIndex);
    QWidget* P = Page(AWidget, AIndex);
    return P && P->isEnabled();
}
void SetCurrentPage(QWidget* AWidget, int AIndex) {
    if (auto* Tabs = qobject_cast<QTabWidget*>(AWidget)) Tabs->setCurrentIndex(AIndex);
    if (auto* Box = qobject_cast<QToolBox*>(AWidget)) Box->setCurrentIndex(AIndex);
    if (auto* Stack = qobject_cast<QStackedWidget*>(AWidget)) Stack->setCurrentIndex(AIndex);
}

// A splitter's pane as the file names it: its object name, else its index.
QString PaneName(QSplitter* ASplitter, int AIndex) {
    // With a first pane named tree and an unnamed second one, the names are tree and #1. An
    // unnamed pane is thus tied to its position, and inserting a pane before it changes its name
    // in the file.
    const QString Name = ASplitter->widget(AIndex)->objectName();
    return Name.isEmpty() ? QStringLiteral("#%1").arg(AIndex) : Name;
}

// A view's column as the file names it: its name in the view's iniColumns
// mark (a list, or a comma-separated text), else its logical index.
QStringList ColumnNames(QWidget* AView) {
    // The text "Name, Size,,Date" gives Name, Size, an empty name and Date, so ColumnName calls
    // the third column 2. Without the mark the list holds one empty name, and the columns go by
    // their numbers.
    const QVariant Mark = AView->property(kinds::csWidgetMarks.Columns);
    QStringList Names = Mark.typeId() == QMetaType::QStringList ? Mark.toStringList() : Mark.toString().split(u',');
    for (QString& Name : Names) Name = Name.trimmed();
    return Names;
}
QString ColumnName(const QStringList& ANames, int ALogical) {
    return ALogical < ANames.size() && !ANames[ALogical].isEmpty() ? ANames[ALogical] : QString::number(ALogical);
}

// What tells one arrangement of a main window's toolbars and docks from
// another: their sorted object names, hashed.
QString LayoutVersion(QMainWindow* AWindow) {
    // The prefixes keep a toolbar and a dock of the same name apart, and sorting makes the result
    // independent of the order in which children are found. Adding, removing or renaming one
    // changes the version, and RestoreWindow then leaves the stored layout alone.
    QStringList Names;
    for (QToolBar* Bar : AWindow->findChildren<QToolBar*>()) Names << QStringLiteral("toolbar:") + Bar->objectName();
    for (QDockWidget* Dock : AWindow->findChildren<QDockWidget*>())
        Names << QStringLiteral("dock:") + Dock->objectName();
    Names.sort();
    return QString::fromLatin1(
        QCryptographicHash::hash(Names.join(u'\n').toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

// The layouts a window's section holds entries for, in file order.
QStringList LayoutsIn(const TIniFile& AFile, const QString& ASection) {
    // Found by the geometry keys alone: Geometry@X yields X. A Window@ key without its geometry
    // does not count as a layout.
    QStringList Layouts;
    for (const QString& Key : AFile.ReadSection(ASection))
        if (Key.startsWith(csGeometry, Qt::CaseInsensitive)) Layouts << Key.mid(csGeometry.size());
    return Layouts;
}

// One bound widget and what it was at design time.
struct TEntry {
    // The widget may be deleted before the set. The entry then stays in the list with a null
    // pointer: it is no longer saved and no longer holds its name, though Reset still erases its
    // keys.
    QPointer<QWidget> Widget;
    QString Name;
    TKind Kind = TKind::None;
    // Save writes only entries with this set, so a window that was never shown does not overwrite
    // its stored state with its design.
    bool Restored = false;  // shown, and given its stored state
    // At design time, for ResetViewState.
    QSize DesignSize;
    QList<int> DesignSizes;
    QByteArray DesignHeader;
    QByteArray DesignLayout;
    int DesignPage = -1;
    // Each column's last width while shown: what a hidden column keeps.
    QHash<int, int> Widths;
};

}  // namespace

// The view state of one set: a child of the set, found by its type.
class TViewStates final : public QObject {
public:
    // Becomes a child of the set, which owns it from then on. Saving has four triggers besides a
    // direct call: the timer, the application's quitting, a window's hiding or closing, and the
    // destructor.
    explicit TViewStates(TVelkor& ASet) : QObject(&ASet) {
        FTimer.setSingleShot(true);
        FTimer.setInterval(csSaveEvery);
        connect(&FTimer, &QTimer::timeout, this, [this] { SaveQuietly(); });
        // Without an application object at this point there is no saving on quit, and the other
        // triggers have to do.
        if (QCoreApplication* App = QCoreApplication::instance())
            connect(App, &QCoreApplication::aboutToQuit, this, [this] { SaveQuietly(); });
    }
    // The last chance to save. A file given through SetFile is not owned, so it must still exist
    // here or have been replaced.
    ~TViewStates() override { SaveQuietly(); }

    // Makes the object on first use and leaves its ownership to the set.
    static TViewStates& Of(TVelkor& ASet) {
        for (QObject* Child : ASet.children())
            if (auto* States = dynamic_cast<TViewStates*>(Child)) return *States;
        return *new TViewStates(ASet);
    }
    // Like Of, but creates nothing, so that checking a form leaves the set as it was.
    static const TViewStates* Find(const TVelkor& ASet) {
        for (QObject* Child : ASet.children())
            if (auto* States = dynamic_cast<TViewStates*>(Child)) return States;
        return nullptr;
    }

    // Why the widget cannot be bound under this name, by a set whose view
    // state is AStates (nullptr: none yet); empty when it can.
    static QString Refusal(const TViewStates* AStates, QWidget* AWidget, const QString& AName) {
        const char* Mark = kinds::csWidgetMarks.State;
        if (AName.trimmed().isEmpty()) return QStringLiteral("its %1 is empty").arg(QLatin1String(Mark));
        // The name is the state's section: one the file cannot hold would fail every save of the window.
        if (const QString Why = TIniFile::Refusal(AName, QStringLiteral("Current"), QString()); !Why.isEmpty())
            return QStringLiteral("its %1 \"%2\" cannot name a section: %3").arg(QLatin1String(Mark), AName, Why);
        if (KindOf(AWidget) == TKind::None)
            return QStringLiteral(
                       "a %1 keeps no view state (%2 is for a window, a splitter, a tree or table view, "
                       "a tab widget, tool box or stacked widget)")
                .arg(QLatin1String(AWidget->metaObject()->className()), QLatin1String(Mark));
        if (!AStates) return QString();
        // Names are compared without regard to case. An entry whose widget is gone no longer
        // blocks its name, so a form that is destroyed and built again can be bound as before.
        for (const auto& Entry : AStates->FEntries)
            if (Entry->Widget && Entry->Name.compare(AName, Qt::CaseInsensitive) == 0 && Entry->Widget != AWidget)
                return QStringLiteral("its %1 \"%2\" is taken by %3")
                    .arg(QLatin1String(Mark), AName, Entry->Widget->objectName());
        return QString();
    }
    // Asks for the pair of widget and name: the same widget under a second name is a new entry,
    // with a section of its own.
    bool Bound(QWidget* AWidget, const QString& AName) const {
        for (const auto& Entry : FEntries)
            if (Entry->Widget == AWidget && Entry->Name.compare(AName, Qt::CaseInsensitive) == 0) return true;
        return false;
    }

    // Expects a widget and name that Refusal has let through. Binding the same pair again does
    // nothing, so callers need not ask first.
    void Bind(QWidget* AWidget, const QString& AName) {
        if (Bound(AWidget, AName)) return;
        auto Entry = std::make_unique<TEntry>();
        Entry->Widget = AWidget;
        Entry->Name = AName;
        Entry->Kind = KindOf(AWidget);
        // The entry lives on the heap, so this pointer, and the reference Watch captures, stay
        // valid when FEntries grows.
        TEntry* E = Entry.get();
        FEntries.push_back(std::move(Entry));
        Watch(*E);
        // The window the widget sits in now is the one watched. One filter per window is enough,
        // as its events are handled for all the entries in it.
        QWidget* Window = AWidget->window();
        if (!FWindows.contains(Window)) {
            FWindows << Window;
            Window->installEventFilter(this);
        }
        // A visible window has had its show event already, so nothing else would trigger the
        // restoring.
        if (Window->isVisible()) Restore(Window);
    }

    // The file set by the program, else one at the standard path, made when first needed and kept.
    // Setting a file before any use therefore avoids making the standard one.
    TIniFile& File() const {
        if (FFile) return *FFile;
        if (!FOwnFile) FOwnFile = std::make_unique<TIniFile>(TIniFile::StandardStatePath(QStringLiteral("state.ini")));
        return *FOwnFile;
    }
    // Null goes back to the set's own file. Entries already restored are not read again from the
    // new file; the next save writes their state to it.
    void SetFile(TIniFile* AFile) { FFile = AFile; }

    // Collects the state of the restored entries first and writes it as one batch. Lets a write
    // error through to the caller, which SaveQuietly catches for the automatic saves.
    void Save() {
        // This save covers whatever change started the timer.
        FTimer.stop();
        std::vector<TIniWrite> Writes;
        TIniFile& F = File();
        // StateOf reads the file as well, for the stored layouts and positions, so the whole
        // collection sits between these two calls.
        F.BeginReads();
        for (const auto& Entry : FEntries)
            if (Entry->Widget && Entry->Restored) StateOf(*Entry, Writes);
        F.EndReads();
        // An administrator's lock on a state key wins.
        std::erase_if(Writes, [&](const TIniWrite& W) { return F.IsLocked(W.Section, W.Ident); });
        // Nothing shown yet, or everything locked: the file is left untouched.
        if (!Writes.empty()) F.WriteBatch(Writes);
    }

    // Erases the stored state and puts the shown widgets back to their design. Entries not yet
    // shown only lose their keys and come up in their design anyway. The changes made here can
    // start the timer again, and the state saved then is that of the reset widgets.
    void Reset() {
        FTimer.stop();
        std::vector<TIniWrite> Erase;
        TIniFile& F = File();
        for (std::size_t I = 0; I < FEntries.size(); ++I) {  // by index: the program's slots may bind more
            // Only the entry's own address is kept across ApplyDesign, as a slot that binds more
            // can move the vector's contents but not the entry.
            TEntry* Entry = FEntries[I].get();
            // Other keys in the same section are not this entry's and stay.
            for (const QString& Key : F.ReadSection(Entry->Name))
                if (OwnKey(*Entry, Key)) Erase.push_back({Entry->Name, Key, QString(), true});
            if (Entry->Widget && Entry->Restored) ApplyDesign(*Entry);
        }
        std::erase_if(Erase, [&](const TIniWrite& W) { return F.IsLocked(W.Section, W.Ident); });
        if (!Erase.empty()) F.WriteBatch(Erase);
    }

protected:
    // Looks on and returns false in each case, so the window still gets its events. Show restores,
    // Hide and Close save at once, and moves, resizes and state changes only start the timer.
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
        auto* Window = qobject_cast<QWidget*>(AWatched);
        // A watched window may since have been placed inside another widget; its events then no
        // longer speak for a window.
        if (!Window || !Window->isWindow()) return false;
        const QEvent::Type Type = AEvent->type();
        if (Type == QEvent::Show)
            Restore(Window);
        else if (Type == QEvent::Hide || Type == QEvent::Close)
            SaveQuietly();
        else if (Type == QEvent::Move || Type == QEvent::Resize || Type == QEvent::WindowStateChange)
            Touched();
        return false;
    }

private:
    // A change of some state: saved at most every 30 s while changes go on.
    void Touched() {
        // A running timer is not restarted, or steady changes would put the save off for ever.
        // With changes each second from 0 s on, the save comes at 30 s, and the next change starts
        // another 30 s. Before the first entry is restored there is nothing to save.
        if (!FTimer.isActive() &&
            std::any_of(FEntries.begin(), FEntries.end(), [](const auto& E) { return E->Restored; }))
            FTimer.start();
    }

    // Saving on hide, close or quit: nobody is there to catch a throw.
    void SaveQuietly() {
        // A failed write costs no state: the next save collects everything afresh from the
        // widgets.
        try {
            Save();
        } catch (const EIniFileException& E) {
            qWarning("Velkor: the view state was not saved: %s", E.what());
        }
    }

    // The lambda on sectionResized keeps a reference to the entry. That holds because entries are
    // allocated singly and FEntries never drops one.
    void Watch(TEntry& E) {
        QWidget* W = E.Widget;
        if (auto* Splitter = qobject_cast<QSplitter*>(W))
            connect(Splitter, &QSplitter::splitterMoved, this, [this] { Touched(); });
        if (QHeaderView* Header = HeaderOf(W)) {
            connect(Header, &QHeaderView::sectionResized, this, [this, &E](int ALogical, int AOld, int ANew) {
                // Hiding a column 120 wide signals a change from 120 to 0, and the old width is
                // kept; showing it again signals 0 to 120, and the new one is.
                if (ANew > 0 || AOld > 0) E.Widths[ALogical] = ANew > 0 ? ANew : AOld;
                Touched();
            });
            connect(Header, &QHeaderView::sectionMoved, this, [this] { Touched(); });
            connect(Header, &QHeaderView::sortIndicatorChanged, this, [this] { Touched(); });
            // Covers columns that are never resized. One hidden already has size 0 and is left
            // out, so that StateOf falls back to the default width for it.
            for (int I = 0; I < Header->count(); ++I)
                if (Header->sectionSize(I) > 0) E.Widths[I] = Header->sectionSize(I);
        }
        if (auto* Tabs = qobject_cast<QTabWidget*>(W))
            connect(Tabs, &QTabWidget::currentChanged, this, [this] { Touched(); });
        if (auto* Box = qobject_cast<QToolBox*>(W))
            connect(Box, &QToolBox::currentChanged, this, [this] { Touched(); });
        if (auto* Stack = qobject_cast<QStackedWidget*>(W))
            connect(Stack, &QStackedWidget::currentChanged, this, [this] { Touched(); });
    }

    // On a window's first show, before it is mapped: the window first, then
    // the views in it.
    // By index: restoring runs the program's slots, which may bind more views.
    void Restore(QWidget* AWindow) {
        // Windows go first because their size decides the room that the splitters and columns
        // restored in the second pass have to share.
        for (std::size_t I = 0; I < FEntries.size(); ++I)
            if (TEntry* E = FEntries[I].get(); E->Widget == AWindow && !E->Restored) RestoreQuietly(*E);
        for (std::size_t I = 0; I < FEntries.size(); ++I)
            if (TEntry* E = FEntries[I].get(); E->Widget && E->Widget->window() == AWindow && !E->Restored)
                RestoreQuietly(*E);
    }
    void RestoreQuietly(TEntry& E) {
        // Set before anything is restored: a slot run by the restoring may lead back into Restore,
        // which must not take this entry again.
        E.Restored = true;
        // Has to precede the restoring, or ResetViewState would return to the stored state and not
        // to the design. What the program set up between binding and first show counts as design.
        KeepDesign(E);
        const TIniFile& F = File();
        switch (E.Kind) {
            case TKind::Window:
                RestoreWindow(E, F);
                break;
            case TKind::Splitter:
                RestoreSplitter(E, F);
                break;
            case TKind::Columns:
                RestoreColumns(E, F);
                break;
            case TKind::Pages:
                RestorePage(E, F);
                break;
            case TKind::None:
                break;
        }
    }

    static void KeepDesign(TEntry& E) {
        QWidget* W = E.Widget;
        E.DesignSize = W->size();
        if (auto* Splitter = qobject_cast<QSplitter*>(W)) E.DesignSizes = Splitter->sizes();
        if (QHeaderView* Header = HeaderOf(W)) E.DesignHeader = Header->saveState();
        if (auto* Main = qobject_cast<QMainWindow*>(W)) E.DesignLayout = Main->saveState();
        E.DesignPage = CurrentPage(W);
    }

    // Needs an entry that KeepDesign has filled, which Restored vouches for. A window gets back
    // its size and its toolbars and docks, but stays where it is.
    static void ApplyDesign(TEntry& E) {
        QWidget* W = E.Widget;
        switch (E.Kind) {
            case TKind::Window:
                // Leaves the maximized or full-screen state first, so that the size set next is
                // that of the normal window.
                W->setWindowState(W->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
                W->resize(E.DesignSize);
                if (auto* Main = qobject_cast<QMainWindow*>(W)) Main->restoreState(E.DesignLayout);
                break;
            case TKind::Splitter:
                // The cast holds because KindOf gives this kind only to a QSplitter.
                static_cast<QSplitter*>(W)->setSizes(E.DesignSizes);
                break;
            case TKind::Columns:
                HeaderOf(W)->restoreState(E.DesignHeader);
                break;
            case TKind::Pages:
                SetCurrentPage(W, E.DesignPage);
                break;
            case TKind::None:
                break;
        }
    }

    // Must know each key StateOf can write for the kind, or Reset would leave it in the file to be
    // restored next time.
    static bool OwnKey(const TEntry& E, const QString& AKey) {
        const auto Is = [&](const QString& AName) { return AKey.compare(AName, Qt::CaseInsensitive) == 0; };
        switch (E.Kind) {
            case TKind::Window:
                return AKey.startsWith(csGeometry, Qt::CaseInsensitive) ||
                       AKey.startsWith(csWindow, Qt::CaseInsensitive) || Is(QStringLiteral("Layout")) ||
                       Is(QStringLiteral("LayoutVersion"));
            case TKind::Splitter:
                return Is(QStringLiteral("Panes"));
            case TKind::Columns:
                return Is(QStringLiteral("Columns")) || Is(QStringLiteral("Sort"));
            case TKind::Pages:
                return Is(QStringLiteral("Current"));
            case TKind::None:
                break;
        }
        return false;
    }

    void RestoreWindow(TEntry& E, const TIniFile& F) {
        QWidget* W = E.Widget;
        const QString Layout = CurrentLayout();
        // A missing key reads as empty text. The stored geometry is looked up for the present
        // arrangement of screens first.
        std::optional<TGeometry> Saved = ParseGeometry(F.ReadString(E.Name, csGeometry + Layout, QString()));
        std::optional<TWindowShow> Show;
        if (Saved) {
            // Read only along with this layout's own geometry; whether the window was maximized on
            // other screens is not carried over.
            Show = ParseWindowShow(F.ReadString(E.Name, csWindow + Layout, QString()));
        } else if (const QStringList Layouts = LayoutsIn(F, E.Name); !Layouts.isEmpty()) {
            // Another layout's: its size only, and the window manager places it.
            Saved = ParseGeometry(F.ReadString(E.Name, csGeometry + Layouts.back(), QString()));
            // The last layout in the file is the one used most recently, since StateOf moves the
            // current one to the end.
            if (Saved) Saved->Pos.reset();
        }
        if (Saved) {
            if (OnWayland()) Saved->Pos.reset();
            QList<TScreen> All = Screens();
            // indexOf gives -1 for a screen not in the list, and the first screen then stands in
            // as the primary.
            const int Primary = std::max<int>(0, QGuiApplication::screens().indexOf(QGuiApplication::primaryScreen()));
            // The hint counts only for a window with a layout. The default QSize is -1 by -1, so
            // otherwise expandedTo leaves the plain minimum as it is.
            const QSize Minimum = W->minimumSize().expandedTo(W->layout() ? W->minimumSizeHint() : QSize());
            const TPlacement P = Place(*Saved, FrameMargins(), Minimum, All, Primary);
            // Without a position only the size is set, and the window manager chooses the place.
            if (P.HasPos)
                W->setGeometry(P.Client);
            else
                W->resize(P.Client.size());
            // A geometry that Place reports as filling the screen is shown maximized even if it
            // was stored as normal, but full screen stays full screen.
            if (P.Fills && Show != TWindowShow::FullScreen) Show = TWindowShow::Maximized;
            // Gives the children their places at the new size now, as the splitters restored next
            // divide the room they have.
            if (W->layout()) W->layout()->activate();
        }
        // Comes after the geometry, so that the size set above is what the window returns to when
        // it leaves this state.
        if (Show == TWindowShow::Maximized)
            W->setWindowState((W->windowState() & ~Qt::WindowFullScreen) | Qt::WindowMaximized);
        else if (Show == TWindowShow::FullScreen)
            W->setWindowState(W->windowState() | Qt::WindowFullScreen);
        if (auto* Main = qobject_cast<QMainWindow*>(W)) {
            const QByteArray Blob =
                QByteArray::fromBase64(F.ReadString(E.Name, QStringLiteral("Layout"), QString()).toLatin1());
            // A layout saved with other toolbars or docks is passed over, and the window keeps the
            // arrangement it was designed with.
            if (!Blob.isEmpty() &&
                F.ReadString(E.Name, QStringLiteral("LayoutVersion"), QString()) == LayoutVersion(Main))
                Main->restoreState(Blob);
        }
    }

    // What the window manager adds around a client area, as another shown
    // window of ours has it; none known before the first is mapped.
    static QMargins FrameMargins() {
        for (QWidget* Window : QApplication::topLevelWidgets())
            if (Window->isVisible() && Window->testAttribute(Qt::WA_Mapped)) {
                // With a frame starting at 100,100 and its client area at 101,130, the left margin
                // is 1 and the top margin 30.
                const QRect Frame = Window->frameGeometry(), Client = Window->geometry();
                return QMargins(Client.left() - Frame.left(), Client.top() - Frame.top(),
                                Frame.right() - Client.right(), Frame.bottom() - Client.bottom());
            }
        return QMargins();
    }

    void RestoreSplitter(TEntry& E, const TIniFile& F) {
        auto* Splitter = static_cast<QSplitter*>(E.Widget.data());
        // No stored panes, or a text that yields no parts, leaves the splitter at its design
        // sizes.
        const auto Text = F.ReadValue(E.Name, QStringLiteral("Panes"));
        if (!Text) return;
        const std::vector<TPart> Saved = ParseParts(*Text, QStringLiteral("collapsed"));
        if (Saved.empty()) return;
        QList<TPane> Panes;
        const QList<int> Design = Splitter->sizes();
        const bool Across = Splitter->orientation() == Qt::Horizontal;
        for (int I = 0; I < Splitter->count(); ++I) {
            QWidget* Pane = Splitter->widget(I);
            // The larger of the set minimum and the pane's own hint; only the extent along the
            // splitter's direction is passed on.
            const QSize Least = Pane->minimumSize().expandedTo(Pane->minimumSizeHint());
            Panes << TPane{PaneName(Splitter, I), Design.value(I), Across ? Least.width() : Least.height()};
        }
        Splitter->setSizes(PaneSizes(Panes, Saved));
    }

    // Works in a fixed order: names to logical indexes, then the order of the columns, their
    // widths and hiding, and the sorting last. Columns that the file names and the view no longer
    // has are skipped.
    void RestoreColumns(TEntry& E, const TIniFile& F) {
        QHeaderView* Header = HeaderOf(E.Widget);
        const QStringList Names = ColumnNames(E.Widget);
        QHash<QString, int> Logical;
        // Of two columns with the same name the later one wins, as insert replaces the earlier
        // entry.
        for (int I = 0; I < Header->count(); ++I) Logical.insert(ColumnName(Names, I), I);
        if (const auto Text = F.ReadValue(E.Name, QStringLiteral("Columns"))) {
            QList<int> Design, Saved;
            for (int V = 0; V < Header->count(); ++V) Design << Header->logicalIndex(V);
            const std::vector<TPart> Parts = ParseParts(*Text, QStringLiteral("hidden"));
            for (const TPart& Part : Parts)
                if (Logical.contains(Part.Name)) Saved << Logical.value(Part.Name);
            const QList<int> Order = ColumnOrder(Design, Saved);
            // Fills the places from the left, so a move shifts only columns not yet placed. For
            // the order 2, 0, 1 on a fresh header, moving column 2 to place 0 already gives the
            // result. The visual index is asked anew each time because earlier moves change it.
            for (int V = 0; V < Order.size(); ++V) Header->moveSection(Header->visualIndex(Order[V]), V);
            // With a default width of 100, a stored 5000 is held to 2000. The upper bound is never
            // below the minimum, as std::clamp requires.
            const int Most = 20 * Header->defaultSectionSize();
            for (const TPart& Part : Parts) {
                if (!Logical.contains(Part.Name)) continue;
                const int L = Logical.value(Part.Name);
                Header->resizeSection(L, std::clamp(Part.Size, Header->minimumSectionSize(),
                                                    std::max(Most, Header->minimumSectionSize())));
                // Hidden after the resizing: the signal then carries the restored width as the old
                // one, and Watch records it for the next save.
                Header->setSectionHidden(L, Part.Flag);
            }
        }
        if (const auto Text = F.ReadValue(E.Name, QStringLiteral("Sort"))) {
            const auto Sort = ParseSort(*Text);
            if (!Sort) return;
            const Qt::SortOrder Order = Sort->Descending ? Qt::DescendingOrder : Qt::AscendingOrder;
            // An empty column name is how StateOf stores that no sort indicator was shown; a text
            // that cannot be parsed changes nothing.
            if (Sort->Column.isEmpty())
                Header->setSortIndicator(-1, Qt::AscendingOrder);
            else if (Logical.contains(Sort->Column)) {
                const int L = Logical.value(Sort->Column);
                // sortByColumn sorts the rows as well as setting the indicator. Where the view's
                // own sorting is off, only the indicator is set.
                if (auto* Tree = qobject_cast<QTreeView*>(E.Widget.data()); Tree && Tree->isSortingEnabled())
                    Tree->sortByColumn(L, Order);
                else if (auto* Table = qobject_cast<QTableView*>(E.Widget.data()); Table && Table->isSortingEnabled())
                    Table->sortByColumn(L, Order);
                else
                    Header->setSortIndicator(L, Order);
            }
        }
    }

    void RestorePage(TEntry& E, const TIniFile& F) {
        // A name that cannot be unescaped counts as none, and the current page stays.
        const QString Name = UnescapedName(F.ReadString(E.Name, QStringLiteral("Current"), QString())).value_or(QString());
        if (Name.isEmpty()) return;
        for (int I = 0; I < PageCount(E.Widget); ++I)
            if (Page(E.Widget, I)->objectName() == Name) {
                // Pages are found by name, so reordering them does no harm. The first page of that
                // name decides: if the user could not have chosen it now, no other is tried.
                if (PageUsable(E.Widget, I)) SetCurrentPage(E.Widget, I);
                return;
            }
    }

    // The writes that store the entry's state as it is now.
    void StateOf(const TEntry& E, std::vector<TIniWrite>& AWrites) const {
        const TIniFile& F = File();
        QWidget* W = E.Widget;
        // Only gathers the write; the caller drops locked keys and writes the batch.
        const auto Put = [&](const QString& AKey, const QString& AValue) { AWrites.push_back({E.Name, AKey, AValue}); };
        switch (E.Kind) {
            case TKind::Window: {
                const QString Layout = CurrentLayout();
                // For a maximized window this is the size it would return to. Where Qt knows none,
                // the present geometry serves.
                const QRect Normal = W->normalGeometry().isValid() ? W->normalGeometry() : W->geometry();
                TGeometry G{Normal.topLeft(), Normal.size()};
                if (OnWayland()) {
                    // Positions are not ours to know there: an X11 session's stay.
                    const auto Old = ParseGeometry(F.ReadString(E.Name, csGeometry + Layout, QString()));
                    G.Pos = Old ? Old->Pos : std::nullopt;
                }
                const Qt::WindowStates States = W->windowState();
                // Full screen is tested first, so a window that is both maximized and full screen
                // is stored as full screen.
                const TWindowShow Show = States & Qt::WindowFullScreen  ? TWindowShow::FullScreen
                                         : States & Qt::WindowMaximized ? TWindowShow::Maximized
                                                                        : TWindowShow::Normal;
                const QStringList Before = LayoutsIn(F, E.Name);
                // With A, B and C stored and A current, A's entries are erased and then written
                // again below, which leaves B, C, A. If A was last already, it is just
                // overwritten. The erasing writes must come before the Puts, or they would remove
                // the new values.
                const QStringList Kept = LayoutsKept(Before, Layout);
                for (const QString& Old : Before)
                    if (!Kept.contains(Old) || (Old == Layout && Before.back() != Layout)) {
                        // Gone, or moved last: the file's order is the order of use.
                        AWrites.push_back({E.Name, csGeometry + Old, QString(), true});
                        AWrites.push_back({E.Name, csWindow + Old, QString(), true});
                    }
                Put(csGeometry + Layout, GeometryText(G));
                Put(csWindow + Layout, WindowShowText(Show));
                if (auto* Main = qobject_cast<QMainWindow*>(W)) {
                    // The saved state is binary, hence the base64. The version goes with it, as
                    // RestoreWindow uses the one only if the other matches.
                    Put(QStringLiteral("Layout"), QString::fromLatin1(Main->saveState().toBase64()));
                    Put(QStringLiteral("LayoutVersion"), LayoutVersion(Main));
                }
                break;
            }
            case TKind::Splitter: {
                auto* Splitter = static_cast<QSplitter*>(W);
                const QList<int> Sizes = Splitter->sizes();
                std::vector<TPart> Parts;
                // The flag stays false: a collapsed pane shows by its size, which QSplitter
                // reports as 0.
                for (int I = 0; I < Splitter->count(); ++I)
                    Parts.push_back({PaneName(Splitter, I), Sizes.value(I), false});
                Put(QStringLiteral("Panes"), PartsText(Parts, QStringLiteral("collapsed")));
                break;
            }
            case TKind::Columns: {
                QHeaderView* Header = HeaderOf(W);
                const QStringList Names = ColumnNames(W);
                std::vector<TPart> Parts;
                // Goes by visual position, so the order of the parts is itself the record of the
                // column order that RestoreColumns reads back.
                for (int V = 0; V < Header->count(); ++V) {
                    const int L = Header->logicalIndex(V);
                    const bool Hidden = Header->isSectionHidden(L);
                    // The header gives a hidden section the size 0, so the last width it had while
                    // shown is stored instead.
                    Parts.push_back({ColumnName(Names, L),
                                     Hidden ? E.Widths.value(L, Header->defaultSectionSize()) : Header->sectionSize(L),
                                     Hidden});
                }
                Put(QStringLiteral("Columns"), PartsText(Parts, QStringLiteral("hidden")));
                const int Sorted = Header->sortIndicatorSection();
                // Stays empty where no indicator is shown, and is written all the same, so that an
                // earlier sorting does not come back.
                TSort Sort;
                if (Header->isSortIndicatorShown() && Sorted >= 0 && Sorted < Header->count())
                    Sort = {ColumnName(Names, Sorted), Header->sortIndicatorOrder() == Qt::DescendingOrder};
                Put(QStringLiteral("Sort"), SortText(Sort));
                break;
            }
            case TKind::Pages:
                // A widget without pages, or an unnamed current page, writes nothing, and a name
                // stored before stays in the file.
                if (QWidget* Current = Page(W, CurrentPage(W)); Current && !Current->objectName().isEmpty())
                    Put(QStringLiteral("Current"), EscapedName(Current->objectName()));
                break;
            case TKind::None:
                break;
        }
    }

    // Grows but never shrinks, and other code holds addresses of its entries.
    std::vector<std::unique_ptr<TEntry>> FEntries;
    QList<QPointer<QWidget>> FWindows;  // those whose events are watched
    // Not owned; null means the set's own file.
    TIniFile* FFile = nullptr;
    mutable std::unique_ptr<TIniFile> FOwnFile;
    QTimer FTimer;
};

// Only looks: it neither binds nor creates the set's view state, so BindForm can still refuse the
// form. Faulty marks go to ACheck with the reason, and the good ones are returned, the form's own
// first.
std::vector<TStateMark> FindStateMarks(const TVelkor& ASet, QWidget* AForm, kinds::TMarkCheck& ACheck) {
    std::vector<TStateMark> Marks;
    if (!AForm) return Marks;
    const TViewStates* States = TViewStates::Find(ASet);
    QList<QWidget*> Widgets{AForm};
    Widgets << AForm->findChildren<QWidget*>();
    for (QWidget* W : Widgets) {
        const QVariant Mark = W->property(kinds::csWidgetMarks.State);
        if (!Mark.isValid()) continue;
        const QString Name = Mark.toString();
        const kinds::TControlName Control{W->objectName(), QString::fromLatin1(W->metaObject()->className())};
        QString Why = TViewStates::Refusal(States, W, Name);
        // Refusal sees only names bound already, so two marks within this form are compared here.
        // With a splitter marked main and a table marked Main, the second is refused, because case
        // does not count.
        for (const TStateMark& Other : Marks)
            if (Why.isEmpty() && Other.Name.compare(Name, Qt::CaseInsensitive) == 0)
                Why = QStringLiteral("its %1 \"%2\" is taken by %3")
                          .arg(QLatin1String(kinds::csWidgetMarks.State), Name, Other.Widget->objectName());
        if (Why.isEmpty())
            Marks.push_back({W, Name});
        else
            ACheck.Problem(Control, QString(), QString(), Why);
    }
    return Marks;
}

void BindStateMarks(TVelkor& ASet, const std::vector<TStateMark>& AMarks) {
    for (const TStateMark& Mark : AMarks)
        if (Mark.Widget) TViewStates::Of(ASet).Bind(Mark.Widget, Mark.Name);
}

}  // namespace velkor

// Binds a single widget from code under the same rules as a marked one, but throws at the first
// problem. A repeated call with the same widget and name changes nothing.
void TVelkor::BindState(QWidget* AWidget, const QString& AName) {
    if (!AWidget) throw EBindError(QStringLiteral("Cannot keep view state: no widget given"));
    velkor::TViewStates& States = velkor::TViewStates::Of(*this);
    if (const QString Why = velkor::TViewStates::Refusal(&States, AWidget, AName); !Why.isEmpty())
        throw EBindError(QStringLiteral("Cannot keep the view state of %1 \"%2\": %3")
                             .arg(QLatin1String(AWidget->metaObject()->className()), AWidget->objectName(), Why));
    States.Bind(AWidget, AName);
}

// The const is cast away because the first call may have to create the view state object.
TIniFile* TVelkor::StateFile() const { return &velkor::TViewStates::Of(const_cast<TVelkor&>(*this)).File(); }

void TVelkor::SetStateFile(TIniFile* AFile) { velkor::TViewStates::Of(*this).SetFile(AFile); }

// Unlike the automatic saves, this one lets a write error reach the caller.
void TVelkor::SaveViewState() { velkor::TViewStates::Of(*this).Save(); }

void TVelkor::ResetViewState() { velkor::TViewStates::Of(*this).Reset(); }
