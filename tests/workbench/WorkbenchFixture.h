// The common ground of the workbench tests: temporary program folders, the
// recording user interface, the sensor icons, a polling engine that does not
// run, and a fresh workbench window (with its palette) for each test.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "board/BoardFixture.h"
#include "board/MainWindow.h"
#include "core/PictureLibrary.h"
#include "core/desktop/QFAppGlobalsIconLoading.h"
#include "framework/desktop/FrameworkApplication.h"
#include "framework/desktop/ProgressBar.h"
#include "monitor/EngineLock.h"
#include "monitor/QFAppGlobals.h"
#include "monitor/QFServerManager.h"
#include "monitor/SensorNotifier.h"
#include "support/RecordingUserInterface.h"
#include "support/TempHome.h"
#include "workbench/EventCanvas.h"
#include "workbench/VisualPropertiesPalette.h"
#include "workbench/WorkbenchWindow.h"

inline void LoadTestIcons()
{
    if (QFAppGlobals::myIcons.size() == 76)
        return;
    ProgressBar bar;
    QLabel hint;
    QFAppGlobals::LoadIconsFrom(PictureLibrary::Shared(), QFAppGlobals::myIcons, &bar, &hint);
}

class WorkbenchFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadTestIcons();
        SensorNotifier::Install(&myNotifier);
        myEngine = std::make_unique<QFServerManager>();
        QFAppGlobals::theSeverWatcher = myEngine.get();
        myUi.Clear();
        myWindow = OpenWorkbench();
        ASSERT_TRUE(myWindow->HasOpened());
    }

    void TearDown() override
    {
        if (WorkbenchWindow* open = WorkbenchWindow::Existing())
            open->close();
        if (MainWindow* board = MainWindow::Existing())
            delete board;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFAppGlobals::theSeverWatcher = nullptr;
        myEngine.reset();
        SensorNotifier::Install(nullptr);
    }

    // The workbench as Show Workbench opens it, its Open event run (the
    // tests' application raises the windows' Open only when told).
    static WorkbenchWindow* OpenWorkbench()
    {
        WorkbenchWindow* window = WorkbenchWindow::Instance();
        emit FrameworkApplication::Instance()->Opened();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return window;
    }

    QFServerDefintionRef AddSensor(const QString& name, const QString& kind = SensorKind::TCPWatcher,
                                   const QString& address = QStringLiteral("127.0.0.1"))
    {
        QFServerDefintionRef d = QFServerDefintion::Create();
        d->SetProperty(SensorProperty::Name, name);
        d->SetProperty(SensorProperty::Kind, kind);
        d->SetProperty(SensorProperty::Address, address);
        myEngine->AddServer(d);
        return d;
    }

    // An element of the type with the box, appended to the workbench.
    QFVisualObjectRef Add(qint32 type, int x, int y, int w, int h, const QFServerDefintionRef& sensor = nullptr)
    {
        QFVisualObjectRef e = QFVisualObject::Create();
        e->myType = type;
        e->SetCoordinates(x, y, w, h);
        e->myServerDefinition = sensor;
        e->myLineWidth = 2;
        if (type == QFVisualObject::kTypeSensor)
            e->myIconIndex = 0;
        myWindow->myVisuals.push_back(e);
        return e;
    }
    QFVisualObjectRef Connect(qint32 a, qint32 b)
    {
        QFVisualObjectRef e = QFVisualObject::Create();
        e->myType = QFVisualObject::kTypeConnection;
        e->myIndex1 = a;
        e->myIndex2 = b;
        e->myLineWidth = 2;
        e->myColor = QColor(0xFF, 0x00, 0x00);
        myWindow->myVisuals.push_back(e);
        return e;
    }

    // The workbench as the canvas paints it, at the canvas's size.
    QImage Painted()
    {
        QImage picture(myWindow->MainCanvas->size(), QImage::Format_RGB32);
        myWindow->RedrawWorkbench(picture);
        return picture;
    }

    // The canvas's own mouse gesture, pressed, moved through the points
    // and released at the last.
    void Gesture(const QList<QPoint>& points, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        EventCanvas* canvas = myWindow->MainCanvas;
        QTest::mousePress(canvas, Qt::LeftButton, modifiers, points.first());
        for (qsizetype i = 1; i < points.size(); ++i) {
            QMouseEvent move(QEvent::MouseMove, QPointF(points[i]), QPointF(canvas->mapToGlobal(points[i])),
                             Qt::NoButton, Qt::LeftButton, modifiers);
            QApplication::sendEvent(canvas, &move);
        }
        QTest::mouseRelease(canvas, Qt::LeftButton, modifiers, points.last());
    }

    TempHome myHome;
    RecordingUserInterface myUi;
    SilentNotifier myNotifier;
    std::unique_ptr<QFServerManager> myEngine;
    WorkbenchWindow* myWindow = nullptr;
};
