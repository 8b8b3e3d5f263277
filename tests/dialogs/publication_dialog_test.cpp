// The publication dialog, the input box and the password form: sizes from
// the texts and the dialog font, results, and a golden image.
#include <gtest/gtest.h>

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "dialogs/input_forms.h"
#include "dialogs/publication_dialog.h"
#include "support/golden_image.h"

namespace tavrin::test {
namespace {

// Builds the query form, the input box and the password form with a fixed DialogLook. It checks
// their geometry against numbers derived from the same font metrics, then their results after a
// click or a key press. The layout constants checked are 12-pixel margins, an 8-pixel gap between
// buttons, and buttons of one size taken from the widest caption, at least 45 by 25. There are
// also 24 pixels between the content and the buttons, and a 32 by 32 icon unless the look's
// loadImage supplies the named dialog image. The golden test grabs a shown form and compares it
// with a stored image within a tolerance.
void pressKey(QWidget* target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

DialogLook testLook()
{
    DialogLook look;
    look.fontName = QStringLiteral("DejaVu Sans");
    look.fontSize = 8;
    look.fontStyle = 0;
    return look;
}

TEST(PublicationDialog, ButtonsAreEqualAndPlacedByTheRules)
{
    const DialogLook look = testLook();
    TQueryForm form(QStringLiteral("Question"), QStringLiteral("Save the changes?"),
                    {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Not this time")}, QString(), look);
    const QFontMetrics fm(dialogFont(look));
    // Every button shares one size: the widest caption plus 16 (at least 45) by the font height
    // plus 4 (at least 25).
    const int width = qMax(45, fm.horizontalAdvance(QStringLiteral("Not this time")) + 16);
    const int height = qMax(25, fm.height() + 4);
    ASSERT_EQ(form.buttons().size(), 3);
    for (QPushButton* b : form.buttons()) {
        EXPECT_EQ(b->width(), width);
        EXPECT_EQ(b->height(), height);
    }
    // The gap is 8: the next button's left edge minus the previous right edge minus 1.
    EXPECT_EQ(form.buttons()[1]->x() - form.buttons()[0]->geometry().right() - 1, 8);
    const int contentBottom = qMax(form.imageRect().bottom(), form.messageRect().bottom()) + 1;
    EXPECT_EQ(form.buttons()[0]->y(), contentBottom + 24);
    // The buttons start 24 below whichever of the icon and the message ends lower. The form ends
    // 40 below that point plus the button height, which leaves 16 under the buttons.
    EXPECT_EQ(form.height(), contentBottom + height + 40);
    EXPECT_EQ(form.imageRect().size(), QSize(32, 32));
    // The message begins 8 pixels to the right of the icon.
    EXPECT_EQ(form.messageRect().left(), form.imageRect().right() + 1 + 8);
    // The button row is the wider part: it starts at 12 and ends 12 from the edge.
    EXPECT_EQ(form.buttons()[0]->x(), 12);
    EXPECT_EQ(form.width(), form.buttons()[2]->geometry().right() + 1 + 12);
    EXPECT_TRUE(form.buttons()[0]->isDefault());
}

TEST(PublicationDialog, NarrowButtonRowIsCentredAndNoButtonsLeaveSixteenPixels)
{
    const DialogLook look = testLook();
    TQueryForm one(QStringLiteral("Note"), QStringLiteral("A rather long message that is wider than the button"),
                   {QStringLiteral("OK")}, QString(), look);
    const QRect button = one.buttons().first()->geometry();
    // When the message is wider than the single button, the width comes from the message plus the
    // 12-pixel margin, and the button is centred to within a pixel.
    EXPECT_EQ(one.width(), one.messageRect().right() + 1 + 12);
    EXPECT_NEAR(button.center().x(), one.width() / 2, 1);
    EXPECT_EQ(button.width(), 45);

    TQueryForm none(QStringLiteral("Note"), QStringLiteral("Line one|Line two"), {}, QString(), look);
    EXPECT_TRUE(none.buttons().isEmpty());
    const int contentBottom = qMax(none.imageRect().bottom(), none.messageRect().bottom()) + 1;
    // With no buttons, the form ends 16 below the content.
    EXPECT_EQ(none.height(), contentBottom + 16);
    // "|" makes two lines: the message is two lines high.
    EXPECT_EQ(none.messageRect().height(),
              QFontMetrics(dialogFont(look)).boundingRect(QRect(0, 0, 1000, 1000), 0, QStringLiteral("A\nB")).height());
}

TEST(PublicationDialog, ResultsOfButtonsAndEscape)
{
    const DialogLook look = testLook();
    TQueryForm form(QStringLiteral("Q"), QStringLiteral("Pick"),
                    {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, QString(), look);
    form.show();
    form.buttons()[1]->click();
    // choice() counts buttons from 1, so the second button gives 2.
    EXPECT_EQ(form.choice(), 2);
    TQueryForm other(QStringLiteral("Q"), QStringLiteral("Pick"), {QStringLiteral("A")}, QString(), look);
    other.show();
    pressKey(&other, Qt::Key_Escape);
    // Escape closes the form with choice 0.
    EXPECT_EQ(other.choice(), 0);
    EXPECT_FALSE(other.isVisible());
}

TEST(PublicationDialog, TheDialogImageReplacesTheIcon)
{
    DialogLook look = testLook();
    look.loadImage = [](const QString& name) {
        if (name != QLatin1String("big.png"))
            return QPixmap();
        QPixmap p(64, 48);
        p.fill(Qt::red);
        return p;
    };
    TQueryForm withImage(QStringLiteral("Q"), QStringLiteral("x"), {QStringLiteral("OK")}, QStringLiteral("big.png"),
                         look);
    EXPECT_EQ(withImage.imageRect().size(), QSize(64, 48));
    TQueryForm missing(QStringLiteral("Q"), QStringLiteral("x"), {QStringLiteral("OK")}, QStringLiteral("gone.png"),
                       look);
    // An image that does not load falls back to the 32 by 32 icon size.
    EXPECT_EQ(missing.imageRect().size(), QSize(32, 32));
}

TEST(PublicationDialog, GoldenImage)
{
    TQueryForm form(QStringLiteral("Tour"), QStringLiteral("Do you want to leave the tour?|Your place is kept."),
                    {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")}, QString(), testLook());
    form.show();
    const GoldenResult golden = compareWithGolden(form.grab().toImage(), QStringLiteral("publication_dialog"), 24, 40);
    EXPECT_TRUE(golden.ok) << golden.message.toStdString();
}

TEST(InputBox, SizesAndResults)
{
    const DialogLook look = testLook();
    TInputBoxForm form(QStringLiteral("Name"), QStringLiteral("Your name:"), QStringLiteral("Anna"),
                       QStringLiteral("OK"), QStringLiteral("Cancel"), look);
    // With a short prompt the width is 269 plus 12 on each side, and the edit spans the inside.
    EXPECT_EQ(form.width(), 269 + 24);
    EXPECT_EQ(form.edit()->width(), form.width() - 24);
    EXPECT_EQ(form.text(), QStringLiteral("Anna"));
    EXPECT_EQ(form.okButton()->width(), form.cancelButton()->width());
    // OK ends 4 pixels left of the centre and Cancel starts 4 pixels right of it, so the gap of 8
    // is split around the middle.
    EXPECT_EQ(form.okButton()->geometry().right() + 1 + 4, form.width() / 2);
    EXPECT_EQ(form.cancelButton()->x(), form.width() / 2 + 4);
    EXPECT_EQ(form.height(), form.okButton()->geometry().bottom() + 1 + 12);
    form.show();
    form.edit()->setText(QStringLiteral("Bert"));
    // Return in the edit accepts the dialog, and text() returns the edited value.
    pressKey(form.edit(), Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.text(), QStringLiteral("Bert"));

    const QString longPrompt(80, QLatin1Char('W'));
    TInputBoxForm wide(QStringLiteral("t"), longPrompt, QString(), QStringLiteral("OK"), QStringLiteral("Cancel"),
                       look);
    // A long prompt widens the form to the prompt's advance plus 24.
    EXPECT_EQ(wide.width(), QFontMetrics(dialogFont(look)).horizontalAdvance(longPrompt) + 24);
}

TEST(PasswordForm, OkOnlyWithAnEntry)
{
    TPasswordEntryForm form(QStringLiteral("Password"), QStringLiteral("Protected."), QStringLiteral("Password:"),
                            QStringLiteral("OK"), QStringLiteral("Cancel"), testLook());
    // OK is enabled only while the edit holds text, and it follows every change, including
    // clear().
    EXPECT_FALSE(form.okButton()->isEnabled());
    EXPECT_EQ(form.edit()->echoMode(), QLineEdit::Password);
    form.edit()->setText(QStringLiteral("x"));
    EXPECT_TRUE(form.okButton()->isEnabled());
    form.edit()->clear();
    EXPECT_FALSE(form.okButton()->isEnabled());
}

TEST(DialogLook, FontStyleBitsAndBlends)
{
    DialogLook look;
    // Bit 1 gives bold and bit 4 underline, while 16 has no effect; the point size defaults to 8.
    look.fontStyle = 1 | 4 | 16;  // bold, underline; higher bits ignored
    const QFont f = dialogFont(look);
    EXPECT_TRUE(f.bold());
    EXPECT_FALSE(f.italic());
    EXPECT_TRUE(f.underline());
    EXPECT_EQ(f.pointSize(), 8);
    // Both "|" and \r\n become line breaks.
    EXPECT_EQ(displayLines(QStringLiteral("a|b\r\nc")), QStringLiteral("a\nb\nc"));
    // The third argument is the first colour's share in percent, rounded: 200*0.75 + 255*0.25 =
    // 213.75 gives 214, 138.75 gives 139, and 63.75 gives 64. At 50, (118+255)/2 = 186.5 gives 187
    // and (118+225)/2 = 171.5 gives 172.
    EXPECT_EQ(blendColour(QColor(200, 100, 0), QColor(255, 255, 255), 75), QColor(214, 139, 64));
    EXPECT_EQ(blendColour(QColor(118, 118, 118), QColor(255, 255, 225), 50), QColor(187, 187, 172));
}

}  // namespace
}  // namespace tavrin::test
