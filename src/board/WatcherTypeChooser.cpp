/*
 * Shows a radio button for each entry of a fixed table and turns the checked one into a sensor
 * kind. A button's index is its position in that table, which the constructor and KindOfButton
 * both rely on. OK with a sensor attached emits KindChosen and then accepts; Cancel rejects
 * without a signal. Both end in done, which marks the chooser closed so that Instance builds a new
 * one.
 */
#include "board/WatcherTypeChooser.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>

namespace {

const QString kTitle = QStringLiteral("Untitled");
const QString kHeading = QStringLiteral("Choose Sensor Type");
const QString kOK = QStringLiteral("OK");
const QString kCancel = QStringLiteral("Cancel");

// One button of the chooser: the caption shown, the kind reported, and its place and locks in the
// 406 by 156 layout.
struct KindButton {
    QString caption;
    QString kind;
    QRect geometry;
    int locks;
};

// The order here gives the button indices. They are not the kind codes of
// MainWindow::DoAddWatcher: the generic sensor has index 3 here but code 4 there.
const QList<KindButton>& KindButtons()
{
    using A = ControlAnchors;
    static const QList<KindButton> buttons = {
        {QStringLiteral("Apache Server Status"), SensorKind::Apache, QRect(47, 46, 185, 20), A::LeftTop},
        {QStringLiteral("Simple HTTP Ping"), SensorKind::HTTPPing, QRect(47, 78, 288, 20), A::LeftTop},
        {QStringLiteral("TCP Latency "), SensorKind::TCPWatcher, QRect(232, 46, 118, 20), A::LeftTop | A::Right},
        {QStringLiteral("Generic Sensor"), SensorKind::Generic, QRect(232, 78, 118, 20), A::LeftTop | A::Right},
    };
    return buttons;
}

QPointer<WatcherTypeChooser> theChooser;

}  // namespace

WatcherTypeChooser::ServerTypeRadio::ServerTypeRadio(int index, const QString& text, QWidget* parent)
    : QRadioButton(text, parent), myIndex(index)
{
}

WatcherTypeChooser* WatcherTypeChooser::Instance()
{
    if (!theChooser || theChooser->IsClosed())
        theChooser = new WatcherTypeChooser();
    return theChooser;
}

QString WatcherTypeChooser::KindOfButton(int index)
{
    // value() returns a default entry for an index outside the table, so the kind is then empty.
    return KindButtons().value(index).kind;
}

WatcherTypeChooser::WatcherTypeChooser() : myAnchors(QSize(406, 156))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);
    setSizeGripEnabled(true);
    setMinimumSize(406, 156);
    resize(406, 156);

    auto* heading = new QLabel(kHeading, this);
    myAnchors.Add(heading, QRect(20, 14, 200, 20), ControlAnchors::LeftTop);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < KindButtons().size(); ++i) {
        auto* radio = new ServerTypeRadio(i, KindButtons()[i].caption, this);
        group->addButton(radio, i);
        myAnchors.Add(radio, KindButtons()[i].geometry, KindButtons()[i].locks);
        ServerTypeRadios.append(radio);
    }
    // One button is checked from the start, and clicking a checked radio button does not clear it,
    // so OK finds a choice.
    ServerTypeRadios.first()->setChecked(true);

    const int corner = ControlAnchors::Right | ControlAnchors::Bottom;
    PushButton2 = new QPushButton(kCancel, this);
    PushButton2->setAutoDefault(false);
    myAnchors.Add(PushButton2, QRect(237, 117, 69, 20), corner);
    PushButton1 = new QPushButton(kOK, this);
    PushButton1->setAutoDefault(false);
    PushButton1->setDefault(true);
    myAnchors.Add(PushButton1, QRect(318, 117, 69, 20), corner);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
}

void WatcherTypeChooser::PushButton1_Action()
{
    if (myWatcher) {
        for (ServerTypeRadio* radio : ServerTypeRadios) {
            if (radio->isChecked()) {
                // Emitted before accept, so a directly connected receiver runs while the chooser
                // still counts as open.
                emit KindChosen(KindOfButton(radio->Index()));
                break;
            }
        }
    }
    accept();
}

void WatcherTypeChooser::PushButton2_Action()
{
    reject();
}

void WatcherTypeChooser::done(int result)
{
    myIsClosed = true;
    QDialog::done(result);
}

void WatcherTypeChooser::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    myAnchors.Apply(event->size());
}
