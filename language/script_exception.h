#pragma once
// An error a handler does not catch itself (a conversion error, say). It is
// not an interpreter error: it ends the run it was raised in and every run
// that called that one, and is shown in the application's error box where
// the outermost run was started (Interpreter::guarded).
#include <QtCore/QString>

#include <stdexcept>

namespace tavrin {

class ScriptException : public std::runtime_error {
public:
    explicit ScriptException(const QString& message) : std::runtime_error(message.toStdString()) {}
};

}  // namespace tavrin
