/*
 * Builds a small menu tree, makes it the application's menu bar and checks which handler answers a
 * triggered command and which items end up enabled. Triggering an item's action offers the command
 * to the front window and, if that has no handler, to the application. UpdateMenuStates applies
 * the enabling rule, then the registered steps, then the front window's EnableMenuItems. The
 * application object is shared by the tests and outlives them, so each dispatch test takes its bar
 * off again before the bar is freed.
 */
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include "framework/desktop/FrameworkApplication.h"
#include "framework/desktop/FrameworkWindow.h"
#include "framework/desktop/MenuItem.h"

namespace {

struct TestWindow : FrameworkWindow {
    int enableCalls = 0;
    void EnableMenuItems() override { ++enableCalls; }
};

// A small model: one menu with three commands, one of them in a submenu.
MenuItem* MakeBar()
{
    auto* bar = new MenuItem;
    // Answers the new item, so that a submenu is built by passing that item back in as the parent,
    // as Sub is for AppOnly.
    auto add = [](MenuItem* parent, const char* name, const char* text, const char* shortcut = "", bool autoEnable = true) {
        auto* item = new MenuItem;
        item->SetName(QString::fromUtf8(name));
        item->SetAutoEnable(autoEnable);
        item->SetText(QString::fromUtf8(text));
        item->SetKeyboardShortcut(QString::fromUtf8(shortcut));
        parent->Append(item);
        return item;
    };
    MenuItem* menu = add(bar, "TestMenu", "Test");
    add(menu, "Both", "Both", "Cmd+1");
    MenuItem* sub = add(menu, "Sub", "Sub");
    // The trailing carriage return stays in Text(); only DisplayText drops it.
    add(sub, "AppOnly", "App only\r");
    add(menu, "Nobody", "Nobody");
    add(menu, "Manual", "Manual", "", false);
    return bar;
}

}  // namespace

TEST(MenuModel, FindsItemsInSubmenusAndMapsShortcuts)
{
    std::unique_ptr<MenuItem> bar(MakeBar());
    ASSERT_NE(bar->FindItem("AppOnly"), nullptr);
    EXPECT_EQ(bar->FindItem("AppOnly")->Text(), "App only\r");
    EXPECT_EQ(MenuItem::DisplayText("App only\r"), "App only");
    EXPECT_EQ(bar->FindItem("Missing"), nullptr);
    EXPECT_EQ(MenuItem::ToKeySequence("Cmd+1"), QKeySequence(Qt::CTRL | Qt::Key_1));
    EXPECT_EQ(MenuItem::ToKeySequence("Cmd+,"), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_TRUE(MenuItem::ToKeySequence("").isEmpty());
}

TEST(MenuDispatch, FrontWindowFirstThenApplicationAndEnablingRule)
{
    auto* app = FrameworkApplication::Instance();
    ASSERT_NE(app, nullptr);
    std::unique_ptr<MenuItem> bar(MakeBar());
    app->SetMenuBar(bar.get());

    QStringList ran;
    app->AddMenuHandler("Both", [&] { ran << "app Both"; return false; });
    // Returning false does not pass a command on: the window's handler for "Both" returns false
    // too, and "app Both" must still not appear in ran.
    app->AddMenuHandler("AppOnly", [&] { ran << "app AppOnly"; return false; });

    TestWindow window;
    window.AddMenuHandler("Both", [&] { ran << "window Both"; return false; });
    window.InstallMenuBar();
    window.show();
    // Reported by hand, so the front window does not hinge on the window system sending an
    // activation event.
    app->NoteWindowActivated(&window);
    ASSERT_EQ(app->FrontWindow(), &window);
    ASSERT_NE(window.WindowMenuBar(), nullptr);
    // One action for the one top-level menu; the five items below it do not count here.
    EXPECT_EQ(window.WindowMenuBar()->actions().size(), 1);

    // The window answers "Both" once; the application does not run as well.
    bar->FindItem("Both")->Action()->trigger();
    bar->FindItem("AppOnly")->Action()->trigger();
    EXPECT_EQ(ran, (QStringList{"window Both", "app AppOnly"}));

    app->UpdateMenuStates();
    // A lower bound, since showing or activating the window may have called it as well.
    EXPECT_GE(window.enableCalls, 1);
    EXPECT_TRUE(bar->FindItem("Both")->Enabled());
    EXPECT_TRUE(bar->FindItem("AppOnly")->Enabled());
    EXPECT_FALSE(bar->FindItem("Nobody")->Enabled());  // nobody answers it
    EXPECT_FALSE(bar->FindItem("Manual")->Enabled());  // not auto-enabled

    window.close();
    // The bar is freed when the test returns, so the application must let go of it first.
    app->SetMenuBar(nullptr);
}

TEST(MenuDispatch, EnablingStepsRunAfterTheRuleAndBeforeTheFrontWindow)
{
    auto* app = FrameworkApplication::Instance();
    std::unique_ptr<MenuItem> bar(MakeBar());
    app->SetMenuBar(bar.get());
    // The step outlives this test in the application: it acts on this bar
    // only, through state it shares.
    struct Seen {
        MenuItem* bar = nullptr;
        QStringList order;
    };
    auto seen = std::make_shared<Seen>();
    seen->bar = bar.get();
    app->AddEnablingStep([seen, app] {
        // Does nothing once bar is null or another bar is installed, which keeps the step harmless
        // in later tests.
        if (seen->bar && app->MenuBar() == seen->bar) {
            seen->order << "step";
            seen->bar->FindItem("Manual")->SetEnabled(true);
        }
    });

    struct OrderWindow : FrameworkWindow {
        std::shared_ptr<Seen> seen;
        void EnableMenuItems() override { seen->order << "window"; }
    } window;
    window.seen = seen;
    window.show();
    app->NoteWindowActivated(&window);

    app->UpdateMenuStates();
    // The rule leaves a manual item disabled; the step enables it after.
    EXPECT_TRUE(bar->FindItem("Manual")->Enabled());
    // The exact list also demands that showing and activating the window ran neither of the two
    // beforehand.
    EXPECT_EQ(seen->order, (QStringList{"step", "window"}));

    window.close();
    // Cleared while the items still exist, so a later run of the step never follows a dangling
    // pointer.
    seen->bar = nullptr;
    app->SetMenuBar(nullptr);
}
