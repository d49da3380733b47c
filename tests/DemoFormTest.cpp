// The demo's main form driven as a user would: clicks, typing, message boxes read
// and dismissed, restarts simulated by destroying the form and creating another.
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "TestSupport.h"
#include "uFrmVelkor.h"


namespace {

// Dismisses every message box that opens, recording what it showed.
class MessageCatcher {
public:
    // Plain copies, taken while the box is open, so a test can check them after the box is gone.
    struct TShown {
        QString Title, Text;
        QMessageBox::Icon Icon;
        int Buttons;
    };

    // A modal message box runs its own event loop, in which this timer keeps ticking. The click
    // that opened the box therefore returns to the test only once a tick has dismissed it.
    MessageCatcher() {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!Box || !Box->isVisible()) return;
            // Recorded before the click below, which closes the box.
            Shown.push_back({Box->windowTitle(), Box->text(), Box->icon(), static_cast<int>(Box->buttons().size())});
            QTest::mouseClick(Box->buttons().front(), Qt::LeftButton);
        });
        FTimer.start(10);
    }

    std::vector<TShown> Shown;

private:
    QTimer FTimer;
};

class DemoFormTest : public ScratchFolder {
protected:
    // The demo keeps Velkors.ini in the current folder, so each test runs inside its scratch
    // folder. A failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override {
        FOldDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(Folder()));
    }
    void TearDown() override {
        // Destroying the form saves, so this comes before the old folder is restored. After a test
        // that has already reset the form it does nothing.
        Form.reset();
        QDir::setCurrent(FOldDir);
    }

    void Start() {
        Form = std::make_unique<TFrmVelkorDemo>();
        Form->show();
    }
    // Closing the window destroys the form, which saves.
    void Restart() {
        Form.reset();
        Start();
    }
    // Looks a control up by object name. ASSERT_NE needs a void function, so a missing control is
    // reported with EXPECT_NE and null is returned.
    template <class T>
    T* Child(const char* AName) {
        T* W = Form->findChild<T*>(AName);
        EXPECT_NE(W, nullptr) << AName;
        return W;
    }
    QLineEdit* Edit() { return Child<QLineEdit>("edtVelkor"); }
    QCheckBox* Box() { return Child<QCheckBox>("chkVelkor"); }
    void Click(const char* AButton) { QTest::mouseClick(Child<QPushButton>(AButton), Qt::LeftButton); }
    void Type(const QString& AText) {
        Edit()->setFocus();
        // With everything selected, the first key replaces the old text instead of adding to it.
        Edit()->selectAll();
        QTest::keyClicks(Edit(), AText);
    }
    // Returns the text of the box that btnGetParam opens. Unless exactly one box appeared during
    // the click, the result is "<no message>", so an older box's text is never taken for the
    // answer.
    QString GetParam() {
        const std::size_t Before = Catcher.Shown.size();
        Click("btnGetParam");
        return Catcher.Shown.size() == Before + 1 ? Catcher.Shown.back().Text : QString("<no message>");
    }
    QByteArray Stored() const { return ReadBytes(Path("Velkors.ini")); }

    MessageCatcher Catcher;
    std::unique_ptr<TFrmVelkorDemo> Form;
    QString FOldDir;
};

}  // namespace

TEST_F(DemoFormTest, LayoutAsDesigned) {
    Start();
    EXPECT_EQ(Form->windowTitle(), "FrmVelkorDemo");
    EXPECT_EQ(Form->geometry().size(), QSize(352, 296));
    struct Control {
        const char* Name;
        QRect Rect;
        const char* Caption;
    };
    // The rows stand in tab order, since each is compared with the one before it. The edit has no
    // caption to check, hence nullptr.
    const Control Controls[] = {{"SetParam", {48, 104, 75, 25}, "SetParam"},
                                {"edtVelkor", {32, 24, 121, 21}, nullptr},
                                {"chkVelkor", {34, 64, 97, 17}, "chkVelkor"},
                                {"btnGetParam", {48, 152, 75, 25}, "GetParam"},
                                {"btnSaveParam", {192, 22, 75, 25}, "SaveParam"}};
    QWidget* Previous = nullptr;
    for (const Control& C : Controls) {
        QWidget* W = Child<QWidget>(C.Name);
        EXPECT_EQ(W->geometry(), C.Rect) << C.Name;
        if (auto* B = qobject_cast<QAbstractButton*>(W)) {
            EXPECT_EQ(B->text(), C.Caption);
            // The caption must leave 8 pixels of the width free: at most 67 for a button 75 wide.
            EXPECT_LE(B->fontMetrics().horizontalAdvance(B->text()), C.Rect.width() - 8) << C.Name << " cut";
        }
        if (Previous) { EXPECT_EQ(Previous->nextInFocusChain(), W) << C.Name; }  // tab order
        Previous = W;
    }
}

TEST_F(DemoFormTest, FirstStartShowsDefaultsAndClosingCreatesTheFile) {
    Start();
    EXPECT_EQ(Edit()->text(), "0");
    EXPECT_FALSE(Box()->isChecked());
    EXPECT_FALSE(QFileInfo::exists(Path("Velkors.ini")));
    Form.reset();
    // Compared byte for byte, so key order and line ends count too.
    EXPECT_EQ(Stored(), "[Main]\nEditVelkor=0\nCheckBoxParam=0\n");
}

TEST_F(DemoFormTest, SetParamThenGetParamShowsTheValuesWithoutSaving) {
    Start();
    // Checked first, so that SetParam can be seen to clear it.
    Box()->setChecked(true);
    Click("SetParam");
    EXPECT_EQ(Edit()->text(), "105");
    EXPECT_FALSE(Box()->isChecked());
    EXPECT_EQ(GetParam(), "Edit:105   CheckBox:False");
    const auto& Shown = Catcher.Shown.back();
    EXPECT_EQ(Shown.Title, "VelkorDemo");
    EXPECT_EQ(Shown.Icon, QMessageBox::NoIcon);
    EXPECT_EQ(Shown.Buttons, 1);
    EXPECT_FALSE(QFileInfo::exists(Path("Velkors.ini")));
}

TEST_F(DemoFormTest, ValuesSurviveARestart) {
    Start();
    Click("SetParam");
    Restart();
    EXPECT_EQ(Edit()->text(), "105");
    EXPECT_FALSE(Box()->isChecked());
    // A check box reacts only over its indicator and label, so the click aims near the left edge,
    // not at the default centre.
    QTest::mouseClick(Box(), Qt::LeftButton, {}, QPoint(6, Box()->height() / 2));
    Restart();
    EXPECT_TRUE(Box()->isChecked());
    EXPECT_EQ(GetParam(), "Edit:105   CheckBox:True");
}

TEST_F(DemoFormTest, TypedTextIsStoredAsTypedAndLoadedAsANumber) {
    Start();
    Type("abc");
    EXPECT_EQ(GetParam(), "Edit:0   CheckBox:False");
    Restart();
    EXPECT_EQ(Edit()->text(), "0");
    // Left as loaded, the edit does not put its reading over the stored text.
    Form.reset();
    EXPECT_EQ(Stored(), "[Main]\nEditVelkor=abc\nCheckBoxParam=0\n");
    Start();
    // Read as hexadecimal on the next load: 1 * 16 + 15 = 31.
    Type("0x1F");
    Restart();
    EXPECT_EQ(Edit()->text(), "31");
}

TEST_F(DemoFormTest, SaveParamWritesAtOnce) {
    Start();
    QTest::mouseClick(Box(), Qt::LeftButton, {}, QPoint(6, Box()->height() / 2));
    // Makes sure the click landed before the stored 1 is put down to saving.
    ASSERT_TRUE(Box()->isChecked());
    Click("btnSaveParam");
    // Read while the form is still alive, so the save made on closing cannot have written this.
    EXPECT_EQ(Stored(), "[Main]\nEditVelkor=0\nCheckBoxParam=1\n");
}

TEST_F(DemoFormTest, AFailedSaveIsReportedAndTheProgramGoesOn) {
    // Even root cannot create files in /proc.
    ASSERT_TRUE(QDir::setCurrent("/proc"));
    // Started only after the move to /proc, which replaces the scratch folder set by SetUp.
    Start();
    Click("SetParam");
    Click("btnSaveParam");
    // SetParam shows no box, so the only one is the failed save's.
    ASSERT_EQ(Catcher.Shown.size(), 1u);
    EXPECT_TRUE(Catcher.Shown[0].Text.startsWith("Unable to write to /proc/Velkors.ini")) << Catcher.Shown[0].Text.toStdString();
    EXPECT_EQ(Catcher.Shown[0].Icon, QMessageBox::Critical);
    EXPECT_EQ(GetParam(), "Edit:105   CheckBox:False");  // still running
    Form.reset();  // the save on the way out fails too, and is reported
    // The three are the failed save, GetParam's answer and the failed save on closing.
    ASSERT_EQ(Catcher.Shown.size(), 3u);
    EXPECT_TRUE(Catcher.Shown[2].Text.startsWith("Unable to write to /proc/Velkors.ini"));
}
