// The printing actions against a fake printer: the print dialog and its
// bypass, the parameters each action hands on, the pages PrintPage prints,
// and what a job's end tells the script ([LastError] or an exception
// report).
#include <gtest/gtest.h>

#include "hosts/printer_host.h"
#include "language/script_fixture.h"

namespace tavrin::test {
namespace {

// Drives the printing actions through the ScriptTest interpreter, with fakes standing in for the
// printer, the page navigation and the message dialogs, and then checks what reached each fake.
// FakePrinter writes each job it gets as one line of text in jobs, counts every call to
// printDialog, and answers every job with the preset next result. A test sets bypass, dialogAnswer
// or next before running a script, then reads jobs, dialogs and landscape afterwards. FakePages
// offers four pages with the one at index 2 current, and RecordingDialogs keeps the text of every
// report it is asked to show.
class FakePrinter final : public PrinterHost {
public:
    bool bypassDialog() const override { return bypass; }
    bool printDialog() override
    {
        ++dialogs;
        return dialogAnswer;
    }
    void setLandscape(bool on) override { landscape = on; }
    PrintResult printPicture(const QString& file, const PictureSize& size) override
    {
        // QString::arg on a double drops needless decimals, so a 4 by 0 inch size at scale 0 reads
        // "picture cat.png 4x0 0%", which the expected strings rely on.
        jobs.append(QStringLiteral("picture %1 %2x%3 %4%").arg(file).arg(size.widthInches).arg(size.heightInches)
                        .arg(size.scalePercent));
        return next;
    }
    PrintResult printPage(int index, bool finalMode) override
    {
        jobs.append(QStringLiteral("page %1%2").arg(index).arg(finalMode ? " final" : ""));
        return next;
    }
    PrintResult printText(const TextPrintJob& job) override
    {
        // The title is not a script parameter: the cases expect it to be the file name after the
        // last slash or backslash, e.g. "notes.rtf" from "C:\Docs\notes.rtf".
        jobs.append(QStringLiteral("text %1 [%2] [%3] [%4]%5")
                        .arg(job.file, job.title, job.header, job.footer, job.withDialog ? " dialog" : ""));
        return next;
    }

    // What bypassDialog reports; off by default, so the actions ask printDialog first.
    bool bypass = false;
    // What every printDialog call answers; false makes the actions drop the job.
    bool dialogAnswer = true;
    bool landscape = false;
    int dialogs = 0;
    // Returned unchanged by every print call, so one setting decides how each job of a run ends.
    PrintResult next;
    QStringList jobs;
};

class FakePages final : public NavigationHost {
public:
    int pageCount() const override { return 4; }  // the master page and One, Two, Three
    int currentPageIndex() const override { return 2; }
    // Lowers the name before the lookup, so "Three" and "THREE" both give 3; an unknown name gives
    // -1 from indexOf.
    int findPage(const QString& name) const override
    {
        const QStringList names{QStringLiteral("master"), QStringLiteral("one"), QStringLiteral("two"),
                                QStringLiteral("three")};
        return int(names.indexOf(name.toLower()));
    }
    void gotoPage(int) override {}
    void returnToPage() override {}
    void startSlideShow(const QString&, const QString&, const QString&, const QString&) override {}
    void pauseSlideShow() override {}
    void stopSlideShow() override {}
    void exitPublication(const QString&, const QString&) override {}
    void runPublication(const QString&, const QString&) override {}
};

// Records the text of each report shown and gives every request the same answer, so a failed job
// never waits on a user.
class RecordingDialogs final : public DialogHost {
public:
    DialogResult show(const DialogRequest& request) override
    {
        shown.append(request.text);
        return DialogResult::pressed(1);
    }
    QStringList shown;
};

class PrintActions : public ScriptTest {
protected:
    // Hands the fakes to the interpreter's services; the dialog host goes inside dialogServices
    // before that is given to the interpreter.
    PrintActions()
    {
        interpreter.services().printer = printer;
        interpreter.services().navigation = pages;
        dialogServices.host = dialogs;
        interpreter.services().dialogs = dialogServices;
    }
    FakePrinter printer;
    FakePages pages;
    RecordingDialogs dialogs;
    DialogServices dialogServices;
};

TEST_F(PrintActions, EachActionHandsItsParametersToThePrinter)
{
    // A comma or a point can be the decimal separator ("2,5" gives 2.5). "All" skips index 0 and
    // gives pages 1 to 3. A text job asks for its own dialog because bypass is off.
    const struct {
        const char* script;
        const char* job;
    } cases[] = {
        {R"(PrintImageFile "C:\Pub\cat.png" "50%")", "picture C:\\Pub\\cat.png 0x0 50%"},
        {R"(PrintImageFile "cat.png" "0")", "picture cat.png 0x0 0%"},
        {R"(PrintImageFileWH "cat.png" "4" "0")", "picture cat.png 4x0 0%"},
        {R"(PrintImageFileWH "cat.png" "2,5" "1.5")", "picture cat.png 2.5x1.5 0%"},
        {R"(PrintPage "" "")", "page 2"},
        {R"(PrintPage "current" "FINAL")", "page 2 final"},
        {R"(PrintPage "Three|one")", "page 3|page 1"},
        {R"(PrintPage "All" "Final")", "page 1 final|page 2 final|page 3 final"},
        {R"(PrintTextFile "Head" "Page &p of &n" "C:\Docs\notes.rtf")",
         "text C:\\Docs\\notes.rtf [notes.rtf] [Head] [Page &p of &n] dialog"},
        {R"(PrintDataFile "" "" "data/list.txt")", "text data/list.txt [list.txt] [] [] dialog"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the joined jobs are those of one action alone.
        printer.jobs.clear();
        run(QString::fromUtf8(c.script));
        EXPECT_EQ(printer.jobs.join(u'|'), QString::fromUtf8(c.job)) << c.script;
        EXPECT_EQ(lastError(), QString()) << c.script;
    }
}

TEST_F(PrintActions, ThePrintDialogCancelsTheJobUnlessItIsBypassed)
{
    // Every dialog is refused, so each of the three actions asks once and none of them prints.
    printer.dialogAnswer = false;
    run(lines({R"(PrintPage "" "")", R"(PrintImageFile "cat.png" "0")", R"(PrintImageFileWH "cat.png" "1" "1")"}));
    EXPECT_EQ(printer.dialogs, 3);
    EXPECT_TRUE(printer.jobs.isEmpty());

    printer.bypass = true;
    printer.dialogs = 0;
    run(lines({R"(PrintPage "" "")", R"(PrintImageFile "cat.png" "0")"}));
    EXPECT_EQ(printer.dialogs, 0);
    EXPECT_EQ(printer.jobs.size(), 2);
    // The text engine shows its own dialog unless the bypass is on.
    run(R"(PrintTextFile "" "" "a.txt")");
    // Ending on "[]" means the empty footer and no " dialog" flag: with the bypass on, the text
    // engine is told not to ask.
    EXPECT_TRUE(printer.jobs.last().endsWith(QLatin1String("[]")));
}

TEST_F(PrintActions, PrintSetupShowsTheDialogEvenWhenBypassed)
{
    printer.bypass = true;
    run(R"(PrintSetup "[Ok]")");
    EXPECT_EQ(printer.dialogs, 1);
    EXPECT_EQ(var(QStringLiteral("Ok")), QStringLiteral("True"));
    printer.dialogAnswer = false;
    run(R"(PrintSetup "[Ok]")");
    EXPECT_EQ(var(QStringLiteral("Ok")), QStringLiteral("False"));
}

TEST_F(PrintActions, OrientationIsLandscapeOnlyForThatWord)
{
    const struct {
        const char* word;
        bool landscape;
    } cases[] = {{"Landscape", true}, {"LANDSCAPE", true}, {"Portrait", false}, {"", false}, {"landscapes", false}};
    for (const auto& c : cases) {
        // Starts from the opposite setting, so every case has to set the orientation itself to
        // pass.
        printer.landscape = !c.landscape;
        run(QStringLiteral("SetPrinterOrientation \"%1\"").arg(QString::fromUtf8(c.word)));
        EXPECT_EQ(printer.landscape, c.landscape) << c.word;
    }
}

TEST_F(PrintActions, AMissingPageStopsThePagesAfterIt)
{
    run(lines({R"(PrintPage "One|Nowhere|Two")", R"(SetVar "[After]" "ran")"}));
    // "One" printed, and then the missing name stopped the list, so "Two" was never printed.
    EXPECT_EQ(printer.jobs, QStringList{QStringLiteral("page 1")});
    EXPECT_TRUE(lastError().contains(QLatin1String("\"Nowhere\""))) << qPrintable(lastError());
    EXPECT_TRUE(lastError().contains(QLatin1String("This page does not exist."))) << qPrintable(lastError());
    // An interpreter error: the run stops there.
    EXPECT_EQ(var(QStringLiteral("After")), QString());
}

TEST_F(PrintActions, WhatAJobsEndTellsTheScript)
{
    const struct {
        PrintResult result;
        const char* lastError;
        const char* report;
    } cases[] = {
        {{PrintOutcome::Printed, {}}, "", ""},
        {{PrintOutcome::Cancelled, {}}, "", ""},
        {{PrintOutcome::NotLoaded, QStringLiteral("Cannot load the picture x.png.")}, "Cannot load the picture x.png.", ""},
        {{PrintOutcome::NothingToPrint, {}}, "Nothing to print: the width or height is zero.", ""},
        {PrintResult::failed(QStringLiteral("The printer cannot be opened.")), "", "The printer cannot be opened."},
    };
    for (const auto& c : cases) {
        // Before each case LastError is set to "old". Printed and Cancelled clear it, NotLoaded
        // passes its own message on, NothingToPrint gets a fixed text, and a failure goes to a
        // report instead of LastError.
        printer.next = c.result;
        dialogs.shown.clear();
        set(QStringLiteral("LastError"), QStringLiteral("old"));
        run(R"(PrintImageFile "x.png" "0")");
        EXPECT_EQ(lastError(), QString::fromUtf8(c.lastError)) << c.lastError << c.report;
        EXPECT_EQ(dialogs.shown.join(u'|'), QString::fromUtf8(c.report)) << c.lastError << c.report;
    }
}

TEST_F(PrintActions, AFailedPageEndsTheList)
{
    printer.next = PrintResult::failed(QStringLiteral("out of paper"));
    // The first page fails, so "All" stops after page 1 with one report.
    run(R"(PrintPage "All")");
    EXPECT_EQ(printer.jobs, QStringList{QStringLiteral("page 1")});
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("out of paper")});
}

}  // namespace
}  // namespace tavrin::test
