// The rules of window and view state that need no display: layout names,
// placement on the screens present, the layouts kept, and the key texts as
// outside input.
#include <gtest/gtest.h>

#include "ViewStateRules.h"

using namespace velkor::viewstate;

namespace {

// A screen with a 30-pixel panel at its top.
TScreen Screen(int X, int Y, int W, int H) { return {QRect(X, Y, W, H), QRect(X, Y + 30, W, H - 30)}; }

// Left, top, right and bottom widths of the window's frame. Saved and expected rectangles are
// client areas, while a screen's Available bounds the frame. On csOne, where Available starts at
// (0, 30) and is 1920x1050, the first client position that fits is therefore (4, 54) and the
// largest client is 1912x1022.
const QMargins csFrame(4, 24, 4, 4);
const QList<TScreen> csOne{Screen(0, 0, 1920, 1080)};
// The second screen's area starts at (1920, 30) and is 1280x994, which makes (1924, 54) its first
// client position and 1272x966 its largest client.
const QList<TScreen> csTwo{Screen(0, 0, 1920, 1080), Screen(1920, 0, 1280, 1024)};

struct TPlaceCase {
    const char* Name;
    QList<TScreen> Screens;
    int Primary;
    TGeometry Saved;
    // A case that gives {} here gets Qt's invalid size of -1 by -1, which is below every saved
    // size and so sets no minimum.
    QSize Minimum;
    QRect Client;  // expected
    // Index into Screens; with an empty list it is expected to stay 0 and points at nothing.
    int Screen;
    // True when the clamped client takes the whole area in both directions; a window that is too
    // wide but only 500 high does not fill.
    bool Fills;
};

// A case prints as its name in the test log, not as its bytes.
void PrintTo(const TPlaceCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class PlaceTest : public testing::TestWithParam<TPlaceCase> {};

TEST_P(PlaceTest, PlacesAsTheRulesSay) {
    const TPlaceCase& C = GetParam();
    const TPlacement P = Place(C.Saved, csFrame, C.Minimum, C.Screens, C.Primary);
    EXPECT_EQ(P.Client, C.Client);
    EXPECT_EQ(P.Screen, C.Screen);
    EXPECT_EQ(P.Fills, C.Fills);
    EXPECT_EQ(P.HasPos, C.Saved.Pos.has_value());
    // Whatever the input, a placed window with a position lies fully or at
    // least half on a screen, its top edge reachable.
    if (P.HasPos && !C.Screens.isEmpty()) {
        // Available limits the frame, not the client, so the margins go back on before comparing.
        // The check for an empty list has to come first, since P.Screen is no valid index then.
        const QRect Frame = P.Client.marginsAdded(csFrame);
        const QRect Avail = C.Screens[P.Screen].Available;
        EXPECT_TRUE(Frame.top() >= Avail.top() && Frame.top() <= Avail.bottom()) << C.Name;
    }
}

// At x 1500 the frame runs from 1496 for 808 pixels, 424 of them on the screen, more than half, so
// it stays. At x 1700 only 224 are left, and the client moves to 1920 - 808 + 4 = 1116. A frame
// top above 30 also moves the window: client y 40 puts it at 16, and y becomes 54. A minimum beats
// the clamp, so a width of 2500 stays wider than the area and the window starts at the area's left
// edge.
INSTANTIATE_TEST_SUITE_P(
    Rules, PlaceTest,
    testing::Values(
        TPlaceCase{"KeptAsSaved", csOne, 0, {QPoint(100, 100), QSize(800, 600)}, {}, {100, 100, 800, 600}, 0, false},
        // Creeping would show here: a saved client geometry comes back as it is.
        TPlaceCase{
            "KeptAtTheTopOfTheArea", csOne, 0, {QPoint(4, 54), QSize(800, 600)}, {}, {4, 54, 800, 600}, 0, false},
        TPlaceCase{"TitleBarUnderThePanelMovesDown",
                   csOne,
                   0,
                   {QPoint(100, 40), QSize(800, 600)},
                   {},
                   {100, 54, 800, 600},
                   0,
                   false},
        TPlaceCase{
            "HalfOffTheRightKept", csOne, 0, {QPoint(1500, 100), QSize(800, 600)}, {}, {1500, 100, 800, 600}, 0, false},
        TPlaceCase{"MostlyOffTheRightMovedIn",
                   csOne,
                   0,
                   {QPoint(1700, 100), QSize(800, 600)},
                   {},
                   {1116, 100, 800, 600},
                   0,
                   false},
        TPlaceCase{"OnAnUnpluggedScreenMovedToThePrimary",
                   csOne,
                   0,
                   {QPoint(2100, 200), QSize(800, 600)},
                   {},
                   {1116, 200, 800, 600},
                   0,
                   false},
        TPlaceCase{"FarAwayGoesToThePrimary",
                   csTwo,
                   0,
                   {QPoint(-5000, -5000), QSize(800, 600)},
                   {},
                   {4, 54, 800, 600},
                   0,
                   false},
        TPlaceCase{"OnTheSecondScreenKept",
                   csTwo,
                   0,
                   {QPoint(2000, 100), QSize(800, 600)},
                   {},
                   {2000, 100, 800, 600},
                   1,
                   false},
        TPlaceCase{"AcrossBothWithTheLargestPartOnTheSecond",
                   csTwo,
                   0,
                   {QPoint(1800, -200), QSize(800, 600)},
                   {},
                   {1924, 54, 800, 600},
                   1,
                   false},
        TPlaceCase{"TooLargeForTheScreenClampedAndFills",
                   csOne,
                   0,
                   {QPoint(0, 0), QSize(3000, 2000)},
                   {},
                   {4, 54, 1912, 1022},
                   0,
                   true},
        TPlaceCase{"WideOnlyClampedNotFilling",
                   csOne,
                   0,
                   {QPoint(0, 100), QSize(3000, 500)},
                   {},
                   {0, 100, 1912, 500},
                   0,
                   false},
        TPlaceCase{
            "ExactlyTheAreaFills", csOne, 0, {QPoint(4, 54), QSize(1912, 1022)}, {}, {4, 54, 1912, 1022}, 0, true},
        TPlaceCase{"MinimumWinsOverTheScreen",
                   csOne,
                   0,
                   {QPoint(0, 0), QSize(100, 100)},
                   QSize(2500, 50),
                   {4, 54, 2500, 100},
                   0,
                   false},
        TPlaceCase{"SmallerThanTheMinimumGrows",
                   csOne,
                   0,
                   {QPoint(50, 80), QSize(10, 10)},
                   QSize(200, 150),
                   {50, 80, 200, 150},
                   0,
                   false},
        TPlaceCase{"NoPositionSizeOnlyClampedToThePrimary",
                   csTwo,
                   1,
                   {std::nullopt, QSize(1500, 1500)},
                   {},
                   {1924, 54, 1272, 966},
                   1,
                   true},
        TPlaceCase{"NoScreensAtAllKeepsTheSize",
                   QList<TScreen>{},
                   0,
                   {QPoint(7, 8), QSize(300, 200)},
                   {},
                   {7, 8, 300, 200},
                   0,
                   false}),
    [](const testing::TestParamInfo<TPlaceCase>& AInfo) { return AInfo.param.Name; });

TEST(ViewStateRules, LayoutNameIsSortedGeometries) {
    // The screen further right comes first in the expected name, so the parts do not run from left
    // to right.
    EXPECT_EQ(LayoutName({QRect(1920, 0, 1280, 1024), QRect(0, 0, 1920, 1080)}), "1280x1024+1920+0;1920x1080+0+0");
    // The plus is a fixed separator and the number keeps its own sign, hence "+-1280".
    EXPECT_EQ(LayoutName({QRect(-1280, -24, 1280, 1024)}), "1280x1024+-1280+-24");
    EXPECT_EQ(LayoutName({}), "");
}

TEST(ViewStateRules, TheLastEightLayoutsAreKeptWithTheCurrentLast) {
    const QStringList Nine{"a", "b", "c", "d", "e", "f", "g", "h", "i"};
    // Ten names with the new one, so the two oldest at the front, a and b, go.
    EXPECT_EQ(LayoutsKept(Nine, "j"), (QStringList{"c", "d", "e", "f", "g", "h", "i", "j"}));
    // A name already in the list moves to the end instead of appearing twice. That leaves nine,
    // and only a is dropped.
    EXPECT_EQ(LayoutsKept(Nine, "b"), (QStringList{"c", "d", "e", "f", "g", "h", "i", "b"}));
    EXPECT_EQ(LayoutsKept({"a", "b"}, "b"), (QStringList{"a", "b"}));
    EXPECT_EQ(LayoutsKept({}, "a"), QStringList{"a"});
}

TEST(ViewStateRules, GeometryTextsReadBackAndMalformedOnesGiveNothing) {
    // The second geometry has a size but no position, a state the text must keep apart from a
    // position of 0,0.
    for (const TGeometry& G : {TGeometry{QPoint(-10, 20), QSize(640, 480)}, TGeometry{std::nullopt, QSize(1, 1)}})
        EXPECT_EQ(ParseGeometry(GeometryText(G)), G);
    EXPECT_EQ(GeometryText({QPoint(1, 2), QSize(3, 4)}), "1,2,3,4");
    EXPECT_EQ(GeometryText({std::nullopt, QSize(3, 4)}), ",,3,4");
    EXPECT_EQ(ParseGeometry(" 1 , 2 ,3, 4"), (TGeometry{QPoint(1, 2), QSize(3, 4)}));
    // Four fields are needed, the size must be at least 1 each way, and the position is given
    // whole or not at all. Numbers are plain decimal integers that fit an int, so 99999999999, a
    // trailing x, a hex prefix and a fraction are all refused.
    for (const char* Bad : {"", "1,2,3", "1,2,3,4,5", "1,2,0,4", "1,2,3,-4", "a,2,3,4", ",2,3,4", "1,,3,4",
                            "1,2,3,99999999999", "1,2,3,4x", "0x10,2,3,4", "1.5,2,3,4"})
        EXPECT_FALSE(ParseGeometry(Bad)) << Bad;
}

TEST(ViewStateRules, WindowShowTexts) {
    for (TWindowShow S : {TWindowShow::Normal, TWindowShow::Maximized, TWindowShow::FullScreen})
        EXPECT_EQ(ParseWindowShow(WindowShowText(S)), S);
    for (const char* Bad : {"", "minimized", "Maximized2", "max"}) EXPECT_FALSE(ParseWindowShow(Bad)) << Bad;
}

TEST(ViewStateRules, PartsReadBackWhateverTheirNames) {
    // The names hold the format's own characters: comma and colon separate, and percent starts an
    // escape. Written raw, "a,b:c%d e" would read back as two parts.
    const std::vector<TPart> Parts{
        {"left", 200, false}, {"a,b:c%d e", 0, true}, {"\xc3\xa9t\xc3\xa9", 30, false}, {"tab\tnew\nline", 5, false},
        {"\xf0\x9f\x98\x80name", 7, false}};  // outside the BMP: two UTF-16 units
    const QString Text = PartsText(Parts, "collapsed");
    // Five parts need four separators; a fifth comma would mean the one inside a name was not
    // escaped.
    EXPECT_EQ(Text.count(u','), 4);
    // A raw line break would end the key's value in the state file.
    EXPECT_FALSE(Text.contains(u'\n'));
    EXPECT_EQ(ParseParts(Text, "collapsed"), Parts);
    EXPECT_EQ(PartsText({{"left", 200, false}, {"right", 0, true}}, "collapsed"), "left:200,right:0:collapsed");
}

TEST(ViewStateRules, MalformedPartsAreLeftOutOneByOne) {
    // The second argument is the only flag word accepted, so "hidden" spoils e while "collapsed"
    // marks f. Of the rest, b has no size, g has a field too many, %zz is no escape and %C3 alone
    // is half a UTF-8 character. The second a loses to the first, and i overflows an int.
    const auto Parts = ParseParts(
        "a:10,,b,c:x,d:-1,e:5:hidden,f:5:collapsed,g:1:collapsed:x,:4,%zz:3,%C3:3,a:99, h : 7 ,i:99999999999",
        "collapsed");
    EXPECT_EQ(Parts, (std::vector<TPart>{{"a", 10, false}, {"f", 5, true}, {"h", 7, false}}));
    EXPECT_TRUE(ParseParts("", "hidden").empty());
}

TEST(ViewStateRules, SortTexts) {
    // Empty text is a valid answer meaning no sort, unlike the texts below, which give nothing at
    // all.
    EXPECT_EQ(ParseSort(""), TSort{});
    EXPECT_EQ(ParseSort("name:desc"), (TSort{"name", true}));
    // The colon in the name survives only because SortText escapes it; the raw "a:b:asc" is
    // refused below.
    EXPECT_EQ(ParseSort(SortText({"a:b", false})), (TSort{"a:b", false}));
    EXPECT_EQ(SortText({}), "");
    for (const char* Bad : {"name", "name:up", ":asc", "a:b:asc"}) EXPECT_FALSE(ParseSort(Bad)) << Bad;
}

TEST(ViewStateRules, NewColumnsTakeTheirDesignPlace) {
    // Saved when the view had 0..3, moved about; 4 added second in design order.
    EXPECT_EQ(ColumnOrder({0, 4, 1, 2, 3}, {3, 0, 2, 1}), (QList<int>{3, 4, 0, 2, 1}));
    // A column that is gone, and one named twice, are passed by.
    EXPECT_EQ(ColumnOrder({0, 1}, {1, 7, 1, 0}), (QList<int>{1, 0}));
    EXPECT_EQ(ColumnOrder({0, 1, 2}, {}), (QList<int>{0, 1, 2}));
    // Only 2 was saved. Column 0 goes in at place 0 and 1 at place 1, which pushes 2 back to the
    // end.
    EXPECT_EQ(ColumnOrder({0, 1, 2}, {2}), (QList<int>{0, 1, 2}));
}

TEST(ViewStateRules, PanesDraggedToZeroComeBackUsable) {
    // Each pane has a name, its design size and the least size at which it is usable.
    const QList<TPane> Panes{{"tree", 100, 40}, {"view", 300, 0}, {"log", 80, 20}, {"new", 50, 10}};
    // A saved 0 without the flag becomes the least usable size, 40 for tree, or the design size
    // where that least is 0, as for view with 300. The flag keeps log at 0, new was not saved and
    // takes its 50, and gone matches no pane.
    EXPECT_EQ(PaneSizes(Panes, {{"tree", 0, false}, {"view", 0, false}, {"log", 0, true}, {"gone", 7, false}}),
              (QList<int>{40, 300, 0, 50}));
    EXPECT_EQ(PaneSizes(Panes, {{"tree", 250, false}}), (QList<int>{250, 300, 80, 50}));
}

}  // namespace
