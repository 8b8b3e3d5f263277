/*
 * Places another program's window inside a page object. hostProgramWindow wraps the window id in a
 * foreign QWindow and builds a ProgramHostWidget, a named direct child of the object that hostOf
 * finds again, and releasing deletes that child. The host watches the object through an event
 * filter and places itself again whenever the object resizes or shows.
 */
#include "objects/program_host.h"

#include <QtCore/QEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include "objects/object_painting.h"
#include "objects/tavrin_obj.h"

namespace tavrin {

namespace {

class ProgramHostWidget final : public QWidget {
public:
    ProgramHostWidget(TTavrinObj& object, QWindow* program) : QWidget(&object), object_(object)
    {
        setObjectName(QStringLiteral("programHost"));
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, colourFromValue(object.fillColor()));
        setPalette(colours);
        container_ = QWidget::createWindowContainer(program, this);
        object.installEventFilter(this);
        place();
        show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the object's own resize and show events place the host again; every event is still
        // passed on unchanged.
        if (watched == &object_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            place();
        return QWidget::eventFilter(watched, event);
    }

private:
    void place()
    {
        // A negative line width insets nothing. With line width 2 on a 100x50 object, the host
        // covers (2,2) at 96x46 and the container fills all of it.
        const int inset = std::max(0, object_.lineWidth());
        setGeometry(object_.rect().adjusted(inset, inset, -inset, -inset));
        container_->setGeometry(rect());
    }

    TTavrinObj& object_;
    QWidget* container_ = nullptr;
};

ProgramHostWidget* hostOf(const TTavrinObj& object)
{
    // The lookup is by object name among direct children only, so hosts inside nested objects are
    // not found.
    return object.findChild<ProgramHostWidget*>(QStringLiteral("programHost"), Qt::FindDirectChildrenOnly);
}

}  // namespace

bool hostProgramWindow(TTavrinObj& object, quint64 window)
{
    // Only X11 takes another program's window into ours (Qt asks the
    // others in vain, with a warning).
    if (hostOf(object) || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    QWindow* program = QWindow::fromWinId(WId(window));
    if (!program)
        return false;
    // The object owns the host as its child; releaseProgramWindow or the object's own deletion
    // removes it.
    new ProgramHostWidget(object, program);
    return true;
}

void releaseProgramWindow(TTavrinObj& object)
{
    delete hostOf(object);
}

bool hostsProgramWindow(const TTavrinObj& object)
{
    return hostOf(object) != nullptr;
}

}  // namespace tavrin
