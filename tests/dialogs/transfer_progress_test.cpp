// The progress window of downloads and mail: a bar or a byte count, Cancel
// and closing both cancel, and the other windows take no input meanwhile.
#include <gtest/gtest.h>

#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include "dialogs/transfer_progress_window.h"

namespace tavrin {
namespace {

// The prompt's '|' is shown as a line break, as the label check below expects, and "Stop" is the
// button text checked there.
const TransferProgressText kText{QStringLiteral("Tour"), QStringLiteral("Downloading|a.zip"), QStringLiteral("Stop")};

TEST(TransferProgress, ShowsABarOrAByteCount)
{
    QtTransferProgress progress;
    progress.begin(false);
    EXPECT_EQ(progress.window(), nullptr);  // only on the first report
    progress.show(kText, 40);
    ASSERT_NE(progress.window(), nullptr);
    QDialog* w = progress.window();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tour"));
    QProgressBar* bar = w->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), 40);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(w->findChild<QPushButton*>()->text(), QStringLiteral("Stop"));
    bool promptShown = false;
    for (QLabel* label : w->findChildren<QLabel*>())
        promptShown |= label->text() == QStringLiteral("Downloading\na.zip");
    EXPECT_TRUE(promptShown);

    // A negative value hides the bar and shows a byte count instead; the check needs only the
    // digits "234" and a " bytes" ending, so it holds however the number is grouped or signed.
    progress.show(kText, -1234567);
    EXPECT_TRUE(bar->isHidden());
    bool bytesShown = false;
    for (QLabel* label : w->findChildren<QLabel*>())
        bytesShown |= !label->isHidden() && label->text().endsWith(QStringLiteral(" bytes")) &&
            label->text().contains(QStringLiteral("234"));
    EXPECT_TRUE(bytesShown);
    // After end, window() returns null again.
    progress.end();
    EXPECT_EQ(progress.window(), nullptr);
}

TEST(TransferProgress, CancelAndClosingCancel)
{
    QtTransferProgress progress;
    progress.begin(false);
    progress.show(kText, 0);
    EXPECT_FALSE(progress.cancelled());
    // Clicking the window's only button, labelled "Stop" here, sets cancelled.
    progress.window()->findChild<QPushButton*>()->click();
    EXPECT_TRUE(progress.cancelled());
    progress.end();

    // The same object is reused for a second transfer, so begin must clear the cancelled flag left
    // by the first one.
    progress.begin(false);
    EXPECT_FALSE(progress.cancelled());  // a new transfer starts uncancelled
    progress.show(kText, 0);
    QDialog* w = progress.window();
    // Closing is caught: it marks the transfer cancelled but does not hide the window.
    w->close();
    EXPECT_TRUE(progress.cancelled());
    EXPECT_TRUE(w->isVisible());  // it stays until the transfer ends
    progress.end();
}

TEST(TransferProgress, OtherWindowsTakeNoInputMeanwhile)
{
    QWidget form;
    form.show();
    QWidget hiddenForm;
    QtTransferProgress progress;
    // begin(false) leaves other top-level windows enabled.
    progress.begin(false);
    EXPECT_TRUE(form.isEnabled());
    progress.end();

    // With begin(true), the shown form is disabled while the progress window stays enabled; end
    // enables the form again, and the hidden form is also enabled afterwards.
    progress.begin(true);
    progress.show(kText, 10);
    EXPECT_FALSE(form.isEnabled());
    EXPECT_TRUE(progress.window()->isEnabled());
    progress.end();
    EXPECT_TRUE(form.isEnabled());
    EXPECT_TRUE(hiddenForm.isEnabled());
}

}  // namespace
}  // namespace tavrin
