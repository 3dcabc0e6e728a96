// The framework's progress bar keeps its maximum and value as the program
// set them, and the Qt bar shows what it can of them.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "framework/desktop/ProgressBar.h"

TEST(ProgressBar, KeepsMaximumAndValueAsSetAndShowsWhatFits)
{
    ProgressBar bar;
    QSignalSpy changes(&bar, &ProgressBar::ValueChanged);

    bar.SetMaximum(-1);
    bar.SetValue(1);
    EXPECT_EQ(bar.Maximum(), -1);
    EXPECT_EQ(bar.Value(), 1);
    EXPECT_EQ(bar.value(), 0) << "an empty bar on screen";

    bar.SetMaximum(10);
    EXPECT_EQ(bar.Value(), 1) << "a new maximum keeps the value";
    EXPECT_EQ(bar.value(), 1);
    bar.SetValue(25);
    EXPECT_EQ(bar.Value(), 25);
    EXPECT_EQ(bar.value(), 10) << "shown full";
    bar.SetValue(25);

    bar.SetMaximum(0);
    EXPECT_EQ(bar.maximum(), 0) << "the busy bar";
    EXPECT_EQ(bar.Value(), 25);

    ASSERT_EQ(changes.size(), 2) << "one signal per change of the value";
    EXPECT_EQ(changes.at(0).at(0).toInt(), 1);
    EXPECT_EQ(changes.at(1).at(0).toInt(), 25);
}
