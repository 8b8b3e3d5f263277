/*
 * Base widget for every page object: it holds the object's style, caption, hint and named values,
 * turns property writes into setter calls and repaints, and turns mouse events into Enter, Exit,
 * Click and right-click scripts. Reading goes through applyProperty, which sends the common
 * properties through a table of setters and stores the rest via acceptValue and setValue. While
 * reading_ is set, moves, resizes and show/hide events skip the tab-stop check until endReading.
 * Texts that may name variables register those names with the context's index so that variable
 * notices reach the object. Painting runs paintObject into drawShape, and printTo walks the child
 * widgets.
 */
#include "objects/tavrin_obj.h"

#include <QtCore/QtMath>
#include <QtGui/QHelpEvent>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QToolTip>

#include <algorithm>
#include <cmath>

#include "description/object_limits.h"
#include "description/object_properties.h"
#include "language/action_request.h"
#include "language/interpreter.h"
#include "language/script_kinds.h"
#include "objects/object_context.h"
#include "objects/rich_text_view.h"
#include "variables/substitution.h"
#include "variables/variable_store.h"
#include "window/page_surface.h"

namespace tavrin {

namespace P = property;

TTavrinObj::TTavrinObj(QWidget* parent, ObjectContext* context, ObjectType objType)
    : QWidget(parent), context_(context), objType_(objType)
{
    // Objects do not take their parent's font or colours.
    setAttribute(Qt::WA_NoMousePropagation);
    // No object takes focus until updateTabStop decides otherwise.
    setFocusPolicy(Qt::NoFocus);
    // A null context is allowed; every later use of context_ checks it first.
    if (context_)
        context_->added(this);
    // Sets isTransparent_ and the opaque-paint attribute from the default style before the first
    // show.
    transparencyChanged();
    show();
}

TTavrinObj::~TTavrinObj()
{
    // Requests still posted to this object are dropped with it by Qt (their
    // texts are freed, none runs).
    if (context_)
        context_->removed(this);
}

void TTavrinObj::setTxt(const QString& text)
{
    txt_ = text;
    // The new caption may name different variables, so the index is rebuilt.
    refreshDependencies();
    update();
    txtChanged();
}

void TTavrinObj::setVisibleState(bool on)
{
    visibleState_ = on;
    // setVisible sends Show or Hide, which re-evaluates the tab stop unless reading.
    setVisible(on);
}

void TTavrinObj::setEnabledState(bool on)
{
    if (on == enabledState_)
        return;
    enabledState_ = on;
    setEnabled(on);
    // Because mouseInside_ is cleared, the next entry after re-enabling runs EnterAction again.
    // mouseLeft returns early while disabled, so no ExitAction runs here.
    if (!on)
        mouseInside_ = false;
    update();
}

void TTavrinObj::setLineWidth(int width)
{
    // No border is wider than the largest object: the border's arithmetic
    // (twice the width, the width beside a size) stays inside an int.
    width = std::min(width, kMaxExtent);
    // An unchanged width returns before lineChanged, so the hook sees only real changes.
    if (width == style_.lineWidth)
        return;
    style_.lineWidth = width;
    update();
    lineChanged();
}

void TTavrinObj::setLineColor(quint32 colour)
{
    style_.lineColor = colour;
    update();
    lineChanged();
}

void TTavrinObj::setLineStyle(int style)
{
    // Out-of-range styles are ignored and the old style stays.
    if (style < 0 || style > kLastPenStyle)
        return;
    style_.lineStyle = TTavrinPenStyle(style);
    update();
}

void TTavrinObj::setFillColor(quint32 colour)
{
    style_.fillColor = colour;
    update();
    fillChanged();
}

void TTavrinObj::setFillPattern(int pattern)
{
    // A new pattern can switch the object between transparent and opaque, hence
    // transparencyChanged.
    if (pattern == style_.fillPattern || pattern < 0 || pattern > kLastPattern)
        return;
    style_.fillPattern = pattern;
    transparencyChanged();
    update();
    fillChanged();
}

void TTavrinObj::setTransparent(bool on)
{
    if (on == style_.transparent)
        return;
    style_.transparent = on;
    transparencyChanged();
    update();
    fillChanged();
}

void TTavrinObj::lockTransparency(bool value)
{
    // Once locked, fill and transparency setters no longer change isTransparent_.
    transparencyLocked_ = true;
    isTransparent_ = value;
    markOpaque(!value);
}

void TTavrinObj::markOpaque(bool opaque)
{
    paintsEveryPixel_ = opaque;
    // The product is taken in 64 bits: 50000 by 50000 would overflow an int. Only objects of at
    // least kOpaqueMarkArea pixels tell Qt they are opaque. paintsEveryPixel_ is kept so that
    // resizeEvent can apply the threshold again.
    const bool large = qint64(width()) * height() >= kOpaqueMarkArea;
    // The attribute is touched only when it would change.
    if (testAttribute(Qt::WA_OpaquePaintEvent) != (opaque && large))
        setAttribute(Qt::WA_OpaquePaintEvent, opaque && large);
}

void TTavrinObj::transparencyChanged()
{
    if (transparencyLocked_)
        return;
    isTransparent_ = fillIsTransparent(style_.fillPattern, style_.transparent);
    // An opaque object paints every pixel itself; a transparent one is drawn
    // over the page and the objects below it, which the widget backing store
    // composes off screen in one step.
    markOpaque(!isTransparent_);
}

void TTavrinObj::setHint(const QString& hint)
{
    hint_ = hint;
    setToolTip(hint);
}

void TTavrinObj::setAnchor(int anchor)
{
    // Only anchors 0..5 are accepted; others keep the old anchor.
    if (anchor < 0 || anchor > 5)
        return;
    anchor_ = TAlign(anchor);
}

void TTavrinObj::setTextColour(quint32 colour)
{
    textColour_ = colourFromValue(colour);
    update();
}

void TTavrinObj::setValue(const char* property, const QVariant& v)
{
    // The value is stored before the hooks below run.
    values_.insert(QLatin1String(property), v);
    const QByteArrayView p(property);
    // These are the same property names that dependentTexts scans for variable references.
    static const char* const kDependent[] = {P::VarName, P::ImageFile, P::TextFile, P::FileName, P::DefaultURL};
    for (const char* d : kDependent)
        if (p == d)
            refreshDependencies();
    // ClickAction decides the hot-spot cursor in updateCursor.
    if (p == P::ClickAction || p == P::DragMode)
        updateCursor();
    valueChanged(p);
}

namespace {

QFont::Weight weightOf(int style)
{
    // Only bit 0 of the style chooses the weight.
    return (style & 1) ? QFont::Bold : QFont::Normal;
}

// The common state every object has, by property name: each row sets it
// through the object's setter.
struct CommonProperty {
    // Property name compared byte by byte in commonProperty.
    const char* name;
    // Setter that converts the variant and calls the object's own setter.
    void (*set)(TTavrinObj& o, const QVariant& v);
};

// The font's rows change the font in place and set it again (each of them
// always has, the colour and character set too).
template <typename Change>
void changeFont(TTavrinObj& o, Change change)
{
    // The font is copied, changed and set again, so Qt sees a new font.
    QFont f = o.font();
    change(f);
    o.setFont(f);
}

// clang-format off
const CommonProperty kCommonProperties[] = {
    {P::Name,         [](TTavrinObj& o, const QVariant& v) { o.setName(v.toString()); }},
    // Geometry is clamped to what the window system holds.
    {P::Left,         [](TTavrinObj& o, const QVariant& v) { o.move(clampCoordinate(v.toLongLong()), o.y()); }},
    {P::Top,          [](TTavrinObj& o, const QVariant& v) { o.move(o.x(), clampCoordinate(v.toLongLong())); }},
    {P::Width,        [](TTavrinObj& o, const QVariant& v) { o.resize(clampExtent(v.toLongLong()), o.height()); }},
    {P::Height,       [](TTavrinObj& o, const QVariant& v) { o.resize(o.width(), clampExtent(v.toLongLong())); }},
    {P::VisibleState, [](TTavrinObj& o, const QVariant& v) { o.setVisibleState(v.toBool()); }},
    {P::EnabledState, [](TTavrinObj& o, const QVariant& v) { o.setEnabledState(v.toBool()); }},
    {P::LineColor,    [](TTavrinObj& o, const QVariant& v) { o.setLineColor(quint32(v.toLongLong())); }},
    {P::LineWidth,    [](TTavrinObj& o, const QVariant& v) { o.setLineWidth(v.toInt()); }},
    {P::LineStyle,    [](TTavrinObj& o, const QVariant& v) { o.setLineStyle(v.toInt()); }},
    {P::FillColor,    [](TTavrinObj& o, const QVariant& v) { o.setFillColor(quint32(v.toLongLong())); }},
    {P::FillPattern,  [](TTavrinObj& o, const QVariant& v) { o.setFillPattern(v.toInt()); }},
    {P::Transparent,  [](TTavrinObj& o, const QVariant& v) { o.setTransparent(v.toBool()); }},
    {P::TabOrder,     [](TTavrinObj& o, const QVariant& v) { o.setTabOrder(v.toInt()); }},
    {P::Anchor,       [](TTavrinObj& o, const QVariant& v) { o.setAnchor(v.toInt()); }},
    {P::Txt,          [](TTavrinObj& o, const QVariant& v) { o.setTxt(v.toString()); }},
    {P::Hint,         [](TTavrinObj& o, const QVariant& v) { o.setHint(v.toString()); }},
    {P::HotKey,       [](TTavrinObj& o, const QVariant& v) { o.setHotKey(v.toInt()); }},
    {P::FontName,     [](TTavrinObj& o, const QVariant& v) {
         changeFont(o, [&](QFont& f) { f.setFamily(v.toString()); });
     }},
    // Points on a 96-dpi screen, at most kMaxFontPoints.
    {P::FontSize,     [](TTavrinObj& o, const QVariant& v) {
         // fontPixelSize turns the value into pixels.
         changeFont(o, [&](QFont& f) { f.setPixelSize(fontPixelSize(v.toLongLong())); });
     }},
    {P::FontStyle,    [](TTavrinObj& o, const QVariant& v) {
         changeFont(o, [&](QFont& f) {
             // Bit 1 is bold, 2 italic, 4 underline and 8 strike-out. Example: 6 gives italic and
             // underline at normal weight.
             const int n = v.toInt();
             f.setWeight(weightOf(n));
             f.setItalic(n & 2);
             f.setUnderline(n & 4);
             f.setStrikeOut(n & 8);
         });
     }},
    {P::FontColor,    [](TTavrinObj& o, const QVariant& v) {
         // The colour goes to the text colour; the font itself is set back unchanged.
         changeFont(o, [&](QFont&) { o.setTextColour(quint32(v.toLongLong())); });
     }},
    {P::FontCharset,  [](TTavrinObj& o, const QVariant& v) {
         // Only the low byte is kept: 300 & 0xFF = 44. It is stored as a named value through
         // setValue.
         changeFont(o, [&](QFont&) { o.setValue(P::FontCharset, v.toInt() & 0xFF); });
     }},
};
// clang-format on

const CommonProperty* commonProperty(QByteArrayView name)
{
    // This is a linear search; names not in the table give nullptr.
    for (const CommonProperty& c : kCommonProperties)
        if (name == c.name)
            return &c;
    return nullptr;
}

}  // namespace

void TTavrinObj::applyProperty(const char* property, const QVariant& value)
{
    const QByteArrayView p(property);
    // Common properties skip acceptValue and propertyApplied. Of them, only FontCharset reaches
    // values_, through its own setValue call.
    if (const CommonProperty* common = commonProperty(p)) {
        common->set(*this, value);
        return;
    }
    QVariant v = value;
    // v is a copy, so a subclass may rewrite it before storing, or refuse it.
    if (!acceptValue(p, v))
        return;
    setValue(property, v);
    propertyApplied(p);
}

bool TTavrinObj::acceptValue(QByteArrayView, QVariant&)
{
    return true;
}

void TTavrinObj::endReading()
{
    // The cursor is decided once, after all values are in.
    reading_ = false;
    updateCursor();
}

// --- scripts -----------------------------------------------------------------

void TTavrinObj::runObjectScript(const QString& script, quint8 kind, quint8 mode)
{
    // With an empty script or no context, nothing runs and nothing is queued.
    if (script.isEmpty() || !context_)
        return;
    if (mode & script_mode::Immediate) {
        Interpreter& interpreter = context_->interpreter();
        // The name is copied before the run, so the script gets the name as it was when the event
        // started.
        const QString name = name_;
        interpreter.guarded([&] { interpreter.runScript(script, mode, kind, quint8(objType_), name); });
        return;
    }
    // Any mode without the Immediate bit is queued for later.
    queueScript(this, script, kind, mode);
}

bool TTavrinObj::event(QEvent* e)
{
    if (e->type() == ActionRequestEvent::eventType()) {
        auto* request = static_cast<ActionRequestEvent*>(e);
        // While the context is closing, the request is claimed and none of it runs.
        if (!context_ || context_->closing()) {
            request->claim();
            return true;
        }
        context_->interpreter().runObjectActionRequest(*request, quint8(objType_), name_);
        return true;
    }
    if (e->type() == QEvent::ToolTip) {
        // Hints show the variables' values of the moment.
        if (hint_.isEmpty())
            return true;
        auto* help = static_cast<QHelpEvent*>(e);
        const QString shown = hint_.contains(u'[') && context_
            ? substituteVariables(context_->variables(), hint_, SubstitutionMode::Value)
            : hint_;
        QToolTip::showText(help->globalPos(), shown, this);
        return true;
    }
    if (e->type() == QEvent::Show || e->type() == QEvent::Hide) {
        // Suppressed while reading; endReading does not redo it.
        if (!reading_)
            updateTabStop();
    }
    return QWidget::event(e);
}

void TTavrinObj::enterEvent(QEnterEvent* e)
{
    QWidget::enterEvent(e);
    mouseEntered();
}

void TTavrinObj::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    mouseLeft();
}

void TTavrinObj::mouseEntered()
{
    // Runs only once per entry, and only while enabled.
    if (mouseInside_ || !isEnabled())
        return;
    mouseInside_ = true;
    // Suspended events still mark the mouse inside; only the script is skipped.
    if (context_ && !context_->eventsSuspended())
        runObjectScript(text(P::EnterAction), event_kind::MouseEnter, script_mode::Immediate);
}

void TTavrinObj::mouseLeft()
{
    if (!mouseInside_ || !isEnabled())
        return;
    mouseInside_ = false;
    if (context_ && !context_->eventsSuspended())
        runObjectScript(text(P::ExitAction), event_kind::MouseLeave, script_mode::Immediate);
}

void TTavrinObj::mousePressEvent(QMouseEvent* e)
{
    // The middle button never sets pressed_, so its release runs nothing.
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)
        pressed_ = true;
    e->accept();
}

// There is no double click: the second click of a pair is another click.
void TTavrinObj::mouseDoubleClickEvent(QMouseEvent* e)
{
    mousePressEvent(e);
}

void TTavrinObj::mouseReleaseEvent(QMouseEvent* e)
{
    const bool wasPressed = pressed_;
    pressed_ = false;
    e->accept();
    // A click needs the press to have happened here and the release inside the whole rectangle,
    // border included.
    if (!wasPressed || !rect().contains(e->position().toPoint()))
        return;
    if (e->button() == Qt::LeftButton)
        clicked();
    else if (e->button() == Qt::RightButton)
        rightClicked();
}

void TTavrinObj::clicked()
{
    runObjectScript(text(P::ClickAction), event_kind::ObjectClick, script_mode::Deferred);
}

void TTavrinObj::rightClicked()
{
    runObjectScript(text(P::RClickAction), event_kind::ObjectRightClick, script_mode::Deferred);
}

void TTavrinObj::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    if (!reading_)
        updateTabStop();
}

void TTavrinObj::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Re-applies the size threshold with the remembered opacity.
    markOpaque(paintsEveryPixel_);  // the size decides whether Qt is told
    if (!reading_)
        updateTabStop();
}

// --- places ------------------------------------------------------------------

QPoint TTavrinObj::pageOffset() const
{
    QPoint offset;
    // Adds the positions of the enclosing objects and stops at the first ancestor that is not a
    // TTavrinObj.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* holder = dynamic_cast<TTavrinObj*>(w);
        if (!holder)
            break;
        offset += holder->pos();
    }
    return offset;
}

TTavrinBackground* TTavrinObj::ownerPage() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* surface = dynamic_cast<TTavrinBackground*>(w))
            return surface;
    return nullptr;
}

bool TTavrinObj::isInVisiblePageArea() const
{
    const TTavrinBackground* page = ownerPage();
    // An object with no page counts as visible.
    if (!page)
        return true;
    // Example: with offset (0,0), pos (-30,0) and size 20x10, the rectangle spans x -30..-11,
    // misses the page, and the result is false.
    const QRect onPage(pageOffset() + pos(), size());
    return onPage.intersects(page->rect());
}

void TTavrinObj::redrawPageRegion(const QRect& pageRect)
{
    // The page rectangle is moved into local coordinates and clipped to the object; repaint()
    // paints at once.
    const QRect local = pageRect.translated(-(pageOffset() + pos())).intersected(rect());
    if (!local.isEmpty())
        repaint(local);
}

QRect TTavrinObj::clientRect() const
{
    // Negative widths count as 0. A border wider than half the object gives an invalid rectangle
    // that contains no point: 10x10 with width 6 leaves -2 pixels.
    const int w = qMax(0, style_.lineWidth);
    return rect().adjusted(w, w, -w, -w);
}

// --- painting --------------------------------------------------------------------

void TTavrinObj::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintObject(painter);
}

void TTavrinObj::paintObject(QPainter& painter)
{
    // Smooth mode turns on antialiasing for shapes and text alike.
    painter.setRenderHint(QPainter::Antialiasing, drawingMode() == DrawingMode::Smooth);
    painter.setRenderHint(QPainter::TextAntialiasing, drawingMode() == DrawingMode::Smooth);
    drawObject(painter);
}

void TTavrinObj::drawObject(QPainter& painter)
{
    // The style is copied, so capturing without the border leaves the stored line width alone.
    ShapeStyle s = style_;
    if (capturingWithoutBorder_)
        s.lineWidth = 0;
    // Patterns tile from the object's top-left corner, wherever it is painted.
    painter.setBrushOrigin(0, 0);
    drawShape(painter, s);
}

void TTavrinObj::drawShape(QPainter& painter, const ShapeStyle& s)
{
    drawRectangleShape(painter, rect(), s);
}

void TTavrinObj::paintTo(QPainter& painter, int x, int y)
{
    painter.save();
    painter.translate(x, y);
    // The clip is intersected with the object's own bounds at the new origin.
    painter.setClipRect(QRect(0, 0, width(), height()), Qt::IntersectClip);
    // The widget and its children draw exactly as on screen.
    render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.restore();
}

namespace {

// An inner control (a list, an edit line, a video box) as a picture at the
// resolution of the painter's device: Qt draws widgets onto a printer only
// through a picture of screen pixels.
void printControl(QPainter& painter, QWidget& control)
{
    const QTransform t = painter.deviceTransform();
    // Device pixels per pixel of the control, at most a picture of 4096
    // pixels a side.
    const qreal scaleX = std::hypot(t.m11(), t.m12()), scaleY = std::hypot(t.m21(), t.m22());
    // Example: a 600-dpi printer at 6.25 device pixels per pixel and a 100x50 control: most =
    // 40.96, sx = sy = 6.25, so the picture is 625x313 pixels.
    const qreal most = 4096.0 / std::max(1, std::max(control.width(), control.height()));
    // Scales below 1 are raised to 1. For controls wider than 4096 pixels, most is floored at 1.
    const qreal sx = std::clamp(scaleX, 1.0, std::max(1.0, most)), sy = std::clamp(scaleY, 1.0, std::max(1.0, most));
    const QSize size(qCeil(control.width() * sx), qCeil(control.height() * sy));
    // Zero-sized controls draw nothing.
    if (size.isEmpty())
        return;
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    // A transparent start means the uncovered parts of the picture leave the printed page as it
    // was.
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.scale(sx, sy);
        control.render(&p, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
    }
    // The picture goes back into the control's own size, so the painter's transform maps it near
    // one to one onto the device.
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(control.size())), picture);
}

}  // namespace

void TTavrinObj::printTo(QPainter& painter)
{
    painter.save();
    // Children print after the object, on top of it and in children() order.
    painter.setClipRect(rect(), Qt::IntersectClip);
    painter.setBrushOrigin(0, 0);
    paintObject(painter);
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Hidden children are skipped.
        if (!widget || !widget->isVisibleTo(this))
            continue;
        painter.save();
        painter.translate(widget->pos());
        if (auto* member = dynamic_cast<TTavrinObj*>(widget))
            member->printTo(painter);
        else if (auto* text = dynamic_cast<TSpecialWPRichText*>(widget))
            text->printVisible(painter);
        else
            printControl(painter, *widget);
        painter.restore();
    }
    painter.restore();
}

void TTavrinObj::drawRequirementMessage(QPainter& painter, const QString& message)
{
    // Silver covers the whole rectangle, border included.
    painter.fillRect(rect(), QColor(0xC0, 0xC0, 0xC0));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);  // 10 points on a 96-dpi screen
    painter.setFont(f);
    painter.setPen(Qt::black);
    // The text starts 2 pixels right of the border and wraps inside the object.
    const int w = qMax(0, style_.lineWidth);
    painter.drawText(QRect(w + 2, w, width() - w - 2, height() - w), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     message);
}

QString TTavrinObj::prepareCaption(const QString& text) const
{
    // Substitution happens only when a "[" is present and there is a context.
    QString s = text.contains(u'[') && context_
        ? substituteVariables(context_->variables(), text, SubstitutionMode::Value)
        : text;
    // The order matters. "&" is doubled first so it draws literally, then "^" becomes the mnemonic
    // marker. "Save ^As & Close" becomes "Save &As && Close", which shows "Save As & Close" with
    // the A underlined.
    s.replace(u'&', QStringLiteral("&&"));
    s.replace(u'^', u'&');
    return s;
}

void TTavrinObj::drawCaption(QPainter& painter, const QString& caption, int flags)
{
    painter.setFont(font());
    // Disabled objects draw their caption in a fixed grey.
    painter.setPen(isEnabled() ? textColour_ : QColor(0x6D, 0x6D, 0x6D));
    painter.drawText(clientRect(), flags | Qt::TextShowMnemonic, caption);
}

// --- notices ---------------------------------------------------------------------

void TTavrinObj::notice(ObjectNotice n, const QString& text)
{
    switch (n) {
    case ObjectNotice::AfterLoad:
    // Both notices only recompute the tab stop.
    case ObjectNotice::ReevaluateTabStop: updateTabStop(); break;
    // Passes the variable's name, with an empty second text.
    case ObjectNotice::VariableChanged: variableChanged(text, QString()); break;
    default: break;
    }
}

void TTavrinObj::variableChanged(const QString&, const QString&)
{
    update();
}

void TTavrinObj::updateTabStop()
{
    // Plain objects never take focus; subclasses override this.
    setFocusPolicy(Qt::NoFocus);
}

QStringList TTavrinObj::dependentTexts() const
{
    // txt_ is always scanned, even when empty; the other texts are scanned only when set.
    QStringList texts{txt_};
    for (const char* p : {P::VarName, P::ImageFile, P::TextFile, P::FileName, P::DefaultURL}) {
        const QString t = text(p);
        if (!t.isEmpty())
            texts.append(t);
    }
    return texts;
}

void TTavrinObj::refreshDependencies()
{
    if (!context_)
        return;
    // Each name is listed once, in order of first appearance, and the index entry is replaced with
    // the whole list.
    QStringList names;
    for (const QString& t : dependentTexts())
        for (const QString& n : variableReferences(t))
            if (!names.contains(n))
                names.append(n);
    context_->index().set(this, names);
}

void TTavrinObj::updateCursor()
{
    // The hot-spot cursor needs both a click action and a context.
    if (!text(P::ClickAction).isEmpty() && context_)
        setCursor(context_->hotSpotCursor);
    else
        unsetCursor();
}

TTavrinObj* owningObject(QWidget* widget)
{
    // Starts with the widget itself and returns the nearest object, or nullptr when there is none.
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* o = dynamic_cast<TTavrinObj*>(w))
            return o;
    return nullptr;
}

}  // namespace tavrin
