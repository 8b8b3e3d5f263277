#include "objects/object_motion.h"

#include <QtWidgets/QMainWindow>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

#include "hosts/publication_clock.h"
#include "language/engine_services.h"
#include "language/interpreter.h"
#include "language/script_kinds.h"
#include "objects/object_window.h"
#include "objects/tavrin_obj.h"
#include "window/transition_player.h"

namespace tavrin {

// --- walking a segment ---------------------------------------------------------------

bool PathWalk::aim(int tx, int ty)
{
    targetX = tx;
    targetY = ty;
    const double dx = std::abs(tx - x), dy = std::abs(ty - y);
    const double steps = std::max(dx, dy) / 2.0;
    if (steps > 0) {
        stepX = (tx < x ? -dx : dx) / steps;
        stepY = (ty < y ? -dy : dy) / steps;
    } else {
        stepX = stepY = 0;
    }
    return !arrived();
}

namespace {

// Rounded to the nearest whole number, halves to the even neighbour, and
// never past the target.
int towards(double exact, int from, int target)
{
    const int rounded = int(std::nearbyint(exact));
    if (target >= from)
        return std::min(rounded, target);
    return std::max(rounded, target);
}

}  // namespace

void PathWalk::step()
{
    exactX += stepX;
    exactY += stepY;
    x = towards(exactX, x, targetX);
    y = towards(exactY, y, targetY);
}

void PathWalk::land()
{
    x = targetX;
    y = targetY;
    exactX = x;
    exactY = y;
}

// --- movers ----------------------------------------------------------------------------

struct ObjectMotion::Mover {
    QPointer<QObject> object;            // held weakly
    std::unique_ptr<ScriptObject> handle;  // its operations do nothing once it went
    QString name;
    QPoint start;   // top-left corner on its page when the mover was made
    QPoint centre;  // what the path points address, from the top-left corner
    QList<QPoint> points;
    int mode = 0;  // 0 once, 1 the starting script waits, 2 back and forth
    bool restore = false;
    QString endSubroutine;
    int index = 0;
    int direction = 1;
    bool walking = false;  // a segment is aimed at
    PathWalk walk;
    std::unique_ptr<ClockTimer> timer;
    bool stopAsked = false;
    bool finished = false;
};

ObjectMotion::ObjectMotion(EngineServices& services, ObjectHostWindow* window) : services_(services), window_(window)
{}

ObjectMotion::~ObjectMotion() = default;

void ObjectMotion::setWindow(ObjectHostWindow* window)
{
    for (const auto& m : movers_) {
        m->timer.reset();
        m->finished = true;
    }
    movers_.clear();
    window_ = window;
}

int ObjectMotion::moverCount() const
{
    return int(std::count_if(movers_.begin(), movers_.end(), [](const auto& m) { return !m->finished; }));
}

bool ObjectMotion::isMoving(const QString& name) const
{
    for (const auto& m : movers_)
        if (!m->finished && m->object && m->name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void ObjectMotion::reap()
{
    // Finished movers go when nothing of theirs runs any more (never from
    // inside their own tick).
    std::erase_if(movers_, [](const auto& m) { return m->finished; });
}

void ObjectMotion::move(ScriptObject& object, const MovePath& path)
{
    reap();
    QObject* target = object.qtObject();
    if (!target)
        return;
    for (const auto& m : movers_)
        if (!m->finished && m->object == target)
            return;  // one mover per object
    ObjectHost& objects = *services_.objects;
    auto mover = std::make_shared<Mover>();
    mover->object = target;
    // A handle of our own: the handler's goes when the action returns.
    mover->handle = objects.find(object.name());
    if (!mover->handle || mover->handle->qtObject() != target)
        return;
    const QRect bounds = object.bounds();
    mover->name = object.name();
    mover->start = bounds.topLeft();
    mover->centre = path.leftTop ? QPoint() : QPoint(bounds.width() / 2, bounds.height() / 2);
    mover->points = path.points;
    mover->mode = path.loop ? 2 : path.wait ? 1 : 0;
    mover->restore = path.restore;
    mover->endSubroutine = path.completionScript.trimmed();
    const QPoint at = mover->start + mover->centre;
    mover->walk.x = at.x();
    mover->walk.y = at.y();
    mover->walk.exactX = at.x();
    mover->walk.exactY = at.y();
    Mover* raw = mover.get();
    mover->timer = services_.clock->createTimer([this, raw] { tick(*raw); });
    movers_.push_back(mover);
    // The first step is made at once; each later one a step delay after the
    // one before (a delay of 0 or less steps every millisecond, so the clock
    // still moves between steps).
    if (stepOnce(*mover))
        mover->timer->start(std::max(1, path.speed));
    if (mover->mode == 1 && !mover->finished)
        services_.wait->waitUntil([mover] { return mover->finished; }, false);
}

void ObjectMotion::tick(Mover& mover)
{
    if (!stepOnce(mover) && mover.timer)
        mover.timer->stop();
}

bool ObjectMotion::stepOnce(Mover& mover)
{
    if (mover.finished)
        return false;
    if (!mover.object) {
        // The object went (its page or publication is gone): nothing to move
        // back, and its end script is not run for it.
        mover.finished = true;
        return false;
    }
    // A path that never moves the object (every point where it is) would
    // walk on the spot forever: after two passes without a step, this tick
    // is over and the walk goes on at the next.
    int emptyPasses = 0;
    for (;;) {
        if (mover.stopAsked) {
            finish(mover);
            return false;
        }
        if (!mover.walking) {
            if (mover.index < 0 || mover.index >= mover.points.size()) {
                if (mover.mode != 2 || mover.points.isEmpty()) {
                    finish(mover);
                    return false;
                }
                // Back and forth: turn at the end of the path.
                mover.direction = -mover.direction;
                mover.index = mover.direction < 0 ? int(mover.points.size()) - 1 : 0;
                if (++emptyPasses > 2)
                    return true;
            }
            const QPoint p = mover.points.at(mover.index);
            mover.walk.aim(p.x(), p.y());
            mover.walking = true;
        }
        if (mover.walk.arrived()) {
            mover.walk.land();
            mover.walking = false;
            mover.index += mover.direction;
            continue;
        }
        mover.walk.step();
        emptyPasses = 0;
        if (mover.handle)
            mover.handle->moveTo(QPoint(mover.walk.x, mover.walk.y) - mover.centre);
        return true;
    }
}

void ObjectMotion::finish(Mover& mover)
{
    if (mover.finished)
        return;
    mover.finished = true;
    if (mover.timer)
        mover.timer->stop();
    if (mover.restore && mover.handle)
        mover.handle->moveTo(mover.start);
    if (!mover.endSubroutine.isEmpty() && window_)
        if (QMainWindow* main = window_->mainWindow())
            Interpreter::queueScript(main, mover.endSubroutine, event_kind::Subroutine, 0);
}

void ObjectMotion::stop(const QString& name)
{
    // A stop is noticed at once (a worker thread would notice it at its
    // next step): the object goes back when it should and the end script is
    // queued.
    const std::vector<std::shared_ptr<Mover>> movers = movers_;
    for (const auto& m : movers)
        if (!m->finished && (name.isEmpty() || m->name.compare(name, Qt::CaseInsensitive) == 0)) {
            m->stopAsked = true;
            finish(*m);
        }
}

// --- show and hide with an effect ------------------------------------------------------------

void ObjectMotion::showObject(ScriptObject& object, bool show, const QString& effect, int speed)
{
    auto* widget = qobject_cast<QWidget*>(object.qtObject());
    // The pictures are taken from the window the object is shown in: a page
    // surface in front of the master page paints no background of its own.
    QWidget* top = widget ? widget->window() : nullptr;
    if (!top || !top->isVisible() || !effectAnimates(effect) || !object.onScreen()) {
        object.setVisible(show);
        return;
    }
    // The object's rectangle in the window, before and after.
    const QRect area = QRect(widget->mapTo(top, QPoint(0, 0)), widget->size()) & top->rect();
    const QImage before = area.isEmpty() ? QImage() : top->grab(area).toImage();
    object.setVisible(show);
    if (area.isEmpty())
        return;
    const QImage after = top->grab(area).toImage();
    TransitionPlay play;
    play.effect = effect;
    play.speedText = QString::number(speed);
    play.oldImage = before;
    play.newImage = after;
    playTransition(*top, area, play, *services_.effects, *services_.random, *services_.clock);
}

}  // namespace tavrin
