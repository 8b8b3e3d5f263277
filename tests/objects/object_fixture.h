#pragma once
// Objects on a stand-in page: a real variable store, interpreter and object
// context, a page widget with a solid or gradient background, and objects
// made through the catalogue with their keys set by property name.
#include <QtCore/QEvent>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <initializer_list>
#include <utility>

#include "hosts/object_host.h"
#include "language/interpreter.h"
#include "objects/object_context.h"
#include "variables/variable_store.h"

namespace tavrin {
class TTavrinObj;
}

namespace tavrin::test {

class TestPage : public QWidget {
public:
    explicit TestPage(QSize size, quint32 colour = 0x00FFFFFF);
    quint32 colour;
    bool gradient = false;
    quint32 gradientEnd = 0;
    bool verticalGradient = true;

protected:
    void paintEvent(QPaintEvent*) override;
};

using Props = std::initializer_list<std::pair<const char*, QVariant>>;

class ObjectFixture {
public:
    ObjectFixture();
    ~ObjectFixture();
    // An object of OBJECTTYPE `type` at (x, y, w, h) on `parent` with the
    // properties set in order; its record is then read.
    TTavrinObj* make(int type, QWidget* parent, QRect bounds, Props props = {});
    QString var(const char* name) const;
    // Runs pending events (deferred scripts) a few times.
    static void settle();

    VariableStore store;
    Interpreter interpreter;
    ObjectContext context;
};

// The objects of one page, for the object actions.
class PageLookup final : public ObjectHost {
public:
    explicit PageLookup(QWidget* page) : page_(page) {}
    std::unique_ptr<ScriptObject> find(const QString& name) override;

private:
    QWidget* page_;
};

// Counts the paint events of the widgets it filters.
class CountPaints : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

}  // namespace tavrin::test
