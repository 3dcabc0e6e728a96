/*
 * Lays out a form of fixed height in one shared window. Instance makes the window when none is
 * open, and the constructor builds the whole form on a three-column grid: two inputs, a class
 * popup and four result fields the user cannot edit. The one signal connected here is the button's
 * click, which closes the window.
 */
#include "tools/NetworkCalcWindow.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

namespace {

const QString kTitle = QStringLiteral("Network Calculator");
const QString kPostfix = QStringLiteral("networkCalcWindow");
const QString kAddressLabel = QStringLiteral("Network Address");
const QString kMaskLabel = QStringLiteral("Nework Mask");
const QString kMulticastLabel = QStringLiteral("Multicast Address");
const QString kFirstNodeLabel = QStringLiteral("First Node Address");
const QString kLastNodeLabel = QStringLiteral("Last Node Address");
const QString kBroadcastLabel = QStringLiteral("Broadcast Address");
const QString kClose = QStringLiteral("Close");
// The constructor selects index 0, so the first entry is the class a new form shows.
const QStringList kClasses = {QStringLiteral("Class C"), QStringLiteral("Class B"), QStringLiteral("Class A")};

const QSize kSize(497, 267);
constexpr int kMinimumWidth = 64;
constexpr int kPoints = 12;

QPointer<NetworkCalcWindow> theWindow;

QLabel* Label(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// An input field can be edited. A result field is read-only, disabled and takes no focus, so Tab
// passes over it.
QLineEdit* Field(QWidget* parent, bool input)
{
    auto* field = new QLineEdit(parent);
    field->setReadOnly(!input);
    field->setEnabled(input);
    if (!input)
        field->setFocusPolicy(Qt::NoFocus);
    return field;
}

}  // namespace

NetworkCalcWindow* NetworkCalcWindow::Instance()
{
    // The QPointer is null before the first call and after the window is destroyed; IsClosed
    // catches a window that is closed but still exists.
    if (!theWindow || theWindow->IsClosed())
        theWindow = new NetworkCalcWindow();
    return theWindow;
}

NetworkCalcWindow::NetworkCalcWindow() : ToolWindow(kTitle, kPostfix)
{
    QWidget* content = MakeContent(kSize, QSize(kMinimumWidth, 0));
    QFont font = content->font();
    font.setPointSize(kPoints);
    content->setFont(font);

    StaticText1 = Label(kAddressLabel, content);
    StaticText2 = Label(kMaskLabel, content);
    EditField1 = Field(content, true);
    EditField2 = Field(content, true);
    Separator1 = new QFrame(content);
    Separator1->setFrameShape(QFrame::HLine);
    Separator1->setFrameShadow(QFrame::Sunken);
    StaticText3 = Label(kMulticastLabel, content);
    EditField3 = Field(content, false);
    StaticText4 = Label(kFirstNodeLabel, content);
    EditField4 = Field(content, false);
    StaticText5 = Label(kLastNodeLabel, content);
    EditField5 = Field(content, false);
    StaticText6 = Label(kBroadcastLabel, content);
    EditField6 = Field(content, false);
    PushButton1 = new QPushButton(kClose, content);
    PushButton1->setDefault(true);
    // The default and cancel button: Return and Escape press it.
    SetDefaultButtons(PushButton1, PushButton1);
    PopupMenu1 = new QComboBox(content);
    PopupMenu1->addItems(kClasses);
    PopupMenu1->setCurrentIndex(0);

    // Labels keep their place; fields and the rule stretch with the width;
    // the popup and the button follow the right edge.
    auto* grid = new QGridLayout(content);
    // Only column 1 has a stretch, so it takes the spare width. The address field spans columns 1
    // and 2, while the mask field leaves column 2 to the popup.
    grid->setColumnStretch(1, 1);
    grid->addWidget(StaticText1, 0, 0);
    grid->addWidget(EditField1, 0, 1, 1, 2);
    grid->addWidget(StaticText2, 1, 0);
    grid->addWidget(EditField2, 1, 1);
    grid->addWidget(PopupMenu1, 1, 2);
    grid->addWidget(Separator1, 2, 0, 1, 3);
    const std::pair<QLabel*, QLineEdit*> results[] = {
        {StaticText3, EditField3}, {StaticText4, EditField4}, {StaticText5, EditField5}, {StaticText6, EditField6}};
    // The four results fill rows 3 to 6, below the inputs and the line. The loop leaves row at 7,
    // which becomes the stretching gap, and the button goes into row 8.
    int row = 3;
    for (const auto& [label, field] : results) {
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1, 1, 2);
        ++row;
    }
    grid->setRowStretch(row, 1);
    grid->addWidget(PushButton1, row + 1, 2, Qt::AlignRight);

    // Minimum and maximum height are equal, so only the width can change. With a menu bar 22 high
    // both are 267 + 22 = 289; without one, 267.
    const int menuHeight = WindowMenuBar() ? WindowMenuBar()->sizeHint().height() : 0;
    setMinimumSize(kMinimumWidth, kSize.height() + menuHeight);
    setMaximumHeight(kSize.height() + menuHeight);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
}

void NetworkCalcWindow::PushButton1_Action()
{
    close();
}
