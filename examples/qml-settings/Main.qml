// A settings page of every kind of control, each bound to a key by marking
// it: Velkor.key, and Velkor.section where it is not the form's own.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velkor 1.0

ApplicationWindow {
    id: window
    title: "Settings (Qt Quick)"
    width: 560
    height: 680
    visible: true
    // The settings file; the program passes its own, and Qt's qml tool
    // leaves this one, in the current folder.
    property string settingsFile: "qml-settings.ini"
    // What the form reported, one message a line.
    property string problems: ""

    // A colour to pick, ringed while it is the one chosen.
    component Swatch: Rectangle {
        id: swatch
        required property color shade
        property bool chosen: false
        signal picked()
        width: 28; height: 28; radius: 14
        color: shade
        border.width: chosen ? 3 : 0
        TapHandler { onTapped: swatch.picked() }
    }

    SettingsForm {
        id: form
        objectName: "form"
        anchors.fill: parent
        anchors.margins: 12
        fileName: window.settingsFile
        followFile: true
        onError: (message) => window.problems += message + "\n"
        onFileChanged: (keys) => news.text = "Changed by another program: " + keys.join(", ")

        ColumnLayout {
            anchors.fill: parent
            spacing: 8

            GroupBox {
                title: "General"
                Layout.fillWidth: true
                GridLayout {
                    anchors.fill: parent
                    columns: 2
                    Label { text: "Name" }
                    TextField { Velkor.key: "Name"; text: "nobody"; Layout.fillWidth: true }
                    Label { text: "Theme" }
                    ComboBox { Velkor.key: "Theme"; model: ["Light", "Dark", "System"]; currentIndex: 2 }
                    Label { text: "Volume" }
                    Slider { Velkor.key: "Volume"; from: 0; to: 100; stepSize: 5; value: 50 }
                    Label { text: "Balance" }
                    Dial { Velkor.key: "Balance"; from: -1; to: 1; value: 0; Layout.preferredHeight: 64 }
                    CheckBox { Velkor.key: "StartMinimised"; text: "Start minimised"; Layout.columnSpan: 2 }
                    Label { text: "Accent" }
                    Row {
                        id: accent
                        // Any property binds when it is named.
                        property color colour: "#3daee9"
                        Velkor.key: "Accent"
                        Velkor.property: "colour"
                        spacing: 4
                        Swatch { shade: "#3daee9"; chosen: Qt.colorEqual(accent.colour, shade); onPicked: accent.colour = shade }
                        Swatch { shade: "#da4453"; chosen: Qt.colorEqual(accent.colour, shade); onPicked: accent.colour = shade }
                        Swatch { shade: "#27ae60"; chosen: Qt.colorEqual(accent.colour, shade); onPicked: accent.colour = shade }
                        Swatch { shade: "#f67400"; chosen: Qt.colorEqual(accent.colour, shade); onPicked: accent.colour = shade }
                    }
                }
            }

            GroupBox {
                title: "Network"
                Layout.fillWidth: true
                Velkor.section: "Network"
                GridLayout {
                    anchors.fill: parent
                    columns: 2
                    Label { text: "Port" }
                    SpinBox { Velkor.key: "Port"; Velkor.defaultValue: 8080; from: 1; to: 65535; editable: true }
                    Label { text: "Protocol" }
                    ComboBox {
                        Velkor.key: "Protocol"
                        textRole: "text"
                        valueRole: "value"
                        model: [{ text: "HTTP/1.1", value: "h1" }, { text: "HTTP/2", value: "h2" },
                                { text: "HTTP/3", value: "h3" }]
                    }
                    Switch { Velkor.key: "UseTls"; text: "Use TLS"; checked: true; Layout.columnSpan: 2 }
                    Button { Velkor.key: "Offline"; text: "Work offline"; checkable: true; Layout.columnSpan: 2 }
                }
            }

            GroupBox {
                title: "Mode"
                Layout.fillWidth: true
                // One key for the choice: the checked button's Velkor.value.
                Velkor.key: "Mode"
                RowLayout {
                    RadioButton { text: "Fast"; Velkor.value: "fast" }
                    RadioButton { text: "Safe"; Velkor.value: "safe"; checked: true }
                    RadioButton { text: "Paranoid"; Velkor.value: "paranoid" }
                }
            }

            Label { text: "Notes" }
            ScrollView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                TextArea { Velkor.key: "Notes"; placeholderText: "Kept on one line in the file" }
            }

            Label { id: news; Layout.fillWidth: true; elide: Text.ElideRight }
            Label { text: window.problems; color: "#da4453"; visible: text !== ""; Layout.fillWidth: true; wrapMode: Text.Wrap }

            RowLayout {
                Layout.fillWidth: true
                Item { Layout.fillWidth: true }
                Button { text: "Restore defaults"; enabled: !form.isDefault; onClicked: form.restoreDefaults() }
                Button { text: "Revert"; enabled: form.hasChanged; onClicked: form.load() }
                Button { text: "Apply"; enabled: form.hasChanged; highlighted: true; onClicked: form.save() }
            }
        }
    }
}
