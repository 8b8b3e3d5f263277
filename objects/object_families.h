#pragma once
// The object classes of the catalogue. Here each has its state (in the
// values of TTavrinObj), its cursor, focus rule and a plain painting of its
// box, border, fill and caption; the behaviour of each family (button
// states, rich text, images, input controls, shapes' geometry, timers,
// media, browser, Flash) grows in the family's own file; the buttons and
// the input controls have theirs and are included here.
#include "objects/animator.h"
#include "objects/check_box.h"
#include "objects/combo_box.h"
#include "objects/edit_field.h"
#include "objects/flash_object.h"
#include "objects/list_box.h"
#include "objects/picture.h"
#include "objects/media_player.h"
#include "objects/push_button.h"
#include "objects/radio_button.h"
#include "objects/shapes.h"
#include "objects/tavrin_obj.h"
#include "objects/timer_object.h"
#include "objects/track_bar.h"

namespace tavrin {

// The drag object, rectangle, rounded rectangle, circle, line and polygon
// are in drag_object.h and shapes.h.

// The text, article and linked article are in text_object.h, article.h
// and linked_article.h.

// The picture and the animated GIF are in picture.h and animator.h.

// The timer and the media player are in timer_object.h and media_player.h,
// the Flash object in flash_object.h.

// The web browser object of a build without the web engine: it keeps its
// keys and shows the requirement message. The browser library's object
// (browser/web_browser.h) derives from it and brings the web view.
class TTavrinWebBrowser : public TTavrinObj {
public:
    TTavrinWebBrowser(QWidget* parent, ObjectContext* context, ObjectType objType);
    // The current address (GetObjectInfo's FileName).
    virtual QString currentAddress() const { return text("DefaultURL"); }
    // RefreshObject: reloads the page.
    virtual void reloadPage() {}
    // The web view while it exists (focus, handle).
    virtual QWidget* control() const { return nullptr; }

protected:
    void drawShape(QPainter& painter, const ShapeStyle& style) override;
};

}  // namespace tavrin
