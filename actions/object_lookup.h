#pragma once
// What every object action does around its operation: the lookup with the
// "does not exist" text, and an operation whose failure becomes the text of
// [LastError] instead of ending the run or being lost.
#include <QtCore/QString>

#include <exception>
#include <memory>

#include "hosts/object_host.h"
#include "language/action_call.h"
#include "variables/variable_store.h"

namespace tavrin {

// The object of that name, or null with [LastError] set to
// "NAME"||This object does not exist.
inline std::unique_ptr<ScriptObject> findObject(ActionCall& call, const QString& name)
{
    std::unique_ptr<ScriptObject> object = call.services.objects->find(name);
    if (!object)
        call.variables().setLastErrorText(u'"' + name + QStringLiteral("\"||This object does not exist."));
    return object;
}

// Runs an object operation; an exception's message goes into [LastError].
template <typename Operation>
void guarded(ActionCall& call, Operation operation)
{
    try {
        operation();
    } catch (const std::exception& e) {
        call.variables().setLastErrorText(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        call.variables().setLastErrorText(QStringLiteral("The object operation failed."));
    }
}

}  // namespace tavrin
