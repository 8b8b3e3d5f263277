// Golden images of the buttons in every style and state: push buttons with
// and without border and bevel, up, pressed, hover, focused, disabled
// (washed, embossed), with library and individual images; check boxes and
// radio buttons unchecked, checked, being pressed and disabled in the three
// alignments; and the input controls and track bars.
#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtGui/QPainter>

#include "imaging/image_cache.h"
#include "object_fixture.h"
#include "objects/object_families.h"
#include "support/golden_image.h"

namespace tavrin::test {
namespace {

// Colours are in the objects' stored form, with red in the lowest byte, as the TEXTCOLOR key reads
// it.
constexpr quint32 kPaleYellow = 0x00C0FFFF, kNavy = 0x00800000, kWhite = 0x00FFFFFF;

// Sends only a press at (3,3) with the left button held and never a release, so the button stays
// in its pressed look when the page is grabbed.
void press(QWidget* w)
{
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(w->mapToGlobal(QPoint(3, 3))), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Only an enter event is sent, so the control keeps its hover look until the grab. Per the
// push-button tests, a button without an over image stays up.
void hover(QWidget* w)
{
    QEnterEvent e(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    QApplication::sendEvent(w, &e);
}

// A 3-frame library strip (red, green, blue squares on white) and separate
// up and over images, written to a temporary folder.
struct Images {
    // The folder and the image files live as long as this struct, so it must outlive every object
    // that loads images from it and the page grab.
    QTemporaryDir dir;
    ImageCache cache;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    Images()
    {
        // Three 16-pixel frames side by side, each a white cell with a 10 by 10 coloured square at
        // offset 3.
        QImage strip(48, 16, QImage::Format_RGB32);
        strip.fill(Qt::white);
        QPainter p(&strip);
        const QColor colours[] = {Qt::red, Qt::darkGreen, Qt::blue};
        for (int i = 0; i < 3; ++i)
            p.fillRect(i * 16 + 3, 3, 10, 10, colours[i]);
        p.end();
        strip.save(path("lib.png"));
        // White around an orange square: the automatic transparent colour
        // (the bottom-left pixel) leaves the square.
        QImage up(16, 16, QImage::Format_RGB32);
        up.fill(Qt::white);
        QPainter u(&up);
        u.fillRect(2, 2, 12, 12, QColor(255, 160, 0));
        u.end();
        up.save(path("up.png"));
        // ARGB with a transparent background, so the over image takes its round shape from its own
        // alpha rather than from a chosen colour.
        QImage over(16, 16, QImage::Format_ARGB32);
        over.fill(Qt::transparent);
        QPainter q(&over);
        q.setBrush(Qt::magenta);
        q.setPen(Qt::NoPen);
        q.drawEllipse(0, 0, 16, 16);
        q.end();
        over.save(path("over.png"));
    }
};

QImage pushButtons(ObjectFixture& f, TestPage& page, Images& images)
{
    // The image cache and the marquee setting go into the shared context before any button is
    // made, so every button below is built with them.
    f.context.setImages(&images.cache);
    f.context.setShowMarquee(true);
    // Per the radio-button tests, the ^ does not show as text: the readable form of this caption
    // is "Save As".
    const QVariant caption = QStringLiteral("Save ^As");
    int x = 4;
    // Lays buttons left to right in the first row at y 4. Each is 76 wide with 4 pixels between,
    // so x advances by 80. It returns the push button so a call can be wrapped in press().
    auto next = [&](Props props) {
        TTavrinObj* o = f.make(3, &page, QRect(x, 4, 76, 30), props);
        o->setValue("Txt", caption);
        o->setTxt(caption.toString());
        x += 80;
        return static_cast<TTavrinPushBtn*>(o);
    };
    next({});                          // up, border and bevel
    press(next({}));                   // pressed
    next({{"BevelWidth", 0}});         // no bevel
    press(next({{"BevelWidth", 0}}));  // pressed, moved by a pixel
    next({{"LineWidth", 0}});          // bevel without border
    press(next({{"LineWidth", 0}}));
    x = 4;
    // Second row at y 40, made without the extra Txt value that the first row stores.
    auto row2 = [&](Props props) {
        TTavrinObj* o = f.make(3, &page, QRect(x, 40, 76, 30), props);
        o->setTxt(caption.toString());
        x += 80;
        return static_cast<TTavrinPushBtn*>(o);
    };
    row2({{"EnabledState", false}});                                        // washed
    row2({{"EnabledState", false}, {"FillPattern", 1}, {"LineWidth", 0}});  // embossed
    row2({{"Alignment", 1}, {"FillColor", kPaleYellow}});
    row2({{"Alignment", 4}, {"FillColor", kPaleYellow}});
    row2({{"UseXPTheme", true}});  // the system's look
    row2({})->setFocus();          // focus rectangle
    x = 4;
    // Third row at y 76, 40 pixels high, room for the 16-pixel images with the caption.
    auto row3 = [&](Props props) {
        TTavrinObj* o = f.make(3, &page, QRect(x, 76, 76, 40), props);
        o->setTxt(caption.toString());
        x += 80;
        return static_cast<TTavrinPushBtn*>(o);
    };
    const QVariant lib = images.path("lib.png"), up = images.path("up.png"), over = images.path("over.png");
    // ImageStyle 1 takes frames from the library strip. ImageStyle 2 below uses the separate up
    // and over files.
    row3({{"ImageStyle", 1}, {"LibImage", lib}});
    hover(row3({{"ImageStyle", 1}, {"LibImage", lib}}));
    press(row3({{"ImageStyle", 1}, {"LibImage", lib}}));
    row3({{"ImageStyle", 2}, {"UpImage", up}, {"OverImage", over}, {"Alignment", 1}});
    hover(row3({{"ImageStyle", 2}, {"UpImage", up}, {"OverImage", over}, {"Alignment", 4}}));
    row3({{"ImageStyle", 2},
          {"UpImage", up},
          {"OverlayText", true},
          {"EnabledState", false},
          {"LineWidth", 0},
          {"FillPattern", 1}});
    // Every object is asked to repaint after its state changes, so the grab shows the final state
    // of all of them.
    for (TTavrinObj* o : page.findChildren<TTavrinObj*>())
        o->update();
    return page.grab().toImage();
}

QImage stateButtons(ObjectFixture& f, TestPage& page)
{
    f.context.setShowMarquee(true);
    // Type 12 fills the upper block from y 4 and type 13 the lower block from y 80. Each alignment
    // takes two 68-pixel columns.
    for (int type : {12, 13}) {
        const int top = type == 12 ? 4 : 80;
        int x = 4;
        for (int alignment : {1, 2, 4}) {
            for (int look = 0; look < 4; ++look) {
                // The look number chooses the cell. Even looks go in the top row and odd looks 38
                // pixels lower, and x steps right after each odd look, so looks 0 and 1 share a
                // column, as do looks 2 and 3.
                const int h = alignment == 2 ? 36 : 20;
                auto* b = static_cast<TTavrinButton*>(f.make(type, &page, QRect(x, top + (look % 2) * 38, 64, h),
                                                             {{"Alignment", alignment}, {"Txt", "R&D ^one"}}));
                // AfterLoad first makes the button take its initial state. Look 1 then sets
                // InitialState 1 and sends the notice again so the button shows checked.
                b->notice(ObjectNotice::AfterLoad, QString());
                if (look == 1) {
                    b->setValue("InitialState", 1);
                    b->notice(ObjectNotice::AfterLoad, QString());
                } else if (look == 2) {
                    press(b);
                } else if (look == 3) {
                    b->setEnabledState(false);
                }
                if (look == 1)
                    x += 0;
                if (look % 2 == 1)
                    x += 68;
            }
        }
    }
    return page.grab().toImage();
}

QImage inputs(ObjectFixture& f, TestPage& page)
{
    // The variable exists before the list and combo are made, so their AfterLoad selects "Two" in
    // both.
    f.store.assignVariable(QStringLiteral("Pick"), QStringLiteral("Two"));
    TTavrinObj* edit = f.make(9, &page, QRect(4, 4, 120, 24), {{"Txt", "Edit me"}, {"FillColor", kWhite}});
    TTavrinObj* list = f.make(10, &page, QRect(4, 34, 120, 60),
                              {{"Txt", "One\r\nTwo\r\nThree"}, {"VarName", "[Pick]"}, {"FillColor", kPaleYellow}});
    TTavrinObj* combo = f.make(11, &page, QRect(130, 4, 100, 22), {{"Txt", "One\r\nTwo"}, {"VarName", "[Pick]"}});
    TTavrinObj* track = f.make(16, &page, QRect(130, 40, 100, 20), {{"InitialValue", 30}});
    TTavrinObj* vertical = f.make(16, &page, QRect(240, 4, 20, 90), {{"InitialValue", 70}, {"Orientation", 1}});
    TTavrinObj* off = f.make(16, &page, QRect(130, 70, 100, 20), {{"InitialValue", 100}, {"EnabledState", false}});
    // AfterLoad binds each control to its variable and applies the initial values before the grab.
    for (TTavrinObj* o : {edit, list, combo, track, vertical, off})
        o->notice(ObjectNotice::AfterLoad, QString());
    return page.grab().toImage();
}

struct Case {
    const char* name;
    QSize size;
    int tolerance, maxOff;
};

TEST(ControlsGolden, PushButtonStylesAndStates)
{
    ObjectFixture f;
    TestPage page(QSize(488, 120), kWhite);
    Images images;
    const QImage img = pushButtons(f, page, images);
    const GoldenResult r = compareWithGolden(img, QStringLiteral("push_buttons"), 24, 60);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
}

TEST(ControlsGolden, CheckAndRadioButtonsInEveryState)
{
    ObjectFixture f;
    // A grey page so that the unchecked boxes and circles stand apart from the background.
    TestPage page(QSize(420, 160), 0x00E0E0E0);
    const GoldenResult r = compareWithGolden(stateButtons(f, page), QStringLiteral("check_radio_buttons"), 24, 60);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
}

TEST(ControlsGolden, InputControlsAndTrackBars)
{
    ObjectFixture f;
    TestPage page(QSize(270, 100), kWhite);
    const GoldenResult r = compareWithGolden(inputs(f, page), QStringLiteral("inputs"), 24, 80);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
}

}  // namespace
}  // namespace tavrin::test
