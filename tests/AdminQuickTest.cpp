// The Qt Quick twin of the dialog's test of administrators' defaults and
// locks (AdminTest.cpp), on the same files and the same form.
#include <velkor/SettingsForm.h>

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "helpers/AdminFiles.h"
#include "helpers/QmlEval.h"

namespace {

// forms/Admin.ui as a page; the page itself disables Tls.
const char* const csPage = R"(
import QtQuick
import QtQuick.Controls
import Velkor 1.0
SettingsForm {
    Column {
        TextField { id: server; text: "form.example"; Velkor.key: "Server" }
        SpinBox { id: port; from: 1; to: 65535; value: 80; Velkor.key: "Port" }
        CheckBox { id: tls; enabled: false; Velkor.key: "Tls" }
        Column { id: channel; Velkor.key: "Channel"
            RadioButton { id: stable; Velkor.value: "stable"; checked: true }
            RadioButton { id: beta; Velkor.value: "beta" } }
    }
}
)";

class AdminQuickTest : public ScratchFolder {
protected:
    // APage on user.ini, beneath the system files ASystem (a QML list).
    std::unique_ptr<TSettingsForm> Page(const char* APage = csPage, const QString& ASystem = {}) {
        QQmlComponent Component(&Engine);
        const QString Head = QStringLiteral("SettingsForm { fileName: \"%1\"; systemFiles: %2")
                                 .arg(Path("user.ini"), ASystem.isEmpty() ? QStringLiteral("[\"%1\"]").arg(Path("sys.ini")) : ASystem);
        Component.setData(QByteArray(APage).replace("SettingsForm {", Head.toUtf8()), QUrl::fromLocalFile(Path("page.qml")));
        std::unique_ptr<TSettingsForm> Form(qobject_cast<TSettingsForm*>(Component.beginCreate(Engine.rootContext())));
        EXPECT_TRUE(Form) << Component.errorString().toStdString();
        if (!Form) return Form;
        QObject::connect(Form.get(), &TSettingsForm::error, [this](const QString& AMessage) { Errors << AMessage; });
        Component.completeCreate();
        QCoreApplication::sendPostedEvents();  // the form binds and loads on the loop's next turn
        return Form;
    }
    QVariant Eval(TSettingsForm* AForm, const char* AExpression) { return EvalQml(AForm, QString::fromUtf8(AExpression)); }
    QQmlEngine Engine;
    QStringList Errors;  // what the page's error() said
};

TEST_F(AdminQuickTest, LockedItemsAreDisabledAndAdministratorsDefaultsShow) {
    WriteBytes(Path("user.ini"), admin::csUser);
    WriteBytes(Path("sys.ini"), admin::csLocked);
    auto Form = Page();
    ASSERT_TRUE(Form);
    TSettingsForm* F = Form.get();
    EXPECT_EQ(Form->SystemFiles(), QStringList{Path("sys.ini")});

    // Port locked over the user's 1234; the channel the administrator's default.
    EXPECT_EQ(Eval(F, "server.text").toString(), "user.example");
    EXPECT_EQ(Eval(F, "port.value").toInt(), 8443);
    EXPECT_FALSE(Eval(F, "port.enabled").toBool());
    EXPECT_TRUE(Eval(F, "port.Velkor.locked").toBool());
    EXPECT_TRUE(Eval(F, "tls.checked").toBool());
    EXPECT_TRUE(Eval(F, "tls.Velkor.locked").toBool());
    EXPECT_FALSE(Eval(F, "server.Velkor.locked").toBool());
    EXPECT_TRUE(Eval(F, "beta.checked").toBool());
    EXPECT_TRUE(Eval(F, "stable.enabled").toBool() && Eval(F, "beta.enabled").toBool());
    EXPECT_FALSE(Form->HasChanged());
    EXPECT_FALSE(Form->IsDefault());  // the server is not the administrator's

    // Code changes a locked item: it shows, nothing counts or is written.
    Eval(F, "port.value = 9000");
    EXPECT_FALSE(Form->HasChanged());
    Eval(F, "server.text = 'typed.example'");
    EXPECT_TRUE(Form->HasChanged());
    EXPECT_TRUE(Form->save());
    // Neither the locked port nor the channel's default is written.
    EXPECT_EQ(ReadBytes(Path("user.ini")), "[Main]\nServer=typed.example\nPort=1234\n");

    Form->restoreDefaults();
    EXPECT_EQ(Eval(F, "server.text").toString(), "admin.example");
    EXPECT_EQ(Eval(F, "port.value").toInt(), 9000);  // a locked item keeps what it shows
    EXPECT_TRUE(Eval(F, "beta.checked").toBool());
    EXPECT_TRUE(Form->IsDefault());

    // The administrator frees the port and locks the channel.
    WriteBytes(Path("sys.ini"), admin::csRelocked);
    Form->load();
    EXPECT_TRUE(Eval(F, "port.enabled").toBool());
    EXPECT_FALSE(Eval(F, "port.Velkor.locked").toBool());
    EXPECT_EQ(Eval(F, "port.value").toInt(), 1234);
    EXPECT_FALSE(Eval(F, "tls.enabled").toBool());  // the page's own
    EXPECT_FALSE(Eval(F, "tls.checked").toBool());
    EXPECT_FALSE(Eval(F, "stable.enabled").toBool() || Eval(F, "beta.enabled").toBool());
    EXPECT_TRUE(Eval(F, "channel.Velkor.locked").toBool());
    EXPECT_TRUE(Eval(F, "beta.checked").toBool());

    // No system files: the page's own defaults, everything free.
    Form->SetSystemFiles({});
    EXPECT_TRUE(Eval(F, "stable.checked").toBool());
    EXPECT_TRUE(Eval(F, "stable.enabled").toBool() && Eval(F, "beta.enabled").toBool());
    EXPECT_EQ(Eval(F, "server.text").toString(), "typed.example");  // the restore was never saved
}

// A page enables items by its own bindings: on an item, and on a box above
// one. A lock outlasts both, and once it ends the page's bindings rule again.
const char* const csBoundPage = R"(
import QtQuick
import QtQuick.Controls
import Velkor 1.0
SettingsForm {
    Column {
        CheckBox { id: useProxy; Velkor.key: "UseProxy" }
        TextField { id: host; enabled: useProxy.checked; Velkor.key: "Server" }
        GroupBox { enabled: useProxy.checked
            SpinBox { id: port; to: 65535; Velkor.key: "Port" } }
        TextField { id: plain; Velkor.key: "Plain" }
    }
}
)";

TEST_F(AdminQuickTest, LockOutlastsThePagesOwnEnabling) {
    WriteBytes(Path("sys.ini"), "[Main]\nServer[$i]=proxy.example\nPort[$i]=3128\nPlain[$i]=x\n");
    auto Form = Page(csBoundPage);
    ASSERT_TRUE(Form);
    TSettingsForm* F = Form.get();
    const char* const Locked[] = {"host", "port", "plain"};
    const auto Enabled = [&](const char* AItem) {
        return Eval(F, (QByteArray(AItem) + ".enabled").constData()).toBool();
    };
    for (const bool Proxy : {true, false, true}) {
        Eval(F, Proxy ? "useProxy.checked = true" : "useProxy.checked = false");
        for (const char* Item : Locked) EXPECT_FALSE(Enabled(Item)) << Item << " with the proxy " << Proxy;
    }
    EXPECT_EQ(Eval(F, "port.value").toInt(), 3128);

    // Unlocked, with the check box off: the page's bindings decide.
    WriteBytes(Path("sys.ini"), "[Main]\n");
    Eval(F, "useProxy.checked = false");
    Form->load();
    EXPECT_FALSE(Enabled("host"));
    EXPECT_FALSE(Enabled("port"));
    EXPECT_TRUE(Enabled("plain"));
    Eval(F, "useProxy.checked = true");
    for (const char* Item : Locked) EXPECT_TRUE(Enabled(Item)) << Item;
    Eval(F, "useProxy.checked = false");
    EXPECT_FALSE(Enabled("host"));
    EXPECT_FALSE(Enabled("port"));
}

// A page's handler enabling a locked item does not free it; a lock taken
// while a box above was disabled, once lifted, leaves the page's own enabled
// (a constant false, a binding, nothing) as it was.
const char* const csHandlerPage = R"(
import QtQuick
import QtQuick.Controls
import Velkor 1.0
SettingsForm {
    Column {
        CheckBox { id: useProxy; Velkor.key: "UseProxy"; onCheckedChanged: port.enabled = true }
        SpinBox { id: port; to: 65535; Velkor.key: "Port" }
        GroupBox { id: box; enabled: false
            Column {
                TextField { id: constOff; enabled: false; Velkor.key: "Server" }
                TextField { id: boundOff; enabled: useProxy.checked; Velkor.key: "Plain" }
                TextField { id: free; Velkor.key: "Other" } } }
    }
}
)";

TEST_F(AdminQuickTest, LockHoldsAgainstHandlersAndGivesBackThePagesEnabled) {
    WriteBytes(Path("sys.ini"), "[Main]\nPort[$i]=3128\nServer[$i]=s\nPlain[$i]=p\nOther[$i]=o\n");
    auto Form = Page(csHandlerPage);
    ASSERT_TRUE(Form);
    TSettingsForm* F = Form.get();
    const auto Enabled = [&](const char* AItem) { return Eval(F, (QByteArray(AItem) + ".enabled").constData()).toBool(); };
    ASSERT_TRUE(Eval(F, "port.Velkor.locked").toBool());
    EXPECT_FALSE(Enabled("port"));
    Eval(F, "useProxy.checked = true");  // the handler enables port
    EXPECT_FALSE(Enabled("port"));
    Eval(F, "port.enabled = true");
    EXPECT_FALSE(Enabled("port"));
    Eval(F, "box.enabled = true");
    for (const char* Item : {"constOff", "boundOff", "free"}) EXPECT_FALSE(Enabled(Item)) << Item;
    Eval(F, "box.enabled = false");

    WriteBytes(Path("sys.ini"), "[Main]\n");
    Form->load();
    EXPECT_TRUE(Enabled("port"));  // the page's last word on it
    Eval(F, "box.enabled = true");
    EXPECT_FALSE(Enabled("constOff"));
    EXPECT_TRUE(Enabled("free"));
    for (const bool Proxy : {true, false, true}) {  // the binding is back
        Eval(F, Proxy ? "useProxy.checked = true" : "useProxy.checked = false");
        EXPECT_EQ(Enabled("boundOff"), Proxy);
    }
}

// System files are named as fileName is: a file: URL, as Qt.resolvedUrl
// gives one beside the page, reads; a name of no local file is reported and
// left out, and the rest still apply.
TEST_F(AdminQuickTest, SystemFilesAreLocalPathsOrFileUrls) {
    WriteBytes(Path("user.ini"), admin::csUser);
    WriteBytes(Path("sys.ini"), admin::csLocked);
    auto Form = Page(csPage, QStringLiteral(R"(["http://example.org/sys.ini", Qt.resolvedUrl("sys.ini"), ""])"));
    ASSERT_TRUE(Form);
    TSettingsForm* F = Form.get();
    EXPECT_TRUE(Eval(F, "port.Velkor.locked").toBool());
    EXPECT_EQ(Eval(F, "port.value").toInt(), 8443);
    EXPECT_EQ(Errors, (QStringList{
                          R"(Cannot use "http://example.org/sys.ini" as a system file: it is a http: URL, not a local file)",
                          R"(Cannot use "" as a system file: it is empty)"}));

    Errors.clear();
    Form->SetSystemFiles({QStringLiteral("file://otherhost") + Path("sys.ini")});
    EXPECT_FALSE(Eval(F, "port.Velkor.locked").toBool());
    EXPECT_EQ(Eval(F, "port.value").toInt(), 1234);
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].endsWith(R"(as a system file: it names a file on the host "otherhost", not on this machine)"))
        << Errors[0].toStdString();
}

}  // namespace
