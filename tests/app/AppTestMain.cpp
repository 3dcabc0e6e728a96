// The main() of the application tests. Instead of the common test main's
// plain framework application it makes the program's own application
// object, as start-up does, with its menu bar and command bindings; the
// linker then leaves the common main out. The application's Open event is
// never raised here, so no window opens by itself and the polling engine
// never starts: a test makes the engine it needs.
#include <gtest/gtest.h>

#include "app/App.h"
#include "app/StartUp.h"

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    _InitFileTypes();
    const std::unique_ptr<App> app = _NewAppInstance(argc, argv);
    _ApplicationAddMenuHandlers();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // As the program ends: the threads first, then the application.
    app->StopThreads(5000);
    return result;
}
