// The main() of every test executable: the framework's application object
// on the offscreen platform, so widget and painting tests run without a
// display.
#include "framework/desktop/FrameworkApplication.h"
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    FrameworkApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Norvane"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
